/*
 * Keeps the children of the list's object in step with m_totalCount. ReloadData picks either the
 * pass that does everything at once or the routine that binds one item per frame, and both get
 * their items from ItemAt. isBind goes false when ReloadData starts and true once a pass has run
 * to its end. The direction setters swap the layout group that SetLayoutGroupSpacing later looks
 * up by m_Direction.
 */
#include "ui/kr/KrList.h"

#include <exception>
#include <vector>

#include "engine/core/Clone.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "ui/kr/utility/SetPropertyUtility.h"

namespace Travok::UI::KrGUI {

void KrList::Setdirection(Direction value) {
    // An unchanged value stops here, so the layout group is not rebuilt for nothing.
    if (Utility::SetPropertyUtility::SetStruct(m_Direction, value)) SetDirection(value);
}

void KrList::SetDirection(Direction direction) {
    m_Direction = direction;
    Engine::SceneObject* go = SceneObjectPtr();
    if (go == nullptr) return;
    if (direction == Direction::Vertical) {
        // The old group is destroyed immediately, not deferred, so it is gone before the other
        // kind is added.
        if (auto h = go->GetComponent<Engine::HorizontalLayoutGroup>()) Engine::Object::DestroyImmediate(h.Get());
        go->AddComponent<Engine::VerticalLayoutGroup>();
    } else {
        if (auto v = go->GetComponent<Engine::VerticalLayoutGroup>()) Engine::Object::DestroyImmediate(v.Get());
        go->AddComponent<Engine::HorizontalLayoutGroup>();
    }
}

void KrList::SetLayoutGroupSpacing(float spacing) {
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> group;
    if (m_Direction == Direction::Vertical)
        group = GetComponent<Engine::VerticalLayoutGroup>();
    else
        group = GetComponent<Engine::HorizontalLayoutGroup>();
    if (!group) {
        Engine::Log::Error("KrList未挂载LayoutGroup，无法设置spacing！");
        return;
    }
    group->SetSpacing(spacing);
}

void KrList::ReloadData() {
    isBind = false;
    Engine::SceneObject* go = SceneObjectPtr();
    // An object that is not live is reloaded at once even with syncBindList off, since the routine
    // needs a running host.
    if (syncBindList || go == nullptr || !go->IsLive())
        ReloadDataSync();
    else
        StartCoroutine(CoReloadData());
}

void KrList::ReloadDataAsync() { StartCoroutine(CoReloadData()); }

// childCount is the count taken before the reload began, so clones appended on the way do not
// change which indices are reused. With 3 children and a total of 5, indices 0 to 2 are reused and
// 3 and 4 are cloned.
Engine::Ref<Engine::SceneObject> KrList::ItemAt(int32_t index, int32_t childCount) {
    Engine::SceneObject* go = SceneObjectPtr();
    if (index < childCount) return go->GetChild(index);
    if (!templateObject) throw Engine::InvalidOperationException("KrList has no item template.");
    return Engine::Instantiate(templateObject, GetTransform(), false);
}

void KrList::ReloadDataSync() {
    Engine::SceneObject* go = SceneObjectPtr();
    if (go == nullptr) return;
    try {
        const int32_t c = go->ChildCount();
        // Covers both cases in one loop: 4 children with a total of 2 bind 0 and 1, then delete 2
        // and 3.
        const int32_t n = std::max(m_totalCount, c);
        std::vector<Engine::Ref<Engine::SceneObject>> removed;
        for (int32_t i = 0; i < n; ++i) {
            if (i < m_totalCount) {
                Engine::Ref<Engine::SceneObject> item = ItemAt(i, c);
                if (onAddHandler) onAddHandler(item, i);
            } else {
                Engine::Ref<Engine::SceneObject> item = go->GetChild(i);
                if (onDeleteHandler) onDeleteHandler(item, i);
                Engine::Object::Destroy(item);
                // Only collected here: detaching inside the loop would shift the later children
                // and make GetChild(i) return the wrong one.
                removed.push_back(item);
            }
        }
        // Detached now, so the child count is right before the deferred destroys run.
        for (const auto& item : removed) item->SetParent(Engine::Ref<Engine::SceneObject>(), false);
        isBind = true;
    } catch (const std::exception& e) {
        // A throwing handler or a missing template ends the pass here, before isBind is set.
        Engine::Log::Error(std::string("KrList:ReloadDataSync error ") + e.what() + " " +
                           ScenePathSceneObject(GetSceneObject()));
    }
}

Engine::Routine KrList::CoReloadData() {
    const int32_t c = SceneObjectPtr()->ChildCount();
    // The loop below only binds and adds, so a surplus of children is left to the synchronous
    // pass.
    if (m_totalCount < c) {
        ReloadDataSync();
        co_return;
    }
    for (int32_t i = 0; i < m_totalCount; ++i) {
        Engine::Ref<Engine::SceneObject> item = ItemAt(i, c);
        if (onAddHandler) onAddHandler(item, i);
        // The wait also follows the last item, so isBind turns true one frame after it: 3 items
        // bind in frames 0, 1 and 2, and the flag is set in frame 3.
        co_await Engine::NextFrame();
    }
    isBind = true;
}

std::string KrList::ScenePathSceneObject(const Engine::Ref<Engine::SceneObject>& go) {
    if (!go) return "gameObject is null";
    std::string path = go->Name();
    // Each parent's name is put in front, which gives a path from the root down, such as
    // Canvas/List.
    for (Engine::Ref<Engine::SceneObject> p = go->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

void KrList::SetDirty() {
    if (!IsActive()) return;
    Engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void KrList::RemapReferences(const Engine::CloneContext& context) {
    Engine::UIBehaviour::RemapReferences(context);
    templateObject = context.Remap(templateObject);
    bindList = context.Remap(bindList);
}

// The handlers, bindList and syncBindList are not visited, so code has to set them.
void KrList::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_totalCount", m_totalCount);
    v.Field("m_Direction", m_Direction);
    v.Field("templateObject", templateObject);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrList, "Travok.UI.KrGUI.KrList", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
