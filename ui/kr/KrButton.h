/*
 * Turns pointer and submit events into clicks, double clicks, long clicks and repeated long
 * presses, together with label colours and a press animation. The pointer entry points feed the
 * gesture timers, and the per-frame step settles what only time can decide: a single click waiting
 * for a possible second one, and the next long-press step. Listeners shape the outcome: without
 * one for double clicks a click is delivered at once, and without one for long clicks a long hold
 * still ends in a click. Settings and gesture state belong to the instance, while the sound hook
 * is shared.
 */
#pragma once
// KrButton: the toolkit's button, on the engine's selectable.
//
// Sections: events, settings, gestures (press, release, click, per-frame step), press animation, label colours.
//
// Gestures read the unscaled clock, against click times the input stamps on that clock; the press animation
// runs on scaled time. A pending click, a running long-click timer and a running long-press timer are explicit
// states (a press stamped at time 0 is a press). The click debounce is shared by every button of the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/core/AnimationCurve.h"
#include "engine/ui/widgets/Selectable.h"
#include "ui/events/SerialEvent2.h"
#include "ui/kr/animation/KrAnimationCurveTween.h"
#include "ui/kr/animation/KrTweenRunner.h"
#include "ui/kr/text/KrText.h"
#include "ui/kr/text/KrTextStyle.h"

namespace Travok::UI::KrGUI {

// The number is also the position in the list given to SetButtonStateTextColorStyles: {white,
// empty, red} colours Up white, leaves Over without a style and colours Down red. Renumbering or
// inserting a state would shift the styles in lists already stored.
enum class KrButtonState : int32_t { Up = 0, Over = 1, Down = 2, DisableInteractive = 3 };

// Press animation settings and the press-time record.
struct ScaleTweenInfo {
    bool shouldTween = false;
    Engine::Rect rect;
    Engine::Vector3 localScale;
    Engine::AnimationCurve downScaleCurve;
    Engine::AnimationCurve UpScaleCurve;

    // The key strings are the stored names, mixed capitals included, so changing one cuts the link
    // to data saved under the old key. A member can be renamed as long as its key stays.
    template <class V>
    void VisitFields(V& v) {
        v.Field("shouldTween", shouldTween);
        v.Field("rect", rect);
        v.Field("localScale", localScale);
        v.Field("downScaleCurve", downScaleCurve);
        v.Field("UpScaleCurve", UpScaleCurve);
    }
};

class KrButton : public Engine::Selectable, public Engine::IPointerClickHandler, public Engine::ISubmitHandler {
public:
    class ButtonClickedEvent : public KrEvents::SerialEvent2<> {};
    class ButtonDoubleClickedEvent : public KrEvents::SerialEvent2<> {};
    class ButtonLongClickedEvent : public KrEvents::SerialEvent2<> {};
    class ButtonLongPressedEvent : public KrEvents::SerialEvent2<> {};
    class ButtonDownEvent : public KrEvents::SerialEvent2<> {};
    class ButtonUpEvent : public KrEvents::SerialEvent2<> {};
    class ButtonInteractiveChangeEvent : public KrEvents::SerialEvent2<> {};
    class ButtonPointerExitEvent : public KrEvents::SerialEvent2<> {};
    class ButtonPointerEnterEvent : public KrEvents::SerialEvent2<> {};
    // (scene object, sound name): filled by the game layer to play click sounds.
    using ClickAudio = std::function<void(const Engine::Ref<Engine::SceneObject>&, const std::string&)>;

    KrButton();
    KrButton(const KrButton& other);
    ~KrButton() override;

    // ---- events ----
    ButtonClickedEvent& onClick() noexcept { return m_OnClick; }
    void SetonClick(const ButtonClickedEvent& e) { m_OnClick = e; }
    ButtonDoubleClickedEvent& onDoubleClick() noexcept { return m_OnDoubleClick; }
    void SetonDoubleClick(const ButtonDoubleClickedEvent& e) { m_OnDoubleClick = e; }
    ButtonLongClickedEvent& onLongClick() noexcept { return m_OnLongClick; }
    void SetonLongClick(const ButtonLongClickedEvent& e) { m_OnLongClick = e; }
    ButtonLongPressedEvent& onLongPress() noexcept { return m_OnLongPress; }
    void SetonLongPress(const ButtonLongPressedEvent& e) { m_OnLongPress = e; }
    ButtonDownEvent& onDown() noexcept { return m_OnDown; }
    void SetonDown(const ButtonDownEvent& e) { m_OnDown = e; }
    ButtonUpEvent& onUp() noexcept { return m_OnUp; }
    void SetonUp(const ButtonUpEvent& e) { m_OnUp = e; }
    ButtonInteractiveChangeEvent& onInteractiveChange() noexcept { return m_OnInteractiveChange; }
    void SetonInteractiveChange(const ButtonInteractiveChangeEvent& e) { m_OnInteractiveChange = e; }
    ButtonPointerExitEvent& onPointerExit() noexcept { return m_OnPointerExit; }
    void SetonPointerExit(const ButtonPointerExitEvent& e) { m_OnPointerExit = e; }
    ButtonPointerEnterEvent& onPointerEnter() noexcept { return m_OnPointerEnter; }
    void SetonPointerEnter(const ButtonPointerEnterEvent& e) { m_OnPointerEnter = e; }

    // Listeners stored in a document count as well as those added at run time: a button with one
    // persistent onClick call and no other answers true.
    bool shouldClick() const;
    bool shouldDoubleClick() const;
    bool shouldLongClick() const;
    bool shouldLongPress() const;

    void OnClick();
    void OnDoubleClick() { m_OnDoubleClick.Invoke(); }
    void OnLongClick() { m_OnLongClick.Invoke(); }
    void OnLongPress() { m_OnLongPress.Invoke(); }
    void OnDown();
    void OnUp();
    // onClick without sound or debounce, when active and interactable.
    void Press();

    // ---- settings ----
    float doubleTime() const noexcept { return m_DoubleTime; }
    // The limit itself still counts: with 0.25, a second tap 0.25 s after the first makes a double
    // click, while one at 0.26 s drops the first tap and starts a new wait.
    void SetdoubleTime(float s) noexcept { m_DoubleTime = s; }
    float longClickTime() const noexcept { return m_LongClickTime; }
    void SetlongClickTime(float s) noexcept { m_LongClickTime = s; }
    float LongPressTime() const noexcept { return m_LongPressTime; }
    void SetLongPressTime(float s) noexcept { m_LongPressTime = s; }
    float longIntervalTime() const noexcept { return m_LongIntervalTime; }
    void SetlongIntervalTime(float s) noexcept { m_LongIntervalTime = s; }
    const std::string& clickSoundName() const noexcept { return m_ClickSoundName; }
    void SetclickSoundName(std::string s) { m_ClickSoundName = std::move(s); }
    bool enableButtonStateTextColor() const noexcept { return m_EnableButtonStateTextColor; }
    void SetenableButtonStateTextColor(bool on) noexcept { m_EnableButtonStateTextColor = on; }
    void SetButtonStateTextColorStyles(std::vector<Engine::Ref<KrTextColorStyle>> styles) {
        m_ButtonStateTextColorStyles = std::move(styles);
    }
    Engine::Ref<KrText> text() const noexcept { return m_Text; }
    void Settext(Engine::Ref<KrText> t) { m_Text = std::move(t); }
    // Hands out a copy, so changing shouldTween or a scale in the result does nothing until it is
    // passed back through SetScaleTweenInfo.
    ScaleTweenInfo GetScaleTweenInfo() const { return m_ScaleTweenInfo; }
    void SetScaleTweenInfo(const ScaleTweenInfo& info);
    void SetScaleTweenValid(bool on) noexcept { m_ScaleTweenInfo.shouldTween = on; }
    Engine::Vector3 rawScale() const noexcept { return m_RawScale; }
    void SetrAwScale(Engine::Vector3 scale) noexcept { m_RawScale = scale; }
    bool isInBtn() const noexcept { return m_isInBtn; }

    // ---- label colours ----
    void RefreshButtonTextStyle(KrButtonState state);
    // A state past the end of the list takes the last entry, so DisableInteractive with three
    // styles gets the one at index 2. On an empty entry, lookUpAValidStyle walks down towards Up,
    // for example from Over to Up; without it the result is null, as it is for an empty list
    // either way.
    Engine::Ref<KrTextColorStyle> GetButtonStateColorStyle(KrButtonState state, bool lookUpAValidStyle) const;
    static void ApplyButtonTextColor(const Engine::Ref<KrTextColorStyle>& style, const Engine::Ref<KrText>& text);

    // ---- engine entry points ----
    bool IsInteractable() const override;
    virtual void OnInteractableChange(bool isInteractable);
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnSubmit(Engine::BaseEventData& eventData) override;

    // ---- class-wide ----
    static ClickAudio& OnClickAudio();
    static bool KrButtonClickedOnFrame() noexcept;
    static float KrButtonClickedOnFrameTime() noexcept;
    static void Reset();

    // Gesture state, for tools and tests.
    bool HasPendingClick() const noexcept { return m_HasPendingClick; }
    bool isLongClick() const noexcept { return m_isLongClick; }
    int32_t pressCount() const noexcept { return m_pressCount; }

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);
    // Loading fills the fields without going through SetScaleTweenInfo, so the curve copies made
    // for the tween may no longer match and are marked out of date.
    void OnAfterDeserialize() { m_CurvesStale = true; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Does not run while the button is disabled, so a click pending at that moment is kept and
    // delivered in the frame the button is enabled again, however late.
    void Update() override;

private:
    bool CheckButtonSwitch();
    void FirePendingOrSingle();
    void ScaleTween(bool down);
    void SetScale(float f);
    void EnsureRunnerHost();
    void RefreshCurves();
    // A submit has no release to end the pressed look, so this routine waits out the colour fade
    // on unscaled frame time and then leaves the pressed state; a time scale of 0 does not hold it
    // up.
    Engine::Routine OnFinishSubmit();
    bool ActiveAndInteractable() const { return IsActive() && IsInteractable(); }

    float m_DoubleTime = 0.3f;
    // Judged at release: after a hold of 0.5 s against this 0.4 the button reports a long click,
    // after 0.3 s an ordinary click.
    float m_LongClickTime = 0.4f;
    float m_LongPressTime = 0.4f;
    float m_LongIntervalTime = 0.1f;
    ButtonClickedEvent m_OnClick;
    ButtonDoubleClickedEvent m_OnDoubleClick;
    ButtonLongClickedEvent m_OnLongClick;
    ButtonLongPressedEvent m_OnLongPress;
    ButtonDownEvent m_OnDown;
    ButtonUpEvent m_OnUp;
    ButtonInteractiveChangeEvent m_OnInteractiveChange;
    ButtonPointerExitEvent m_OnPointerExit;
    ButtonPointerEnterEvent m_OnPointerEnter;
    bool m_EnableButtonStateTextColor = false;
    std::vector<Engine::Ref<KrTextColorStyle>> m_ButtonStateTextColorStyles;
    std::string m_ClickSoundName = "UI_Button_Default";
    ScaleTweenInfo m_ScaleTweenInfo;
    Engine::Ref<KrText> m_Text;

    Engine::Vector3 m_RawScale{1, 1, 1};
    KrTweenRunner<KrAnimationCurveTween> scaleTweenRunner;
    bool m_RunnerHosted = false;
    KrAnimationCurveTween::Curve m_DownCurve, m_UpCurve;  // read-only copies of the settings' curves
    bool m_CurvesStale = true;

    bool m_HasPendingClick = false;
    float m_firstClickTime = 0;
    bool m_LongClickTimerRunning = false;
    float m_firstPressTimeForClick = 0;
    bool m_isLongClick = false;
    bool m_LongPressTimerRunning = false;
    float m_firstPressTimeForPress = 0;
    // Steps go on being counted while the pointer is outside, which keeps the rhythm: steps due at
    // 1.75 and 2.0 pass unsent, and after a return at 2.1 the next one comes at 2.25.
    int32_t m_pressCount = 0;
    bool m_isFouces = false;
    bool m_isInBtn = true;
    mutable bool lastIsInteractable = true;
};

}  // namespace Travok::UI::KrGUI
