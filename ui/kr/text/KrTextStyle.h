#pragma once
// Shared text style assets.
//
//   KrTextStyle        font, font style and size; the font can be swapped for the player's language through a
//                      hook the game layer fills (it may answer at once or frames later)
//   KrTextColorStyle   a solid colour or a two-colour gradient (through the TextGradient effect)
//
// Both are engine objects shared by every text that uses them. The built-in defaults are read from the
// resources "FontStyle/DefaultFontStyle" and "FontStyle/DefaultColorStyle" (the player's resources folder,
// else the copies that ship with the toolkit).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/ui/text/Font.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI {

class KrText;

class KrTextStyle : public Engine::Object {
public:
    using FontCallback = std::function<void(Engine::Ref<Engine::Font>)>;
    // (font name, callback): finds the font for the player's language.
    using LocalizationProvider = std::function<void(const std::string& fontName, FontCallback callback)>;

    KrTextStyle() = default;
    KrTextStyle(const KrTextStyle& other) = default;

    Engine::Ref<Engine::Font> font() const noexcept { return m_Font; }
    Engine::FontStyle fontStyle() const noexcept { return m_FontStyle; }
    int32_t fontSize() const noexcept { return m_FontSize; }
    void SetFont(Engine::Ref<Engine::Font> f) { m_Font = std::move(f); }
    void SetFontStyleValue(Engine::FontStyle s) noexcept { m_FontStyle = s; }
    void SetFontSizeValue(int32_t size) noexcept { m_FontSize = size; }
    const std::string& fontName() const noexcept { return m_FontName; }
    int32_t rawFontSize() const noexcept { return m_RawFontSize; }

    // Font, style and size onto the text (nothing for none).
    void Apply(KrText* text) const;
    void UpdateLocalizationFont();

    static LocalizationProvider& localizationProvider();
    // The built-in default style (read once and shared); none when it cannot be read (logged).
    static Engine::Ref<KrTextStyle> LoadDefault();
    static void Reset();

    void VisitFields(Engine::FieldVisitor& v);

private:
    void OnLocalizedFont(Engine::Ref<Engine::Font> font);

    Engine::Ref<Engine::Font> m_Font;
    Engine::FontStyle m_FontStyle = Engine::FontStyle::Normal;
    int32_t m_FontSize = 14;
    std::string m_FontName;
    int32_t m_RawFontSize = 0;
    bool m_Recorded = false;
};

class KrTextColorStyle : public Engine::Object {
public:
    enum class ColorType : int32_t { Solid = 0, Gradient = 1 };

    KrTextColorStyle() = default;
    KrTextColorStyle(const KrTextColorStyle& other) = default;

    ColorType Type() const noexcept { return m_ColorType; }
    Engine::Color Color() const noexcept { return m_Color; }
    const std::vector<Engine::Color>& Gradients() const noexcept { return m_Gradients; }
    void SetType(ColorType t) noexcept { m_ColorType = t; }
    void SetColorValue(Engine::Color c) noexcept { m_Color = c; }
    void SetGradients(std::vector<Engine::Color> g) { m_Gradients = std::move(g); }

    void Apply(KrText* text) const;

    static Engine::Ref<KrTextColorStyle> LoadDefault();
    static void Reset();

    void VisitFields(Engine::FieldVisitor& v);

private:
    void ApplySolid(KrText* text) const;

    ColorType m_ColorType = ColorType::Solid;
    Engine::Color m_Color = Engine::Color(1, 1, 1, 1);
    std::vector<Engine::Color> m_Gradients;
};

// Where the toolkit's own copies of its built-in resources are (set by the build; can be moved for tests).
std::string KrBuiltinResourceFolder();
void SetKrBuiltinResourceFolder(std::string folder);

}  // namespace Travok::UI::KrGUI
