#pragma once
// KrList: a simple, non-virtual list; one child per item, laid out by a horizontal or vertical layout group on
// the same object. A reload reuses the children in order, makes missing ones from the template and destroys
// the surplus, calling the game code's handlers; it runs at once or one item per frame.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {
class FieldVisitor;
class RectTransform;
}  // namespace Engine

namespace Travok::UI::KrGUI {

class KrList : public Engine::UIBehaviour {
public:
    enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };
    using ItemHandler = std::function<void(const Engine::Ref<Engine::SceneObject>& item, int32_t index)>;

    KrList() = default;
    KrList(const KrList&) = default;

    Engine::RectTransform* rectTransform() const noexcept { return GetRectTransform(); }
    int32_t totalCount() const noexcept { return m_totalCount; }
    // Stores the count; no reload happens.
    void SettotalCount(int32_t value) {
        m_totalCount = value;
        UpdateCurrent(value);
    }
    Direction direction() const noexcept { return m_Direction; }
    void Setdirection(Direction value);
    void SetDirection(Direction direction);
    void SetLayoutGroupSpacing(float spacing);

    void ReloadData();
    void ReloadDataAsync();
    void ReloadDataSync();
    static std::string ScenePathSceneObject(const Engine::Ref<Engine::SceneObject>& go);
    void SetDirty();

    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void VisitFields(Engine::FieldVisitor& v);

    Engine::Ref<Engine::Object> bindList;
    ItemHandler onAddHandler;
    ItemHandler onDeleteHandler;
    bool syncBindList = true;
    bool isBind = false;
    Engine::Ref<Engine::SceneObject> templateObject;

protected:
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void UpdateCurrent(int32_t) {}
    Engine::Ref<Engine::SceneObject> ItemAt(int32_t index, int32_t childCount);
    Engine::Routine CoReloadData();

    int32_t m_totalCount = 0;
    Direction m_Direction = Direction::Horizontal;
};

}  // namespace Travok::UI::KrGUI
