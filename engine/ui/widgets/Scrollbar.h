#pragma once
// Scrollbar: a handle of `size` (0..1 of the track) at `value` (0..1) along one of four directions. The handle is
// placed by its anchors in the track (the handle's parent). Dragging the handle follows the pointer; pressing
// the track moves one handle size towards the pointer. With more than one step the value snaps to the steps;
// one or fewer steps count as continuous.
#include <cstdint>

#include "engine/base/Delegate.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class RectTransform;

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Scrollbar() = default;
    Scrollbar(const Scrollbar& other);

    RectTransform* handleRect() const noexcept;
    void SetHandleRect(const Ref<RectTransform>& r);
    Direction direction() const noexcept { return m_Direction; }
    void SetDirection(Direction d) { SetDirection(d, false); }
    // With rect layouts, the scrollbar's own rectangle (and those below) flips to the new direction.
    void SetDirection(Direction d, bool includeRectLayouts);
    // Stepped when numberOfSteps > 1.
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const noexcept { return m_Size; }
    void SetSize(float s);
    int32_t numberOfSteps() const noexcept { return m_NumberOfSteps; }
    void SetNumberOfSteps(int32_t n);
    Event<float>& onValueChanged() noexcept { return m_OnValueChanged; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;

private:
    int Axis() const noexcept { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool ReverseValue() const noexcept { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    float StepSize() const noexcept { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
    void Set(float input, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool MayDrag(const PointerEventData& eventData) const;

    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 0;
    float m_Size = 0.2f;
    int32_t m_NumberOfSteps = 0;
    Event<float> m_OnValueChanged;
    Vector2 m_Offset{};
};

}  // namespace Engine
