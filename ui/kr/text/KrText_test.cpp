// KrText on a canvas with metric glyphs (size 20: 10 units a character, 20 for wide ones).
#include "ui/kr/text/KrText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Utf16.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "ui/kr/effects/TextGradient.h"
#include "ui/kr/effects/TextSpacing.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::GraphicsTesting::UiScene;

class KrTextTest : public ::testing::Test {
protected:
    // Each call adds a new child, so a test can hold several texts. At 10 units a character the
    // default box of 80 holds eight characters.
    Ref<KrText> MakeText(Engine::Vector2 size = {80, 20}) {
        Ref<KrText> t = scene.Child("Label", {0, 0}, size)->AddComponent<KrText>();
        t->SetFont(Engine::Font::GetDefault());
        t->SetFontSize(20);
        return t;
    }
    std::string Shown(const Ref<KrText>& t) { return t->text(); }
    UiScene scene;
};

TEST_F(KrTextTest, NumberModeCountsTowardsTheNewValue) {
    auto t = MakeText();
    t->SetnumberMode(true);
    int completed = 0;
    t->onTweenComplete().AddListener([&] { ++completed; });
    t->Set(3);
    EXPECT_EQ(Shown(t), "3");  // the first value shows at once, also in number mode
    scene.player.Step(0.1);
    t->Set(10);
    EXPECT_EQ(t->number(), 10.0f);  // already the new value during the count
    std::vector<std::string> shown{Shown(t)};
    for (int i = 0; i < 6; ++i) {
        scene.player.Step(0.1);
        shown.push_back(Shown(t));
    }
    // The values fit five equal steps of (10 - 3) / 5 = 1.4: 4.4, 5.8, 7.2, 8.6 and 10, each
    // rounded. The first step shows before the player moves on, and the text then stays at 10.
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "6", "7", "9", "10", "10", "10"}));
    EXPECT_EQ(completed, 1);
    t->Set(10.0000001f);  // approximately the same: nothing
    scene.player.Step(0.1);
    EXPECT_EQ(completed, 1);
}

TEST_F(KrTextTest, DefaultFormatRoundsHalvesAwayAndHidesZero) {
    struct Row {
        float value;
        const char* shown;
    };
    for (const Row& r : {Row{0, ""}, Row{2.5f, "3"}, Row{-2.5f, "-3"}, Row{1234.4f, "1234"}}) {
        auto t = MakeText();
        // The starting text gives the zero row its meaning: an empty result shows that Set
        // replaced the text, not that nothing had been written.
        t->SetText("x");
        t->Set(r.value);
        EXPECT_EQ(Shown(t), r.shown) << r.value;
    }
}

TEST_F(KrTextTest, WithoutNumberModeTheValueShowsAtOnce) {
    auto t = MakeText();
    t->Set(1);
    t->Set(7);
    EXPECT_EQ(Shown(t), "7");
}

TEST_F(KrTextTest, UpperTextAndTheChangeCallback) {
    auto t = MakeText();
    int calls = 0;
    t->AddTextChangeCallBack([&] { ++calls; });
    t->SetupperText(true);
    t->SetText("ok");
    EXPECT_EQ(Shown(t), "OK");
    EXPECT_EQ(t->text16(), u"OK");
    EXPECT_EQ(calls, 1);
}

TEST_F(KrTextTest, HeightNudgeHappensOncePerObject) {
    auto t = MakeText({80, 20});
    for (const char* s : {"a", "b", "c"}) t->SetText(s);
    // The height grows by 1 once, from 20 to 21; three texts and a disable and enable add nothing
    // more.
    EXPECT_EQ(t->rectTransform()->SizeDelta().y, 21.0f);
    t->SceneObjectPtr()->SetActive(false);
    t->SceneObjectPtr()->SetActive(true);
    EXPECT_EQ(t->rectTransform()->SizeDelta().y, 21.0f);

    // The enable step nudges too, before any text is set.
    EXPECT_EQ(MakeText({80, 30})->rectTransform()->SizeDelta().y, 31.0f);
}

TEST_F(KrTextTest, LocalisedTextComesFromTheHook) {
    KrText::localizationProvider() = [](const std::string& key) { return key == "tip" ? "hello" : ""; };
    auto t = MakeText();
    t->SetIsLocalized(true);
    t->SetLocalizationKey("tip");
    t->SetupperText(true);
    int calls = 0;
    t->AddTextChangeCallBack([&] { ++calls; });
    t->UpdateLocalization();
    EXPECT_EQ(Shown(t), "HELLO");
    EXPECT_EQ(calls, 1);
    t->SetLocalizationKey("missing");  // an empty answer leaves the text
    t->UpdateLocalization();
    EXPECT_EQ(Shown(t), "HELLO");
    t->SetlocalizationText("");
    EXPECT_EQ(Shown(t), "");
    t->SetlocalizationText("");  // empty on empty: nothing, not even the callback
    // The two calls are the first lookup and the first clearing; the missing key and the repeated
    // empty text add none.
    EXPECT_EQ(calls, 2);
}

TEST_F(KrTextTest, LetterSpacingAddsTheSpacingEffectOnlyWhenNeeded) {
    auto t = MakeText();
    t->SetletterSpacing(0);
    EXPECT_FALSE(t->GetComponent<TextSpacing>());
    t->SetletterSpacing(3);
    ASSERT_TRUE(t->GetComponent<TextSpacing>());
    EXPECT_EQ(t->GetComponent<TextSpacing>()->Spacing(), 3.0f);
    t->SetletterSpacing(0);
    // Back at zero the effect stays on the object with zero spacing, unlike the first zero, which
    // did not add one.
    EXPECT_EQ(t->GetComponent<TextSpacing>()->Spacing(), 0.0f);
}

TEST_F(KrTextTest, JapaneseFontSizesFollowTheRawSize) {
    struct Row {
        int32_t raw, localised;
    };
    // Above 30 the expected size is max(raw, 36) - 6, so 37 gives 31; from 15 to 30 it is max(raw,
    // 16) - 2, so 17 gives 15. The rows 14, 15, 30 and 31 stand at the edges of these bands.
    const Row rows[] = {{31, 30}, {37, 31}, {16, 14}, {17, 15}, {14, 14}, {30, 28}, {15, 14}};
    // The hook answers at once for the first half and a frame later for the rest.
    std::vector<KrTextStyle::FontCallback> later;
    bool deferred = false;
    KrTextStyle::localizationProvider() = [&](const std::string& name, KrTextStyle::FontCallback cb) {
        EXPECT_EQ(name, "Metric");
        auto jp = Engine::Font::CreateMetric("NotoSansJapaneseRegular");
        // The stored callback ignores its argument and hands over the font it captured, so the
        // loop below can call it with an empty reference.
        if (deferred)
            later.push_back([cb, jp](Ref<Engine::Font>) { cb(jp); });
        else
            cb(jp);
    };
    for (int pass = 0; pass < 2; ++pass) {
        deferred = pass == 1;
        for (const Row& r : rows) {
            // A style records its font name and size only once, so each row needs a fresh one; a
            // reused style would size every row from the first, 31.
            auto style = Engine::MakeObject<KrTextStyle>();
            style->SetFont(Engine::Font::CreateMetric("Metric"));
            style->SetFontSizeValue(r.raw);
            style->UpdateLocalizationFont();
            if (deferred) {
                EXPECT_EQ(style->fontSize(), r.raw);
                scene.player.Step();
                for (auto& cb : later) cb({});
                later.clear();
            }
            EXPECT_EQ(style->fontSize(), r.localised) << r.raw << (deferred ? " later" : " at once");
            EXPECT_EQ(style->font()->Name(), "NotoSansJapaneseRegular");
            EXPECT_EQ(style->rawFontSize(), r.raw);
        }
    }
    // Another font keeps the size; a missing answer changes nothing.
    KrTextStyle::localizationProvider() = [](const std::string&, KrTextStyle::FontCallback cb) {
        // The empty answer is ignored. The second font is taken, but its name is not the Japanese
        // one, so 40 stays instead of becoming 34. This hook captures nothing and replaces the one
        // above, which refers to local variables.
        cb({});
        cb(Engine::Font::CreateMetric("Latin"));
    };
    auto style = Engine::MakeObject<KrTextStyle>();
    style->SetFont(Engine::Font::CreateMetric("Metric"));
    style->SetFontSizeValue(40);
    style->UpdateLocalizationFont();
    EXPECT_EQ(style->fontSize(), 40);
    EXPECT_EQ(style->font()->Name(), "Latin");
}

TEST_F(KrTextTest, ColourStyles) {
    auto t = MakeText();
    auto oneColour = Engine::MakeObject<KrTextColorStyle>();
    oneColour->SetType(KrTextColorStyle::ColorType::Gradient);
    // One colour is too few for a gradient, so the style takes the solid path: the text gets that
    // colour and no effect is added.
    oneColour->SetGradients({Engine::Color(1, 0, 0, 1)});
    t->SetcolorStyle(oneColour);
    EXPECT_EQ(t->color(), Engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(t->GetComponent<Effects::TextGradient>());

    auto gradient = Engine::MakeObject<KrTextColorStyle>();
    gradient->SetType(KrTextColorStyle::ColorType::Gradient);
    gradient->SetGradients({Engine::Color(1, 0, 0, 1), Engine::Color(0, 0, 1, 1)});
    t->SetcolorStyle(gradient);
    auto effect = t->GetComponent<Effects::TextGradient>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->TopColor, Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(effect->BottomColor, Engine::Color32(0, 0, 255, 255));
    EXPECT_FALSE(t->colorStyle());  // a gradient clears the text's own style

    // With no gradient list the style uses its single colour, and the effect added above stays on
    // the text but disabled.
    auto solid = Engine::MakeObject<KrTextColorStyle>();
    solid->SetColorValue(Engine::Color(0, 1, 0, 1));
    t->SetcolorStyle(solid);
    EXPECT_EQ(t->color(), Engine::Color(0, 1, 0, 1));
    EXPECT_FALSE(effect->Enabled());
}

TEST_F(KrTextTest, TheShippedDefaultStylesLoad) {
    auto t = MakeText();
    t->LoadDefautStyle();
    t->LoadDefautColorStyle();
    // LoadDefault returns nothing when its resource cannot be read, so these checks stop the test
    // before the styles are dereferenced.
    ASSERT_TRUE(t->style());
    ASSERT_TRUE(t->colorStyle());
    EXPECT_EQ(t->style(), KrTextStyle::LoadDefault());  // shared
    EXPECT_EQ(t->fontSize(), t->style()->fontSize());
    EXPECT_EQ(t->colorStyle()->Color(), Engine::Color(1, 1, 1, 1));
}

TEST(KrTextMatchTest, LazyFirstMatchesOfThePatterns) {
    struct Row {
        std::u16string text;
        int32_t start;
        bool success;
        int32_t index, length;
    };
    // Lengths include both tags: in the first row 12 for the opening tag, 2 for the content and 8
    // for the closing tag make 22. The second row is 12 + 1 + 12 + 1 + 8 = 34. Starting at 1 skips
    // the first span of 21, so the next is found at 21.
    const Row spans[] = {
        {u"ab<color=#f00>cd</color>ef", 0, true, 2, 22},
        {u"<color=#f00>a<color=#0f0>b</color>c</color>", 0, true, 0, 34},  // ends at the first closing tag
        {u"<color=#f00>abc", 0, false, 0, 0},                            // unclosed: plain text
        {u"<color=#f00>a\nb</color>", 0, false, 0, 0},                   // never across a line feed
        {u"<color=#f00>a</color><color=#0f0>b</color>", 1, true, 21, 21},
        {u"<color=#>x</color>", 0, true, 0, 18},
    };
    for (const Row& r : spans) {
        const KrTextMatch m = KrText::MatchColorSpan(r.text, r.start);
        EXPECT_EQ(m.Success, r.success) << Engine::Utf16::ToUtf8(r.text);
        if (r.success) {
            EXPECT_EQ(m.Index, r.index) << Engine::Utf16::ToUtf8(r.text);
            EXPECT_EQ(m.Length, r.length) << Engine::Utf16::ToUtf8(r.text);
        }
    }
    const KrTextMatch content = KrText::MatchTagContent(u"<color=#f00>cd</color>", 0);
    // The content match takes in the bracket on each side: it starts on the one that ends the
    // opening tag, and the two letters and the next bracket make 4.
    EXPECT_EQ(content.Index, 11);
    EXPECT_EQ(content.Length, 4);
    const KrTextMatch tag = KrText::MatchTag(u"x<b>y", 0);
    EXPECT_EQ(tag.Index, 1);
    EXPECT_EQ(tag.Length, 3);
    // The answer is -1 before the match or without one, 0 inside it and 1 after it. For index 2
    // and length 4, position 4 is inside while 5, which is 2 + 4 - 1, already counts as after.
    EXPECT_EQ(KrText::InMatch({}, 3), -1);
    EXPECT_EQ(KrText::InMatch({true, 2, 4}, 1), -1);
    EXPECT_EQ(KrText::InMatch({true, 2, 4}, 2), 0);
    EXPECT_EQ(KrText::InMatch({true, 2, 4}, 4), 0);
    EXPECT_EQ(KrText::InMatch({true, 2, 4}, 5), 1);
    EXPECT_TRUE(KrText::IsChar(u'q'));
    EXPECT_FALSE(KrText::IsChar(u'1'));
}

TEST_F(KrTextTest, EllipsisFittingGivesExactTexts) {
    struct Row {
        const char16_t* text;
        float maxLenght, lineWidth;
        const char16_t* ellipsis;
        const char16_t* want;
    };
    // In the first row five letters and three dots fill 80 exactly. Tags take no width, so the
    // fourth row also shows eight characters, with its closing tag kept before the marker. The
    // marker needs room as well: abcxyz is 60 wide, below 75, but 60 + 30 passes it, so the result
    // is abcx... at 70. With lines of 40, abc- and d... fill one line each.
    const Row rows[] = {
        {u"abcdefghij", 80, -1, u"", u"abcde..."},
        {u"abcd", 80, -1, u"", u"abcd"},
        {u"abcdefghij", 70, -1, u"~", u"abcdef~"},
        {u"ab<color=#ff0000>cdefgh</color>ij", 80, -1, u"", u"ab<color=#ff0000>cde</color>..."},
        {u"<color=#ff0000>ab</color>cd", 200, -1, u"", u"<color=#ff0000>ab</color>cd"},
        {u"abc...", 75, -1, u"", u"abc..."},   // a trailing marker is kept, not marked again
        {u"abcxyz", 75, -1, u"", u"abcx..."},
        {u"abcdefghij", 80, 40, u"", u"abc-d..."},  // two lines of 40: a hyphen where the first one breaks
        {u"a\U0001F600b", 55, -1, u"", u"a\U0001F600..."},  // a pair is one character
    };
    for (const Row& r : rows) {
        // The box is wider than every limit in the rows, so maxLenght decides where the text is
        // cut.
        auto t = MakeText({300, 20});
        t->SetText(std::u16string_view(r.text));
        KrText::RefreshTextWithEllipsisWithLineInfo(t.Get(), r.ellipsis, r.maxLenght, r.lineWidth);
        EXPECT_EQ(Engine::Utf16::ToUtf8(t->text16()), Engine::Utf16::ToUtf8(r.want)) << Engine::Utf16::ToUtf8(r.text);
    }
    // The rectangle's width is the limit without one.
    auto t = MakeText({80, 20});
    t->SetText("abcdefghij");
    KrText::RefreshTextWithEllipsis(t.Get(), u"");
    EXPECT_EQ(Shown(t), "abcde...");

    // The capture must start before the two calls. An empty text and a null one give the same
    // warning, and filtering by message keeps other log entries out of the count.
    Engine::LogCapture log;
    auto empty = MakeText();
    KrText::RefreshTextWithEllipsisWithLineInfo(empty.Get(), u"", 10, -1);
    KrText::RefreshTextWithEllipsisWithLineInfo(nullptr, u"", 10, -1);
    int warnings = 0;
    for (const auto& e : log.Entries())
        if (e.message == "KrText.RefreshTextWithEllipsisWithLineInfo: t is null or text is empty.") ++warnings;
    EXPECT_EQ(warnings, 2);
}

TEST_F(KrTextTest, SetTextWithEllipsisCutsWhatDoesNotShow) {
    auto t = MakeText({100, 20});
    KrText::SetTextWithEllipsis(t.Get(), u"abcdefghijklmnopqrst");
    // Nine letters and the single ellipsis character make ten at 10 units, the full 100.
    EXPECT_EQ(t->text16(), u"abcdefghi\u2026");
    KrText::SetTextWithEllipsis(t.Get(), u"abc");
    EXPECT_EQ(t->text16(), u"abc");
}

}  // namespace

namespace {

TEST_F(KrTextTest, LineBreakHelpersFollowTheGeneratedLines) {
    auto t = MakeText({100, 60});
    EXPECT_EQ(t->GetInsertBreakLineStr(u"abcdefghijklmno", u'-'), u"abcdefghij\nklmno");
    t->SetText("abcdefghijklmno");
    scene.Update();
    KrText::RefreshTextBreakLine(t.Get(), u"abcdefghijklmno");
    // Ten characters fill the width of 100, so the line breaks after j and the hyphen goes there.
    EXPECT_EQ(Shown(t), "abcdefghij-klmno");
    auto one = MakeText({100, 60});
    one->SetText("abc");
    scene.Update();
    KrText::RefreshTextBreakLine(one.Get(), u"abc");  // a single line: nothing
    EXPECT_EQ(Shown(one), "abc");
}

TEST_F(KrTextTest, BestFitHeightSwitchesWithTheRectangle) {
    auto small = MakeText({100, 20});
    // Fifteen characters are 150 wide and wrap into two lines at 100, too high for a box of 20 but
    // not for one of 200.
    small->SetText("abcdefghijklmno");
    KrText::RefreshTextHeightBestFit(small.Get());
    EXPECT_TRUE(small->resizeTextForBestFit());
    EXPECT_EQ(small->verticalOverflow(), Engine::VerticalWrapMode::Truncate);
    auto tall = MakeText({100, 200});
    tall->SetText("abcdefghijklmno");
    KrText::RefreshTextHeightBestFit(tall.Get());
    EXPECT_FALSE(tall->resizeTextForBestFit());
    EXPECT_EQ(tall->verticalOverflow(), Engine::VerticalWrapMode::Overflow);
    EXPECT_EQ(tall->horizontalOverflow(), Engine::HorizontalWrapMode::Wrap);
}

TEST_F(KrTextTest, SharedFontMaterialStandsInForTextsWithoutOne) {
    auto t = MakeText();
    // Read before the shared material is set, because after that material() returns the shared one
    // for this text.
    const auto engineDefault = t->material();
    auto shared = Engine::MakeObject<Engine::UIMaterial>("FontMat");
    KrText::FontMat() = shared;
    EXPECT_EQ(t->material(), shared);
    auto own = Engine::MakeObject<Engine::UIMaterial>("Own");
    t->SetMaterial(own);
    EXPECT_EQ(t->material(), own);
    // The shared material is static, so it would stay set for later tests; clearing it also lets
    // the text fall back to the engine's default.
    KrText::FontMat() = {};
    t->SetMaterial({});
    EXPECT_EQ(t->material(), engineDefault);
}

}  // namespace
