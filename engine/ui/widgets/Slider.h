#pragma once
// Slider: a value between a minimum and a maximum (optionally whole numbers) shown by a fill rectangle and a
// handle placed by anchors, in one of four directions. Pressing and dragging set the value from the pointer;
// a change records the profiler marker "Slider.value" and raises onValueChanged (unless set without notifying).
#include <cstdint>

#include "engine/base/Delegate.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;
    Slider(const Slider& other);

    RectTransform* fillRect() const noexcept;
    void SetFillRect(const Ref<RectTransform>& r);
    RectTransform* handleRect() const noexcept;
    void SetHandleRect(const Ref<RectTransform>& r);
    Direction direction() const noexcept { return m_Direction; }
    void SetDirection(Direction d);
    float minValue() const noexcept { return m_MinValue; }
    void SetMinValue(float v);
    float maxValue() const noexcept { return m_MaxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const noexcept { return m_WholeNumbers; }
    void SetWholeNumbers(bool on);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as 0..1 between minimum and maximum (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Event<float>& onValueChanged() noexcept { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;

private:
    int Axis() const noexcept { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool ReverseValue() const noexcept { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    float ClampValue(float v) const;
    void Set(float input, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool MayDrag(const PointerEventData& eventData) const;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Event<float> m_OnValueChanged;
    Vector2 m_Offset{};
};

}  // namespace Engine
