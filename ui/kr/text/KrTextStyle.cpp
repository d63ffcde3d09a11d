/*
 * Holds the two shared style assets that put font and colour settings on a text, together with
 * their built-in defaults. Applying a style sets its values on the text, while a localisation
 * request records the original font name and size, asks the hook and takes the answer through
 * OnLocalizedFont. The hook, both cached defaults and the resource folder sit in one process-wide
 * Statics object. Reset clears the first three and keeps the folder, and LoadDefault then reads
 * its resource again.
 */
#include "ui/kr/text/KrTextStyle.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/JsonUtility.h"
#include "engine/serial/ObjectFields.h"
#include "ui/kr/effects/TextGradient.h"
#include "ui/kr/text/KrText.h"

#ifndef TRAVOK_KR_RESOURCES
#define TRAVOK_KR_RESOURCES ""
#endif

namespace Travok::UI::KrGUI {

namespace {

struct Statics {
    KrTextStyle::LocalizationProvider fontProvider;
    Engine::Ref<KrTextStyle> defaultStyle;
    Engine::Ref<KrTextColorStyle> defaultColorStyle;
    std::string builtinFolder = TRAVOK_KR_RESOURCES;
};
Statics& S() {
    static Statics s;
    return s;
}

// The stored form of the default font style (its font is the engine's default font).
struct StoredFontStyle {
    int32_t m_FontStyle = 0;
    int32_t m_FontSize = 14;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_FontStyle", m_FontStyle);
        v.Field("m_FontSize", m_FontSize);
    }
};

// The text of a built-in resource: the player's resources folder first, then the toolkit's own copy.
std::string ReadBuiltin(const std::string& path) {
    if (auto asset = Engine::Resources::Load<Engine::TextAsset>(path)) return asset->Text();
    std::ifstream in(S().builtinFolder + "/" + path + ".json", std::ios::binary);
    // A missing file gives an empty string, which both LoadDefault functions report as an error.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string KrBuiltinResourceFolder() { return S().builtinFolder; }
void SetKrBuiltinResourceFolder(std::string folder) {
    // An empty folder restores the build's value. Defaults that are already cached stay in use
    // until Reset, so call this before the first LoadDefault.
    S().builtinFolder = folder.empty() ? std::string(TRAVOK_KR_RESOURCES) : std::move(folder);
}

// ---- KrTextStyle ----

KrTextStyle::LocalizationProvider& KrTextStyle::localizationProvider() { return S().fontProvider; }

void KrTextStyle::Apply(KrText* text) const {
    if (text == nullptr) return;
    text->SetFont(m_Font);
    text->SetFontStyle(m_FontStyle);
    text->SetFontSize(m_FontSize);
}

void KrTextStyle::UpdateLocalizationFont() {
    if (!m_Font) return;
    // Only the first call records, before a localised font can replace m_Font. Later calls
    // therefore still ask with the original name and size from the original number, so 40 gives 34
    // each time rather than 34 and then 30.
    if (!m_Recorded) {
        m_Recorded = true;
        m_FontName = m_Font->Name();
        m_RawFontSize = m_FontSize;
    }
    const LocalizationProvider& provider = S().fontProvider;
    if (!provider) return;
    // The answer may come frames later, when this style may be gone.
    Engine::WeakRef<KrTextStyle> self(Engine::Ref<KrTextStyle>(this));
    provider(m_FontName, [self](Engine::Ref<Engine::Font> font) {
        if (auto style = self.Lock()) style->OnLocalizedFont(std::move(font));
    });
}

void KrTextStyle::OnLocalizedFont(Engine::Ref<Engine::Font> font) {
    if (!font) return;
    m_Font = font;
    if (font->Name().find("NotoSansJapaneseRegular") == std::string::npos) return;
    // Two bands work from the recorded size: 31 becomes max(31, 36) - 6 = 30 and 40 becomes 34,
    // while 15 becomes max(15, 16) - 2 = 14 and 30 becomes 28. Below 15 m_FontSize keeps its
    // value.
    const int32_t r = m_RawFontSize;
    if (r >= 31)
        m_FontSize = std::max(r, 36) - 6;
    else if (r >= 15)
        m_FontSize = std::max(r, 16) - 2;
}

Engine::Ref<KrTextStyle> KrTextStyle::LoadDefault() {
    Statics& s = S();
    // Only a successful load is cached, so after a failure the next call tries again.
    if (s.defaultStyle) return s.defaultStyle;
    const std::string text = ReadBuiltin("FontStyle/DefaultFontStyle");
    if (text.empty()) {
        Engine::Log::Error("The default font style \"FontStyle/DefaultFontStyle\" cannot be read.");
        return {};
    }
    StoredFontStyle stored;
    try {
        Engine::JsonUtility::FromJsonOverwrite(text, stored);
    } catch (const Engine::Exception& e) {
        Engine::Log::Error(std::string("The default font style cannot be read: ") + e.what());
        return {};
    }
    auto style = Engine::MakeObject<KrTextStyle>();
    style->SetName("DefaultFontStyle");
    style->m_Font = Engine::Font::GetDefault();
    // Stored numbers are limited before use, to 0 to 3 for the style cast and to 1 to kMaxSize for
    // the size, so a stored size of 0 becomes 1.
    style->m_FontStyle = static_cast<Engine::FontStyle>(std::clamp(stored.m_FontStyle, 0, 3));
    style->m_FontSize = std::clamp(stored.m_FontSize, 1, Engine::Font::kMaxSize);
    s.defaultStyle = style;
    return style;
}

void KrTextStyle::Reset() {
    Statics& s = S();
    s.fontProvider = nullptr;
    s.defaultStyle = {};
    s.defaultColorStyle = {};
}

// The recorded name, raw size and flag are left out: they are run-time state that serialized data
// does not carry.
void KrTextStyle::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_Font", m_Font);
    v.Field("m_FontStyle", m_FontStyle);
    v.Field("m_FontSize", m_FontSize);
}

// ---- KrTextColorStyle ----

void KrTextColorStyle::ApplySolid(KrText* text) const {
    // A non-empty gradient list wins over m_Color, also for a Solid style. The effect is switched
    // off rather than removed, so a later gradient can enable it again.
    text->SetColor(m_Gradients.empty() ? m_Color : m_Gradients.front());
    if (auto gradient = text->GetComponent<Effects::TextGradient>()) gradient->SetEnabled(false);
}

void KrTextColorStyle::Apply(KrText* text) const {
    if (text == nullptr) return;
    switch (m_ColorType) {
        case ColorType::Solid:
            ApplySolid(text);
            return;
        case ColorType::Gradient: {
            // A gradient needs a top and a bottom colour; with one entry the text takes that
            // colour, with none it takes m_Color. Entries after the second are not used.
            if (m_Gradients.size() < 2) {
                ApplySolid(text);
                return;
            }
            text->SetcolorStyle({});
            auto gradient = text->GetComponent<Effects::TextGradient>();
            if (!gradient) gradient = text->GetSceneObject()->AddComponent<Effects::TextGradient>();
            gradient->SetEnabled(true);
            gradient->TopColor = Engine::Color32(m_Gradients[0]);
            gradient->BottomColor = Engine::Color32(m_Gradients[1]);
            return;
        }
    }
}

Engine::Ref<KrTextColorStyle> KrTextColorStyle::LoadDefault() {
    Statics& s = S();
    if (s.defaultColorStyle) return s.defaultColorStyle;
    const std::string text = ReadBuiltin("FontStyle/DefaultColorStyle");
    if (text.empty()) {
        Engine::Log::Error("The default colour style \"FontStyle/DefaultColorStyle\" cannot be read.");
        return {};
    }
    auto style = Engine::MakeObject<KrTextColorStyle>();
    try {
        // The JSON goes straight into the new object; a parse error drops that object before it
        // can reach the cache.
        Engine::JsonUtility::FromJsonOverwrite(text, *style);
    } catch (const Engine::Exception& e) {
        Engine::Log::Error(std::string("The default colour style cannot be read: ") + e.what());
        return {};
    }
    style->SetName("DefaultColorStyle");
    s.defaultColorStyle = style;
    return style;
}

// Clears the shared state of both classes, so the font hook and the default font style go too.
void KrTextColorStyle::Reset() { KrTextStyle::Reset(); }

void KrTextColorStyle::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_ColorType", m_ColorType);
    v.Field("m_Color", m_Color);
    v.Field("m_Gradients", m_Gradients);
}

ENGINE_PROCESS_RESET_HOOK(&KrTextStyle::Reset);

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrTextStyle, "Travok.UI.KrGUI.KrTextStyle", "Assembly-CSharp")
    .Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrTextColorStyle, "Travok.UI.KrGUI.KrTextColorStyle", "Assembly-CSharp")
    .Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrTextColorStyle::ColorType, "Travok.UI.KrGUI.KrTextColorStyle+ColorType",
                     "Assembly-CSharp")
    .Value("Solid", Travok::UI::KrGUI::KrTextColorStyle::ColorType::Solid)
    .Value("Gradient", Travok::UI::KrGUI::KrTextColorStyle::ColorType::Gradient);
