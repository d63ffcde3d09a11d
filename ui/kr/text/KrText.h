#pragma once
// KrText: the toolkit's text label, on the engine's text graphic.
//
// Sections: the label (text, localisation, upper case, styles, letter spacing, material), the number display
// (Set: counts towards a new value with a tween), the static helpers for the game code (ellipsis fitting,
// hyphenated line breaks, best-fit height).
//
// The text is kept as UTF-16 as well (text16()); every index the helpers use is a UTF-16 unit, and a
// surrogate pair is never cut in two. Class-wide hooks and the shared material start over with the process
// (engine/base/ProcessResetHooks.h).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/graphics/UIMaterial.h"
#include "engine/ui/text/Text.h"
#include "ui/events/SerialEvent2.h"
#include "ui/kr/animation/KrFloatTween.h"
#include "ui/kr/animation/KrTweenRunner.h"
#include "ui/kr/text/KrTextStyle.h"

namespace Travok::UI::KrGUI {

// A lazy first match of one of the ellipsis walk's patterns: [Index, Index + Length) in UTF-16 units.
struct KrTextMatch {
    bool Success = false;
    int32_t Index = 0;
    int32_t Length = 0;
    int32_t End() const noexcept { return Index + Length; }
};

class KrText : public Engine::Text {
public:
    class TweenCompleteEvent : public KrEvents::SerialEvent2<> {};
    using TextProvider = std::function<std::string(const std::string& key)>;

    KrText();
    KrText(const KrText& other);
    ~KrText() override;

    // ---- the label ----
    void SetText(std::string_view value) override;
    void SetText(std::u16string_view value);
    const std::u16string& text16() const noexcept { return m_Text16; }
    // The localised-text path: no height nudge; an empty value clears.
    void SetlocalizationText(std::string_view value);
    void UpdateLocalization();
    // One callback only: a new one replaces the old.
    void AddTextChangeCallBack(std::function<void()> action) { mtextChangeAction = std::move(action); }

    bool IsLocalized() const noexcept { return m_IsLocalized; }
    void SetIsLocalized(bool on) noexcept { m_IsLocalized = on; }
    const std::string& LocalizationKey() const noexcept { return m_LocalizationKey; }
    void SetLocalizationKey(std::string key) { m_LocalizationKey = std::move(key); }
    bool upperText() const noexcept { return m_UpperText; }
    void SetupperText(bool on) noexcept { m_UpperText = on; }
    float letterSpacing() const noexcept { return m_LetterSpacing; }
    void SetletterSpacing(float spacing);

    Engine::Ref<KrTextStyle> style() const noexcept { return m_Style; }
    void Setstyle(Engine::Ref<KrTextStyle> s);
    Engine::Ref<KrTextColorStyle> colorStyle() const noexcept { return m_StyleColor; }
    void SetcolorStyle(Engine::Ref<KrTextColorStyle> s);

    // Own material, else the shared FontMat, else the text's default.
    Engine::Ref<Engine::UIMaterial> material() const override;
    void SetMaterial(Engine::Ref<Engine::UIMaterial> m) override;
    static Engine::Ref<Engine::UIMaterial>& FontMat();

    void AssignDefaultFont();
    void LoadDefautStyle();
    void LoadDefautColorStyle();

    static TextProvider& localizationProvider();

    // ---- the number display ----
    virtual void Set(float value);
    float number() const noexcept { return m_Number; }
    void Setnumber(float value) { Set(value); }
    bool numberMode() const noexcept { return m_NumberMode; }
    void SetnumberMode(bool on) noexcept { m_NumberMode = on; }
    float duration() const noexcept { return m_Duration; }
    void Setduration(float d) noexcept { m_Duration = d; }
    const std::string& format() const noexcept { return m_Format; }
    void Setformat(std::string f) { m_Format = std::move(f); }
    TweenCompleteEvent& onTweenComplete() noexcept { return m_OnTweenComplete; }
    void SetonTweenComplete(const TweenCompleteEvent& e) { m_OnTweenComplete = e; }

    // ---- helpers for the game code ----
    static void RefreshTextHeightBestFit(KrText* text);
    static void RefreshTextWithEllipsis(KrText* t, std::u16string_view ellipsis);
    static void RefreshTextWithEllipsisWithLineInfo(KrText* t, std::u16string_view ellipsis, float maxLenght,
                                                    float lineWidth);
    static void SetTextWithEllipsis(KrText* text, std::u16string_view value);
    static void RefreshTextBreakLine(KrText* t, std::u16string_view content);
    std::u16string GetInsertBreakLineStr(std::u16string_view value, char16_t break_c);
    static bool IsChar(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
    // -1 without a match or before its start, 1 at or after its last unit, 0 inside.
    static int32_t InMatch(const KrTextMatch& match, int32_t index) noexcept;
    // The three patterns of the ellipsis walk, as lazy first matches at or after `start`:
    // "<color=#.*?>.*?</color>", ">.*?<" and "<.*?>" ('.' never crosses a line feed).
    static KrTextMatch MatchColorSpan(std::u16string_view text, int32_t start);
    static KrTextMatch MatchTagContent(std::u16string_view text, int32_t start);
    static KrTextMatch MatchTag(std::u16string_view text, int32_t start);

    static void Reset();
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The number as the format shows it.
    std::string FormatNumber(float value) const;

private:
    void FitTextHeight();
    void EnsureRunnerHost();
    void SyncText16();
    void OnNumberStep(float value, bool finished);
    void ApplyStyleColorOnAwake();

    bool m_IsLocalized = false;
    std::string m_LocalizationKey;
    float m_LetterSpacing = 0;
    bool m_NumberMode = false;
    bool m_UpperText = false;
    std::string m_Format = "{0:#}";
    float m_Duration = 0.5f;
    TweenCompleteEvent m_OnTweenComplete;
    float m_Number = 0;
    bool inited = false;
    KrTweenRunner<KrFloatTween> m_TweenRunner;
    KrFloatTween m_NumberTween;  // its listener is bound once; each count copies it with new ends
    Engine::Ref<KrTextStyle> m_Style;
    Engine::Ref<KrTextColorStyle> m_StyleColor;
    std::function<void()> mtextChangeAction;
    bool fitTextHeightFlag = false;
    bool m_awaked = false;
    bool m_RunnerHosted = false;
    std::u16string m_Text16;
};

}  // namespace Travok::UI::KrGUI
