/*
 * Routes Setvalue and SetValueWithoutNotify through Set, which differ only in whether the change
 * event is asked for. With the tween on, listeners get the new value at once while the fill
 * reaches it over later frames; with it off, the anchors are already in place when the setter
 * returns. The direction is read as an axis and a reversal, which pick the anchor coordinate and
 * the end the fill grows from. Moves change the value unless navigation has a neighbour on that
 * side.
 */
#pragma once
// KrSlider: a value between a minimum and a maximum, moved by dragging, by keyboard or gamepad moves or from
// code, shown by anchoring a fill and a handle in their containers; value changes can be animated, and an
// optional label shows the value or a percentage. A NaN value is refused (nothing changes, nothing fires).
#include <cstdint>

#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Selectable.h"
#include "ui/events/SerialEvent2.h"
#include "ui/kr/animation/KrFloatTween.h"
#include "ui/kr/animation/KrTweenRunner.h"

namespace Travok::UI::KrGUI {

class KrSlider : public Engine::Selectable,
                 public Engine::IDragHandler,
                 public Engine::IInitializePotentialDragHandler,
                 public Engine::ICanvasElement {
public:
    // The numbers come in pairs: 0 and 1 are horizontal, 2 and 3 vertical, and the odd one of each
    // pair is reversed, as axis() and reverseValue() report.
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    enum class TextType : int32_t { Percent = 0, Value = 1 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    class TweenCompleteEvent : public KrEvents::SerialEvent2<> {};
    class SliderEvent : public KrEvents::SerialEvent2<float> {};

    KrSlider();
    KrSlider(const KrSlider& other);
    ~KrSlider() override;

    // ---- value ----
    virtual float value() const;
    virtual void Setvalue(float v) { Set(v, true); }
    virtual void SetValueWithoutNotify(float v) { Set(v, false); }
    // Gives 0 for an empty range instead of dividing by zero: with both bounds and the value at 1,
    // the fill's far anchor goes to 0.
    float normalizedValue() const;
    void SetnormalizedValue(float v);
    float stepSize() const;
    float minValue() const noexcept { return m_MinValue; }
    void SetminValue(float v);
    float maxValue() const noexcept { return m_MaxValue; }
    void SetmaxValue(float v);
    bool wholeNumbers() const noexcept { return m_WholeNumbers; }
    // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    void SetwholeNumbers(bool on);
    bool tween() const noexcept { return m_Tween; }
    void Settween(bool on) noexcept { m_Tween = on; }
    float tweenDuration() const noexcept { return m_TweenDuration; }
    void SettweenDuration(float d) noexcept { m_TweenDuration = d; }
    TweenCompleteEvent& onTweenComplete() noexcept { return m_OnTweenComplete; }
    SliderEvent& onValueChanged() noexcept { return m_OnValueChanged; }

    // ---- look ----
    Engine::Ref<Engine::RectTransform> fillRect() const noexcept { return m_FillRect; }
    void SetfillRect(Engine::Ref<Engine::RectTransform> r);
    Engine::Ref<Engine::RectTransform> handleRect() const noexcept { return m_HandleRect; }
    void SethandleRect(Engine::Ref<Engine::RectTransform> r);
    Engine::Ref<Engine::Text> text() const noexcept { return m_Text; }
    void Settext(Engine::Ref<Engine::Text> t);
    TextType textType() const noexcept { return m_TextType; }
    // Redraws at once so the label matches the new type, whereas the tween setters only store what
    // they are given.
    void SettextType(TextType t) { m_TextType = t; UpdateVisuals(); }
    Direction direction() const noexcept { return m_Direction; }
    void Setdirection(Direction d);
    // Differs from Setdirection by more than a capital: with includeRectLayouts the rectangles
    // below the slider turn too, a 200 by 20 fill area becoming 20 by 200.
    void SetDirection(Direction direction, bool includeRectLayouts);
    Axis axis() const noexcept {
        return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom ? Axis::Vertical
                                                                                               : Axis::Horizontal;
    }
    // Reversal changes the drawing, not the value: at normalized 0.25 from right to left, the fill
    // spans 0.75 to 1 and the label reads 75%.
    bool reverseValue() const noexcept {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }

    // Infinity ends at the maximum through clamping; setting the value the slider already has
    // fires nothing, even with sendCallback true.
    virtual void Set(float input, bool sendCallback);

    // ---- engine entry points ----
    void OnMove(Engine::AxisEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    virtual void OnDrag(Engine::PointerEventData& eventData) override;
    virtual void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    Engine::Selectable* FindSelectableOnLeft() const override;
    Engine::Selectable* FindSelectableOnRight() const override;
    Engine::Selectable* FindSelectableOnUp() const override;
    Engine::Selectable* FindSelectableOnDown() const override;
    void OnRectTransformDimensionsChange() override;
    // When something else has moved the fill's anchor, it is put back to match the stored value
    // and onValueChanged fires with that value; a second call with nothing moved stays silent.
    void OnDidApplyAnimationProperties() override;

    // ICanvasElement: nothing to rebuild.
    void Rebuild(Engine::CanvasUpdate) override {}
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Engine::Transform* GetElementTransform() const override;
    // The qualified name is needed: a plain IsDestroyed() here would call this override again
    // without end.
    bool IsDestroyed() const override { return Engine::Object::IsDestroyed(); }

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float ClampValue(float input) const;
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(const Engine::PointerEventData& eventData);
    bool MayDrag(const Engine::PointerEventData& eventData) const;
    void OnTweenStep(float value, bool finished);
    void EnsureRunnerHost();

    bool m_Tween = false;
    float m_TweenDuration = 0.135f;
    TweenCompleteEvent m_OnTweenComplete;
    Engine::Ref<Engine::RectTransform> m_FillRect;
    Engine::Ref<Engine::RectTransform> m_HandleRect;
    Engine::Ref<Engine::Text> m_Text;
    TextType m_TextType = TextType::Percent;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0;
    // With the default range of 0 to 1, the value and normalizedValue() are the same number.
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    SliderEvent m_OnValueChanged;
    Engine::Ref<Engine::Image> m_FillImage;
    Engine::Ref<Engine::Transform> m_FillTransform;
    Engine::Ref<Engine::RectTransform> m_FillContainerRect;
    Engine::Ref<Engine::Transform> m_HandleTransform;
    Engine::Ref<Engine::RectTransform> m_HandleContainerRect;
    Engine::Vector2 m_Offset{0, 0};
    Engine::DrivenRectTransformTracker m_Tracker;
    KrTweenRunner<KrFloatTween> m_ValueTweenRunner;
    KrFloatTween m_ValueTween;  // its listener is bound once; each animation copies it with new ends
    bool m_RunnerHosted = false;
    bool m_DelayedUpdateVisuals = false;
};

}  // namespace Travok::UI::KrGUI
