#pragma once
// The launcher tips' object skeleton as the scenes build it, for tests that open tips without the scene files.

#include "engine/core/SceneObject.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/text/KrText.h"

namespace Testing {

inline Engine::Ref<Engine::SceneObject> SceneNode(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
    auto o = Engine::SceneObject::Create(name);
    o->SetParent(parent);
    return o;
}

// A one- or two-button tip, inactive, under parent: title, content, OK (with its text), service, and Cancel when two.
inline Engine::Ref<Engine::SceneObject> TipTemplate(const Engine::Ref<Engine::SceneObject>& parent, const char* name,
                                                    bool two) {
    using ::Travok::UI::KrGUI::KrButton;
    using ::Travok::UI::KrGUI::KrText;
    auto root = SceneNode(parent, name);
    SceneNode(root, "txtTitle")->AddComponent<KrText>();
    SceneNode(root, "txtContent")->AddComponent<KrText>();
    auto ok = SceneNode(root, "btnOk");
    ok->AddComponent<KrButton>();
    SceneNode(ok, "txtOk")->AddComponent<KrText>();
    SceneNode(root, "btnService")->AddComponent<KrButton>();
    if (two) {
        auto cancel = SceneNode(root, "btnCancel");
        cancel->AddComponent<KrButton>();
        SceneNode(cancel, "txtCancel")->AddComponent<KrText>();
    }
    root->SetActive(false);
    return root;
}

}  // namespace Testing
