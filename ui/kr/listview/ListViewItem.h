/*
 * Declares what one list view carries while in use. The identify name ties it to its template, the
 * two handlers connect it to its owner, and the selection flag drives the marker. Name, marker and
 * button come from the document; mode and handlers arrive through Init and last until release.
 */
#pragma once
// ListViewItem: the component on every list view; carries its template's identify name, its selection state
// and marker, and binds its optional button's click to the selection.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/ui/core/RectTransform.h"
#include "ui/kr/utility/ModulePool.h"

namespace Travok::UI::KrGUI {

// A forward declaration is enough for the Ref below; code that calls the button's methods must
// include KrButton.h.
class KrButton;

// Saved as numbers: a list document with m_selectType 3 means Multiple.
enum class ListSelectionMode : int32_t { None = 1, Single = 2, Multiple = 3 };

class ListViewItem : public ModulePoolItemBase {
public:
    using Handler = std::function<void(ListViewItem&)>;

    ListViewItem() = default;
    ListViewItem(const ListViewItem& other);

    std::string identifier() override { return m_identifyName; }
    void OnRelease() override;
    virtual void UpdateSelectedUI();

    const std::string& identifyName() const noexcept { return m_identifyName; }
    void SetidentifyName(std::string name) { m_identifyName = std::move(name); }
    bool SizeFlexible() const noexcept { return sizeFlexible; }
    void SetSizeFlexible(bool on);
    int32_t id() const noexcept { return m_id; }
    void Setid(int32_t v) noexcept { m_id = v; }
    ListSelectionMode selectType() const noexcept { return m_selectType; }
    void SetselectType(ListSelectionMode m) noexcept { m_selectType = m; }
    bool isSelected() const noexcept { return m_isSelected; }
    void SetisSelected(bool on);

    Engine::RectTransform* RectTransform();
    Engine::Vector2 size();
    void SetSize(float w, float h, bool ignorePivot = false);
    // The list position of the top-left corner (x right, y down).
    Engine::Vector3 Position();
    void SetXY(float x, float y);

    void ClearSelected();
    void Init(ListSelectionMode type, Handler onValueChanged, Handler onClicked);
    void CheckHasRayCastTarget();
    void RemoveSelfClickEvent();
    void OnClicked();

    void VisitFields(Engine::FieldVisitor& v);

    Engine::Ref<Engine::SceneObject> m_selectedSceneObject;
    // May be null; the view then takes no clicks, and selection can change only from code.
    Engine::Ref<KrButton> m_button;
    bool sizeFlexible = false;

protected:
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    std::string m_identifyName;
    int32_t m_id = 0;
    ListSelectionMode m_selectType = ListSelectionMode::Single;
    Handler m_onValueChanged;
    Handler m_onClicked;
    // Filled on the first RectTransform() call, so use that accessor instead of reading this
    // directly.
    Engine::Ref<Engine::RectTransform> m_rectTransform;
    bool m_isSelected = false;
    bool hasBindDefaultClickEvt = false;
    // Kept so that the delegate removed is the same one that was added.
    Engine::Delegate<void()> m_clickDelegate;
};

}  // namespace Travok::UI::KrGUI
