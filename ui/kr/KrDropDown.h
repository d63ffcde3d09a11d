#pragma once
// KrDropDown: the engine dropdown with a click-sound hook and an extra pointer-click event.
#include <functional>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/ui/widgets/Dropdown.h"

namespace Travok::UI::KrGUI {

class KrDropDown : public Engine::Dropdown {
public:
    using ClickAudio = std::function<void(const Engine::Ref<Engine::SceneObject>&, const std::string&)>;

    KrDropDown() = default;
    KrDropDown(const KrDropDown&) = default;

    // Opens the list as the engine does, then the sound hook, then onPointerClick.
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    static ClickAudio& OnClickAudio();
    static void Reset();

    Engine::Event<> onPointerClick;
    std::string soundName = "UI_Click_03";

    void VisitFields(Engine::FieldVisitor& v);
};

}  // namespace Travok::UI::KrGUI
