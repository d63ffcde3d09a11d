/*
 * Turns pointer events into click, double-click, long-click and repeated long-press events, and
 * drives the label colour and press scaling along with them. OnPointerDown starts the timers,
 * Update advances them, and OnPointerUp stops those still running. OnPointerClick then fires at
 * once or, when double clicks are listened for, leaves a pending click that a second click or
 * Update resolves. The time of the last accepted click is shared by all buttons, so clicks on
 * different buttons can block each other.
 */
#include "ui/kr/KrButton.h"

#include <algorithm>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/widgets/UIProfiler.h"

namespace Travok::UI::KrGUI {

namespace {

// One instance serves the whole process, so setting the audio callback or accepting a click on one
// button affects all of them.
struct Statics {
    bool clickedOnFrame = false;
    float clickedOnFrameTime = 0;
    KrButton::ClickAudio audio;
};
Statics& S() {
    static Statics s;
    return s;
}

// Stored records count whatever their call state, so a double-click record that is switched off
// still makes single clicks wait.
int32_t ListenerCount(const KrEvents::SerialEventBase2& e) { return e.GetPersistentEventCount() + e.GetListenerCount(); }

}  // namespace

KrButton::KrButton() = default;

// A copy binds its own press tweens and runner.
KrButton::KrButton(const KrButton& other)
    : Engine::Selectable(other),
      m_DoubleTime(other.m_DoubleTime),
      m_LongClickTime(other.m_LongClickTime),
      m_LongPressTime(other.m_LongPressTime),
      m_LongIntervalTime(other.m_LongIntervalTime),
      m_OnClick(other.m_OnClick),
      m_OnDoubleClick(other.m_OnDoubleClick),
      m_OnLongClick(other.m_OnLongClick),
      m_OnLongPress(other.m_OnLongPress),
      m_OnDown(other.m_OnDown),
      m_OnUp(other.m_OnUp),
      m_OnInteractiveChange(other.m_OnInteractiveChange),
      m_OnPointerExit(other.m_OnPointerExit),
      m_OnPointerEnter(other.m_OnPointerEnter),
      m_EnableButtonStateTextColor(other.m_EnableButtonStateTextColor),
      m_ButtonStateTextColorStyles(other.m_ButtonStateTextColorStyles),
      m_ClickSoundName(other.m_ClickSoundName),
      m_ScaleTweenInfo(other.m_ScaleTweenInfo),
      m_Text(other.m_Text),
      m_RawScale(other.m_RawScale) {}

KrButton::~KrButton() = default;

KrButton::ClickAudio& KrButton::OnClickAudio() { return S().audio; }
bool KrButton::KrButtonClickedOnFrame() noexcept { return S().clickedOnFrame; }
float KrButton::KrButtonClickedOnFrameTime() noexcept { return S().clickedOnFrameTime; }
// Also drops the audio callback, which has to be set again afterwards.
void KrButton::Reset() { S() = Statics(); }

// ---- events ----

bool KrButton::shouldClick() const { return ListenerCount(m_OnClick) > 0; }
// A time of zero turns the gesture off even with listeners, and single clicks then fire without
// waiting.
bool KrButton::shouldDoubleClick() const { return ListenerCount(m_OnDoubleClick) > 0 && m_DoubleTime > 0; }
bool KrButton::shouldLongClick() const { return ListenerCount(m_OnLongClick) > 0 && m_LongClickTime > 0; }
bool KrButton::shouldLongPress() const { return ListenerCount(m_OnLongPress) > 0 && m_LongPressTime > 0; }

void KrButton::OnClick() {
    m_OnClick.Invoke();
    // The sound follows the listeners, so a listener that throws also prevents it.
    if (const ClickAudio& audio = S().audio) audio(GetSceneObject(), m_ClickSoundName);
}

void KrButton::OnDown() {
    RefreshButtonTextStyle(KrButtonState::Down);
    m_OnDown.Invoke();
}

void KrButton::OnUp() {
    RefreshButtonTextStyle(KrButtonState::Over);
    m_OnUp.Invoke();
}

// Goes straight to the event, past the double-click wait, the shared click interval and the click
// sound.
void KrButton::Press() {
    if (!ActiveAndInteractable()) return;
    Engine::UIProfiler::Record("Button.onClick");
    m_OnClick.Invoke();
}

void KrButton::OnInteractableChange(bool) {
    // Up is only a request: RefreshButtonTextStyle asks IsInteractable itself and picks the
    // disabled style where there is one.
    RefreshButtonTextStyle(KrButtonState::Up);
    m_OnInteractiveChange.Invoke();
}

bool KrButton::IsInteractable() const {
    lastIsInteractable = Engine::Selectable::IsInteractable();
    return lastIsInteractable;
}

// ---- gestures ----

bool KrButton::CheckButtonSwitch() {
    Statics& s = S();
    const float now = Engine::Time::UnscaledTime();
    // The time stamp is shared but the interval is this button's own. With m_DoubleTime at 0.3, a
    // click 0.2 s after the last accepted one on any button is refused, and one after 0.4 s
    // passes. A refused click does not move the stamp, so rapid clicking cannot extend the block.
    if (s.clickedOnFrame && now - s.clickedOnFrameTime <= m_DoubleTime) return false;
    s.clickedOnFrame = true;
    s.clickedOnFrameTime = now;
    return true;
}

void KrButton::FirePendingOrSingle() {
    // Update sets the flag during the hold, and it is used up here so that the next click is an
    // ordinary one again.
    if (m_isLongClick) {
        m_isLongClick = false;
        OnLongClick();
    } else {
        OnClick();
    }
}

void KrButton::OnPointerDown(Engine::PointerEventData& eventData) {
    Engine::Selectable::OnPointerDown(eventData);
    if (!ActiveAndInteractable()) return;
    const float now = Engine::Time::UnscaledTime();
    // Without listeners the timer does not start, so a long hold still ends as a normal click.
    if (shouldLongClick()) {
        m_LongClickTimerRunning = true;
        m_firstPressTimeForClick = now;
    }
    if (shouldLongPress()) {
        m_LongPressTimerRunning = true;
        m_firstPressTimeForPress = now;
        m_isFouces = true;
    }
    OnDown();
    // Taken before the animation starts, because OnPointerUp needs the size and scale the button
    // had when it was pressed.
    if (m_ScaleTweenInfo.shouldTween) {
        if (const Engine::RectTransform* rect = GetRectTransform()) m_ScaleTweenInfo.rect = rect->GetRect();
        m_ScaleTweenInfo.localScale = GetTransform()->LocalScale();
    }
    ScaleTween(true);
}

void KrButton::OnPointerUp(Engine::PointerEventData& eventData) {
    Engine::Selectable::OnPointerUp(eventData);
    // A timer still running means the hold was too short for a long click. Once Update has stopped
    // it, m_isLongClick is left alone for the click that follows the release.
    if (m_LongClickTimerRunning) {
        m_LongClickTimerRunning = false;
        m_isLongClick = false;
    }
    if (m_LongPressTimerRunning) {
        m_LongPressTimerRunning = false;
        // The count must return to zero, or the next hold would skip its first long press and
        // start among the repeats.
        m_pressCount = 0;
        m_isFouces = false;
    }
    OnUp();
    ScaleTween(false);
    if (!m_ScaleTweenInfo.shouldTween) return;
    // The shrunken button may no longer lie under the finger: judge the release against the press-time rectangle.
    const Engine::Ref<Engine::SceneObject> under =
        Engine::ExecuteEvents::GetEventHandler<Engine::IPointerClickHandler>(eventData.pointerCurrentRaycast.gameObject);
    const Engine::Ref<Engine::SceneObject>& pressed = eventData.pointerPress();
    // Only a release over some other handler needs the rectangle test; a release on the pressed
    // object is left to the ordinary click.
    if (under.Get() == pressed.Get() || !pressed) return;
    Engine::RectTransform* rect = GetRectTransform();
    if (rect == nullptr) return;
    Engine::Ref<Engine::Transform> t = GetTransform();
    const Engine::Vector3 current = t->LocalScale();
    // The press-time scale is put back just for the conversion, so that the local point and the
    // saved rectangle use the same scale. The current scale returns right after it and the
    // animation goes on from there.
    t->SetLocalScale(m_ScaleTweenInfo.localScale);
    Engine::Vector2 local;
    const bool hit = Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, eventData.position,
                                                                                       eventData.pressEventCamera(), local);
    t->SetLocalScale(current);
    const Engine::Rect& r = m_ScaleTweenInfo.rect;
    // The left and lower edges count as inside, the others do not: with x at -50 and width 100,
    // -50 hits and 50 misses.
    if (hit && r.x <= local.x && local.x < r.x + r.width && r.y <= local.y && local.y < r.y + r.height) {
        // Cleared before the click is sent by hand, so that the event system does not deliver a
        // second click for the same press.
        eventData.eligibleForClick = false;
        Engine::ExecuteEvents::Execute(pressed, eventData, &Engine::IPointerClickHandler::OnPointerClick);
    }
}

void KrButton::OnPointerClick(Engine::PointerEventData& eventData) {
    if (eventData.button != Engine::PointerEventData::InputButton::Left) return;
    if (!ActiveAndInteractable()) return;
    bool debounce = true;
    // This has to come before CheckButtonSwitch, which would refuse the second click of a pair as
    // too close to the first. With m_DoubleTime at 0.3, clicks at 1.0 and 1.2 make a double click.
    if (m_HasPendingClick) {
        const bool inWindow = eventData.clickTime - m_firstClickTime <= m_DoubleTime;
        m_HasPendingClick = false;
        m_firstClickTime = 0;
        if (inWindow) {
            OnDoubleClick();
            return;
        }
        debounce = false;  // a late second click drops the unfired first and starts over
    }
    if (debounce && !CheckButtonSwitch()) return;
    // The single click can't fire yet, as a second may follow; Update fires it once the window has
    // passed. A finished long click waits in the same way.
    if (shouldDoubleClick()) {
        m_HasPendingClick = true;
        m_firstClickTime = eventData.clickTime;
        return;
    }
    FirePendingOrSingle();
}

void KrButton::Update() {
    const float now = Engine::Time::UnscaledTime();
    // The strict comparison complements the <= in OnPointerClick, so a second click exactly at the
    // limit still counts as a double. The pending state is cleared before listeners run, so the
    // same click cannot fire again.
    if (m_HasPendingClick && now - m_firstClickTime > m_DoubleTime) {
        m_HasPendingClick = false;
        m_firstClickTime = 0;
        FirePendingOrSingle();
    }
    // Only marks the hold as long; the event itself waits for the click after the release.
    if (m_LongClickTimerRunning && now - m_firstPressTimeForClick >= m_LongClickTime) {
        m_LongClickTimerRunning = false;
        m_isLongClick = true;
    }
    if (m_LongPressTimerRunning) {
        const float held = now - m_firstPressTimeForPress;
        if (m_pressCount == 0) {
            if (held >= m_LongPressTime) {
                // Set before the listeners run: if one of them disables the button, OnDisable's
                // reset to zero is not overwritten.
                m_pressCount = 1;
                OnLongPress();
            }
        } else if (held >= m_LongPressTime + m_LongIntervalTime * static_cast<float>(m_pressCount)) {
            // With m_LongPressTime at 1 and m_LongIntervalTime at 0.5, calls are due at 1.0, 1.5
            // and 2.0 s. At most one step is taken per frame. The count rises even while the
            // pointer is away, so repeats missed there are not made up later.
            ++m_pressCount;
            if (m_isFouces) OnLongPress();
        }
    }
}

void KrButton::OnPointerEnter(Engine::PointerEventData& eventData) {
    Engine::Selectable::OnPointerEnter(eventData);
    m_isInBtn = true;
    if (m_pressCount > 0) m_isFouces = true;
    m_OnPointerEnter.Invoke();
}

void KrButton::OnPointerExit(Engine::PointerEventData& eventData) {
    Engine::Selectable::OnPointerExit(eventData);
    m_isInBtn = false;
    // Pauses the repeats only; before the first long press the count is zero and leaving changes
    // nothing. OnPointerEnter resumes them.
    if (m_pressCount > 0) m_isFouces = false;
    m_OnPointerExit.Invoke();
}

void KrButton::OnSubmit(Engine::BaseEventData&) {
    Press();
    // Asked again because a listener called by Press may have disabled the button.
    if (!ActiveAndInteractable()) return;
    DoStateTransition(SelectionState::Pressed, true);
    StartCoroutine(OnFinishSubmit());
}

Engine::Routine KrButton::OnFinishSubmit() {
    const float fade = colors().fadeDuration;
    float elapsed = 0;
    while (elapsed < fade) {
        // Unscaled time lets the pressed look end even while the game's time scale is zero.
        elapsed += Engine::Time::UnscaledDeltaTime();
        co_await Engine::NextFrame();
    }
    // The state is read after the wait, since selection may have changed during the fade.
    DoStateTransition(currentSelectionState(), false);
}

// ---- press animation ----

void KrButton::EnsureRunnerHost() {
    if (m_RunnerHosted) return;
    m_RunnerHosted = true;
    scaleTweenRunner.Init(this);
}

void KrButton::SetScaleTweenInfo(const ScaleTweenInfo& info) {
    m_ScaleTweenInfo = info;
    // Curves are handed to tweens as shared copies, so a change to m_ScaleTweenInfo reaches the
    // animation only if this flag is set as well.
    m_CurvesStale = true;
}

void KrButton::RefreshCurves() {
    if (!m_CurvesStale) return;
    m_CurvesStale = false;
    m_DownCurve = std::make_shared<const Engine::AnimationCurve>(m_ScaleTweenInfo.downScaleCurve);
    m_UpCurve = std::make_shared<const Engine::AnimationCurve>(m_ScaleTweenInfo.UpScaleCurve);
}

void KrButton::ScaleTween(bool down) {
    if (!IsInteractable() || !m_ScaleTweenInfo.shouldTween) return;
    RefreshCurves();
    EnsureRunnerHost();
    KrAnimationCurveTween tween;
    tween.AddOnChangedCallback(Engine::MakeDelegate(this, &KrButton::SetScale));
    tween.SetanimationCurve(down ? m_DownCurve : m_UpCurve);
    tween.SetignoreTimeScale(false);
    scaleTweenRunner.StartTween(tween);
}

// The factor applies to the scale saved by Awake, not the current one, so repeated calls do not
// compound: 2 with a factor of 0.9 gives 1.8 each time. The z scale becomes 1.
void KrButton::SetScale(float f) { GetTransform()->SetLocalScale({m_RawScale.x * f, m_RawScale.y * f, 1}); }

// ---- label colours ----

Engine::Ref<KrTextColorStyle> KrButton::GetButtonStateColorStyle(KrButtonState state, bool lookUpAValidStyle) const {
    const auto& styles = m_ButtonStateTextColorStyles;
    if (styles.empty()) return {};
    const int32_t last = static_cast<int32_t>(styles.size()) - 1;
    // A list shorter than the states is allowed: with two styles, any state value above 1 uses
    // index 1.
    const int32_t index = std::clamp(static_cast<int32_t>(state), 0, last);
    if (!lookUpAValidStyle) return styles[index];
    // Empty entries fall back towards index 0, so a state without a style takes the nearest lower
    // one that is set.
    for (int32_t i = index; i >= 0; --i)
        if (styles[i]) return styles[i];
    return {};
}

void KrButton::ApplyButtonTextColor(const Engine::Ref<KrTextColorStyle>& style, const Engine::Ref<KrText>& text) {
    if (!style || !text) return;
    text->SetcolorStyle({});
    style->Apply(text.Get());
}

void KrButton::RefreshButtonTextStyle(KrButtonState state) {
    if (!m_EnableButtonStateTextColor || !m_Text) return;
    // Being disabled overrides the requested state. The lookup asks for no fallback, so an empty
    // entry gives nothing and the label takes the Up style instead.
    if (!IsInteractable()) {
        if (auto disabled = GetButtonStateColorStyle(KrButtonState::DisableInteractive, false)) {
            ApplyButtonTextColor(disabled, m_Text);
            return;
        }
        state = KrButtonState::Up;
    }
    ApplyButtonTextColor(GetButtonStateColorStyle(state, true), m_Text);
}

// ---- life ----

void KrButton::Awake() {
    Engine::Selectable::Awake();
    // This is the full size that SetScale multiplies and OnDisable restores, so it must be read
    // before any press animation changes it.
    m_RawScale = GetTransform()->LocalScale();
}

void KrButton::OnEnable() {
    Engine::Selectable::OnEnable();
    RefreshButtonTextStyle(KrButtonState::Up);
}

// Routines survive a disabled host: the press animation and the submit fade stop here.
void KrButton::OnDisable() {
    Engine::Selectable::OnDisable();
    scaleTweenRunner.StopTween();
    StopAllCoroutines();
    // A stopped tween may leave the button half shrunk. The tween has to stop first, or it could
    // write its scale over this one.
    if (m_ScaleTweenInfo.shouldTween) GetTransform()->SetLocalScale(m_RawScale);
    m_LongPressTimerRunning = false;
    m_pressCount = 0;
    m_isFouces = false;
}

void KrButton::RemapReferences(const Engine::CloneContext& context) {
    Engine::Selectable::RemapReferences(context);
    // The copy constructor takes over the source's label, so without this step a cloned button
    // could colour the label of the button it came from.
    m_Text = context.Remap(m_Text);
}

void KrButton::VisitFields(Engine::FieldVisitor& v) {
    Engine::Selectable::VisitFields(v);
    // The strings are the keys of the serialised data; renaming one loses the values stored under
    // the old key.
    v.Field("m_DoubleTime", m_DoubleTime);
    v.Field("m_LongClickTime", m_LongClickTime);
    v.Field("m_LongPressTime", m_LongPressTime);
    v.Field("m_LongIntervalTime", m_LongIntervalTime);
    v.Field("m_OnClick", m_OnClick);
    v.Field("m_OnDoubleClick", m_OnDoubleClick);
    v.Field("m_OnLongClick", m_OnLongClick);
    v.Field("m_OnLongPress", m_OnLongPress);
    v.Field("m_OnDown", m_OnDown);
    v.Field("m_OnUp", m_OnUp);
    v.Field("m_OnInteractiveChange", m_OnInteractiveChange);
    v.Field("m_OnPointerExit", m_OnPointerExit);
    v.Field("m_OnPointerEnter", m_OnPointerEnter);
    v.Field("m_EnableButtonStateTextColor", m_EnableButtonStateTextColor);
    v.Field("m_ButtonStateTextColorStyles", m_ButtonStateTextColorStyles);
    v.Field("m_ClickSoundName", m_ClickSoundName);
    v.Field("m_ScaleTweenInfo", m_ScaleTweenInfo);
    v.Field("m_Text", m_Text);
    // Reading fills m_ScaleTweenInfo without going through SetScaleTweenInfo, so the shared curves
    // must be marked for rebuilding here.
    if (v.IsReading()) m_CurvesStale = true;
}

ENGINE_PROCESS_RESET_HOOK(&KrButton::Reset);

}  // namespace Travok::UI::KrGUI

// Reflection finds the type and Press by these strings, so they must stay in step with any stored
// data that names them.
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrButton, "Travok.UI.KrGUI.KrButton", "Assembly-CSharp")
    .Base<Engine::Selectable>()
    .Method("Press", &Travok::UI::KrGUI::KrButton::Press);
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrButtonState, "Travok.UI.KrGUI.KrButtonState", "Assembly-CSharp")
    .Value("Up", Travok::UI::KrGUI::KrButtonState::Up)
    .Value("Over", Travok::UI::KrGUI::KrButtonState::Over)
    .Value("Down", Travok::UI::KrGUI::KrButtonState::Down)
    .Value("DisableInteractive", Travok::UI::KrGUI::KrButtonState::DisableInteractive);
