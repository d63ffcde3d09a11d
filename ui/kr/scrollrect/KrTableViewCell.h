#pragma once
// KrTableViewCell: the recyclable cell of the recycling views; the game code derives from it and binds its data
// in SetData. A cell is in use (bound: id >= 0, scale 1) or free (parked: id -1, scale 0, ignored by the layout).
#include <cstdint>
#include <string>

#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/layout/LayoutElement.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI {

class KrScrollRect;

class KrTableViewCell : public Engine::UIBehaviour {
public:
    KrTableViewCell() = default;
    KrTableViewCell(const KrTableViewCell& other);

    // m_ReuseIdentifier; when empty, the object's name, which is then stored.
    virtual const std::string& reuseIdentifier();
    void SetReuseIdentifier(std::string id) { m_ReuseIdentifier = std::move(id); }
    // (preferred width, preferred height) of the layout element; (0, 0) without one.
    virtual Engine::Vector2 GetSize(KrScrollRect* tableView);
    // Binds the cell to an item; subclasses show the item's data here (calling the base first).
    virtual void SetData(KrScrollRect* tableView, int32_t id);
    virtual void ReduceData() { id -= 1; }
    // Parks the cell: invisible and taking no room in the layout.
    virtual void Unused(KrScrollRect* tableView);

    bool IsInUsed() const noexcept { return isInUsed; }
    Engine::LayoutElement* GetLayoutElement() const noexcept { return layoutElement ? layoutElement.Get() : nullptr; }

    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::LayoutElement> layoutElement;
    int32_t id = -1;
    bool isInUsed = true;
    Engine::Vector2 preferredSize{};
    bool ignoreLayout = false;

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;
    void FindParts();

    std::string m_ReuseIdentifier;
};

}  // namespace Travok::UI::KrGUI
