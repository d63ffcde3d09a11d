/*
 * Keeps a text label's UTF-8 text, its UTF-16 copy and its look in step, and counts numbers up or
 * down on it. Text arrives through SetText or, for translations, through SetlocalizationText; both
 * refresh the copy before the change callback runs. Set either shows a number at once or starts a
 * tween whose steps come back through OnNumberStep into SetText. Awake applies the styles,
 * OnEnable fetches the translation and OnDisable stops a running count. The translation provider
 * and the fallback material are shared by the whole class until Reset clears them.
 */
#include "ui/kr/text/KrText.h"

#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/RectTransform.h"
#include "ui/kr/effects/TextSpacing.h"

namespace Travok::UI::KrGUI {

namespace {

struct Statics {
    KrText::TextProvider provider;
    Engine::Ref<Engine::UIMaterial> fontMat;
};
// Built on first use, so code that runs during static initialisation can already reach the hooks.
Statics& S() {
    static Statics s;
    return s;
}

// Mathf.Approximately.
bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude: 100 and 100.00005 differ by less than
    // 0.0001 and count as equal. The tiny floor lets 0 equal 0, since the comparison is strict.
    return std::fabs(b - a) <
           std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

// UTF-8 into UTF-16, reusing the target's storage.
void AssignUtf16(std::u16string& out, std::string_view utf8) {
    out.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Decode moves pos past the character it read, which is what ends the loop.
        const char32_t cp = Engine::Utf8::Decode(utf8, pos);
        if (cp >= 0x10000) {
            // Code points past 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600 after the
            // subtraction, which gives 0xD83D and 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

}  // namespace

// A label has no frame callbacks of its own: it stays off the per-frame lists.
KrText::KrText() {
    SetReceivesFrameCallbacks(false);
    m_NumberTween.AddOnChangedCallback(Engine::MakeDelegate(this, &KrText::OnNumberStep));
}

// A copy counts on its own: the runner's host and the number listener are bound to the copy, not the original.
KrText::KrText(const KrText& other)
    : Engine::Text(other),
      m_IsLocalized(other.m_IsLocalized),
      m_LocalizationKey(other.m_LocalizationKey),
      m_LetterSpacing(other.m_LetterSpacing),
      m_NumberMode(other.m_NumberMode),
      m_UpperText(other.m_UpperText),
      m_Format(other.m_Format),
      m_Duration(other.m_Duration),
      m_OnTweenComplete(other.m_OnTweenComplete),
      m_Number(other.m_Number),
      inited(other.inited),
      m_Style(other.m_Style),
      m_StyleColor(other.m_StyleColor),
      mtextChangeAction(other.mtextChangeAction),
      m_Text16(other.m_Text16) {
    // The height flag, m_awaked and m_RunnerHosted are not in the list above, so they start false
    // and the copy goes through its own start-up. inited and m_Number do come along, so a copy of
    // a label that already shows a number goes on from that number.
    SetReceivesFrameCallbacks(false);
    m_NumberTween.AddOnChangedCallback(Engine::MakeDelegate(this, &KrText::OnNumberStep));
}

KrText::~KrText() = default;

KrText::TextProvider& KrText::localizationProvider() { return S().provider; }
Engine::Ref<Engine::UIMaterial>& KrText::FontMat() { return S().fontMat; }

void KrText::Reset() {
    S().provider = nullptr;
    S().fontMat = {};
}

// ---- the label ----

void KrText::SyncText16() { AssignUtf16(m_Text16, m_Text); }

// The order matters: the UTF-16 copy is refreshed before the callback, so a listener reads
// matching text() and text16(). The callback runs even when the value is the same as before.
void KrText::SetText(std::string_view value) {
    if (m_UpperText)
        Engine::Text::SetText(Engine::ToUpperInvariant(value));
    else
        Engine::Text::SetText(value);
    SyncText16();
    if (mtextChangeAction) mtextChangeAction();
    FitTextHeight();
}

// Goes through the virtual UTF-8 overload, so a subclass that overrides it sees this text too.
void KrText::SetText(std::u16string_view value) { SetText(Engine::Utf16::ToUtf8(value)); }

// Does nothing outside play mode. It writes m_Text directly and so bypasses SetText and its height
// nudge. Clearing a label that is already empty returns without the callback; an unchanged
// non-empty value still reaches it.
void KrText::SetlocalizationText(std::string_view value) {
    if (!Engine::Application::IsPlaying()) return;
    if (value.empty()) {
        if (m_Text.empty()) return;
        m_Text.clear();
        SyncText16();
        SetVerticesDirty();
    } else if (value != m_Text) {
        m_Text = m_UpperText ? Engine::ToUpperInvariant(value) : std::string(value);
        SyncText16();
        SetVerticesDirty();
        SetLayoutDirty();
    }
    if (mtextChangeAction) mtextChangeAction();
}

void KrText::UpdateLocalization() {
    if (!m_IsLocalized || m_LocalizationKey.empty() || !S().provider) return;
    const std::string answer = S().provider(m_LocalizationKey);
    // An empty answer keeps the current text; passing it on would clear the label.
    if (!answer.empty()) SetlocalizationText(answer);
}

void KrText::SetletterSpacing(float spacing) {
    m_LetterSpacing = spacing;
    auto effect = GetComponent<TextSpacing>();
    // Zero spacing needs no effect, so none is added for it, but an effect already present is
    // still set to zero.
    if (spacing == 0 && !effect) return;
    if (!effect) effect = GetSceneObject()->AddComponent<TextSpacing>();
    effect->SetSpacing(spacing);
}

void KrText::Setstyle(Engine::Ref<KrTextStyle> s) {
    if (s == m_Style && s.Get() == m_Style.Get()) return;
    m_Style = std::move(s);
    // Taking the style away leaves the label looking as it did, because nothing is applied for
    // null.
    if (m_Style) m_Style->Apply(this);
}

void KrText::SetcolorStyle(Engine::Ref<KrTextColorStyle> s) {
    if (s == m_StyleColor && s.Get() == m_StyleColor.Get()) return;
    m_StyleColor = std::move(s);
    if (m_StyleColor) m_StyleColor->Apply(this);
}

Engine::Ref<Engine::UIMaterial> KrText::material() const {
    if (m_Material) return m_Material;
    if (S().fontMat) return S().fontMat;
    return Engine::Text::material();
}

void KrText::SetMaterial(Engine::Ref<Engine::UIMaterial> m) {
    if (m == m_Material && m.Get() == m_Material.Get()) return;
    m_Material = std::move(m);
    SetMaterialDirty();
}

void KrText::AssignDefaultFont() { SetFont(Engine::Font::GetDefault()); }
void KrText::LoadDefautStyle() { Setstyle(KrTextStyle::LoadDefault()); }
void KrText::LoadDefautColorStyle() { SetcolorStyle(KrTextColorStyle::LoadDefault()); }

// The runner is hosted by the text itself, which only has an owner once it sits on an object.
void KrText::EnsureRunnerHost() {
    // Reached from Awake and from Set, because a number may be set before the label has woken; the
    // flag keeps Init to one call.
    if (m_RunnerHosted) return;
    m_RunnerHosted = true;
    m_TweenRunner.Init(this);
}

void KrText::FitTextHeight() {
    if (fitTextHeightFlag || !m_awaked) return;
    if (m_VerticalOverflow != Engine::VerticalWrapMode::Truncate || m_BestFit) return;
    Engine::RectTransform* rect = rectTransform();
    if (rect == nullptr) return;
    // The one-unit nudge happens once per label, for example from 100 to 101. The flag is set
    // after the checks, so a refused attempt can succeed later, and before the resize, so a call
    // arriving during it returns at once.
    fitTextHeightFlag = true;
    const Engine::Vector2 size = rect->SizeDelta();
    rect->SetSizeDelta({size.x, size.y + 1});
}

void KrText::ApplyStyleColorOnAwake() {
    if (!m_StyleColor) return;
    const Engine::Color c = m_Color;
    const Engine::Color black(0, 0, 0, 1);
    auto near = [](Engine::Color a, Engine::Color b) {
        const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
        // Compares squared distance, so colours closer than 0.00001 count as the same.
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    };
    // Opaque black takes the style's colour, and so does a colour that differs from it; a
    // non-black colour that already matches is left alone.
    if (near(c, black) || !near(m_StyleColor->Color(), c)) m_StyleColor->Apply(this);
}

void KrText::Awake() {
    Engine::Text::Awake();
    EnsureRunnerHost();
    if (m_Style) m_Style->Apply(this);
    ApplyStyleColorOnAwake();
    // Set last, so text changed while the styles are applied cannot trigger the height nudge.
    m_awaked = true;
}

void KrText::OnEnable() {
    Engine::Text::OnEnable();
    if (!Engine::Application::IsPlaying()) return;
    UpdateLocalization();
    if (m_Style) m_Style->UpdateLocalizationFont();
    // The localisation path skips the nudge, so it is made up for here.
    FitTextHeight();
}

// Routines survive a disabled host; the count stops here as the text's own routine.
void KrText::OnDisable() {
    m_TweenRunner.StopTween();
    Engine::Text::OnDisable();
}

// ---- the number display ----

std::string KrText::FormatNumber(float value) const { return Engine::Format(m_Format, value); }

void KrText::OnNumberStep(float value, bool finished) {
    // The text goes first, so completion listeners already see the final number.
    SetText(FormatNumber(value));
    if (finished) m_OnTweenComplete.Invoke();
}

void KrText::Set(float value) {
    // Tested before the comparison below: m_Number starts at 0, so a first Set(0) would otherwise
    // count as no change and show nothing.
    if (!inited) {
        inited = true;
        m_Number = value;
        SetText(FormatNumber(value));
        return;
    }
    if (Approximately(value, m_Number)) return;
    if (m_NumberMode) {
        EnsureRunnerHost();
        m_NumberTween.SetstartValue(m_Number);
        m_NumberTween.SettargetValue(value);
        m_NumberTween.Setduration(m_Duration);
        m_NumberTween.SetignoreTimeScale(false);
        m_TweenRunner.StartTween(m_NumberTween);
    } else {
        SetText(FormatNumber(value));
    }
    // Stored after the tween has taken the old value as its start. number() therefore reports the
    // target while the count is still running, and the next count starts from it.
    m_Number = value;
}

void KrText::VisitFields(Engine::FieldVisitor& v) {
    Engine::Text::VisitFields(v);
    v.Field("m_IsLocalized", m_IsLocalized);
    v.Field("m_LocalizationKey", m_LocalizationKey);
    v.Field("m_LetterSpacing", m_LetterSpacing);
    v.Field("m_NumberMode", m_NumberMode);
    v.Field("m_UpperText", m_UpperText);
    v.Field("m_Format", m_Format);
    v.Field("m_Duration", m_Duration);
    v.Field("m_OnTweenComplete", m_OnTweenComplete);
    v.Field("m_Number", m_Number);
    v.Field("m_Style", m_Style);
    v.Field("m_StyleColor", m_StyleColor);
    // The UTF-16 copy is not saved, so it is rebuilt from the text just read.
    if (v.IsReading()) SyncText16();
}

ENGINE_PROCESS_RESET_HOOK(&KrText::Reset);

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrText, "Travok.UI.KrGUI.KrText", "Assembly-CSharp")
    .Base<Engine::Text>();
