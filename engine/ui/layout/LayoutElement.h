/*
 * Gives an object minimum, preferred and flexible sizes that are stored rather than measured.
 * Layout code reads them through ILayoutElement and the opt-out through ILayoutIgnorer. The
 * setters and the enable, disable, reparent and animation callbacks lead to SetDirty, so that the
 * layout is worked out again.
 */
#pragma once
// LayoutElement: sizes set by hand for the layout (each -1 when unset), or leaves the object out of its group.
#include <cstdint>

#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class FieldVisitor;

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool IgnoreLayout() const override { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool on);
    // Nothing to compute before the getters are read: they return the stored fields directly.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return m_MinWidth; }
    void SetMinWidth(float v);
    float MinHeight() const override { return m_MinHeight; }
    void SetMinHeight(float v);
    float PreferredWidth() const override { return m_PreferredWidth; }
    void SetPreferredWidth(float v);
    float PreferredHeight() const override { return m_PreferredHeight; }
    void SetPreferredHeight(float v);
    float FlexibleWidth() const override { return m_FlexibleWidth; }
    void SetFlexibleWidth(float v);
    float FlexibleHeight() const override { return m_FlexibleHeight; }
    void SetFlexibleHeight(float v);
    int LayoutPriority() const override { return m_LayoutPriority; }
    void SetLayoutPriority(int v);

    // Marks without comparing, since values applied by animation need not have passed through the
    // setters.
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override { SetDirty(); }
    // Disabling matters as much as enabling: LayoutGroup heeds IgnoreLayout only from an enabled
    // component, so an ignored child rejoins its group here.
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void SetDirty();

private:
    void SetValue(float& field, float v);

    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;
    // One above the 0 that LayoutGroup reports, so on an object carrying both, the sizes set here
    // take precedence by default.
    int32_t m_LayoutPriority = 1;
};

}  // namespace Engine
