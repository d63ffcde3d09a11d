/*
 * Checks Font and TextGenerator in two settings. The metric font comes first: its advances and
 * boxes are plain fractions of the size, so exact numbers can be expected. The tests on the
 * RealFont fixture then use the built-in font files, whose outlines allow mostly comparisons.
 * Several tests follow one path: a glyph request fills the atlas, its coordinates are scaled by
 * the texture size, and the texels found there must hold ink. Atlas growth changes that size, so
 * coordinates and size have to be read after the last request that could grow it.
 */
#include "engine/ui/text/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"
#include "engine/ui/text/TextGenerator.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// The launcher's Japanese and Simplified Chinese texts (its tables and dialog messages), which the default
// font must be able to draw.
const char* const kLauncherTexts[] = {
    "版控地址不存在\n是否重试？",
    "版控信息请求异常, 代码E1001\n是否重试？",
    "cdn地址不存在\n是否重试？",
    "版本信息请求异常,代码E1002\n是否重试？",
    "提示",
    "不存在的版本号 local:{0} remote:{1}",
    "发现新版本 {0}\n请点击前往更新",
    "发现更新资源\n您是否要前去更新？",
    "远程版本信息解析异常\n是否重试？",
    "版本列表更新失败, 代码E1006\n是否重试?",
    "Wi-Fi",
    "移动网络",
    "发现有新的资源包\n当前网络为{0}\n是否下载{1}大小的更新？",
    "v {0}",
    "正在检查版本信息",
    "正在检查Selmarch通行证",
    "欢迎来到Selmarch",
    "下载速度: {0}/秒 [{1}]",
    "您的网络不稳定\n请检查网络",
    "确定",
    "取消",
    "您当前使用的是{0}，继续更新会产生流量({1})，是否继续？",
    "SDK初始化失败，请退出游戏尝试重新启动",
    "SDK登录失败\n 错误码({0})",
    "正在解压，该过程不会消耗流量。[{0}]",
    "バージョン管理アドレスが存在しません\nリトライしますか？",
    "バージョン管理情報エラーです。コードE1001\nリトライしますか？",
    "CDNアドレスが存在しません\nリトライしますか？",
    "バージョン情報エラーです。コードE1002\nリトライしますか？",
    "ヒント",
    "存在しないバージョンです local:{0} remote:{1}",
    "新バージョン {0}が見つかりました\nタップして更新する",
    "更新データが見つかりました\n更新しますか？",
    "リモートバージョン情報解析エラー\nリトライしますか？",
    "バージョンリスト更新失敗。コードE1006\nリトライしますか？",
    "Wi-Fi",
    "モバイルネットワーク",
    "新しいデータパックが見つかりました\n 現在のネットワークは{0}です\n サイズ{1}の更新をダウンロードしますか？",
    "v {0}",
    "更新チェック",
    "Checking your Pass to Tessarine",
    "Welcome to Tessarine!",
    "ダウンロード速度：{0}/秒 [{1}]",
    "ネットワークの状態が不安定です。\nネットワークを確認してください",
    "確認",
    "取消",
    "現在のネットワークは{0}です\n サイズ{1}の更新をダウンロードしますか？",
    "SDKの初期化に失敗しました。ゲームからログアウトして再起動してください",
    "SDKログイン失敗\n エラーコード({0})",
    "Unzipping in progress, this process will not consume any data.[{0}]",
    "资源加载完毕后，不要使用这个方法: title {0}, content {1}",
    "OneBtnTipsUI已被打开: title {0}, content {1}",
    "TwoBtnTipsUI已被打开: title {0}, content {1}",
    "未找到多语言:key=",
};

// At size 20 a Latin letter or a space advances half the size, 10, and a CJK character the full
// size, 20. The box runs from -0.2 to 0.8 of the size, which gives -4 and 16.
TEST(MetricFont, FollowsTheSizeRules) {
    Ref<Font> f = Font::CreateMetric();
    CharacterInfo a, wide, space;
    ASSERT_TRUE(f->GetCharacterInfo('a', a, 20));
    ASSERT_TRUE(f->GetCharacterInfo(U'资', wide, 20));
    ASSERT_TRUE(f->GetCharacterInfo(' ', space, 20));
    EXPECT_FLOAT_EQ(a.advance, 10);
    EXPECT_FLOAT_EQ(wide.advance, 20);
    EXPECT_FLOAT_EQ(space.advance, 10);
    // a solid box from the descent to the ascent; spaces have none
    EXPECT_FLOAT_EQ(a.minY, -4);
    EXPECT_FLOAT_EQ(a.maxY, 16);
    EXPECT_FLOAT_EQ(a.GlyphWidth(), 10);
    EXPECT_FLOAT_EQ(space.GlyphWidth(), 0);
    EXPECT_FLOAT_EQ(f->LineHeight(20), 20);
    EXPECT_FLOAT_EQ(f->Ascent(20), 16);
    // Size 0 yields no glyph at all, so the call reports false.
    EXPECT_FALSE(f->GetCharacterInfo('a', a, 0));
    // The advance is given as a fraction of the size: 0.8 x 20 = 16.
    f->SetMetricAdvance('W', 0.8f);
    CharacterInfo w;
    ASSERT_TRUE(f->GetCharacterInfo('W', w, 20));
    EXPECT_FLOAT_EQ(w.advance, 16);
}

TEST(MetricFont, GlyphCoordinatesPointAtSolidTexelsAndTheOriginStaysClear) {
    Ref<Font> f = Font::CreateMetric();
    CharacterInfo a;
    ASSERT_TRUE(f->GetCharacterInfo('a', a, 20));
    // Read after the glyph request, so that coordinates and size belong to the same atlas.
    const Vector2Int size = f->TextureSize();
    const int32_t x = static_cast<int32_t>(a.uvBottomLeft.x * static_cast<float>(size.x));
    const int32_t y = static_cast<int32_t>(a.uvBottomLeft.y * static_cast<float>(size.y));
    EXPECT_EQ(f->AtlasAlpha(x, y), 255);
    // Texel (0, 0) has to stay empty even with a glyph in the atlas; the atlas data and the
    // texture are both checked.
    EXPECT_EQ(f->AtlasAlpha(0, 0), 0);
    EXPECT_EQ(f->Texture()->GetPixel32(0, 0).a, 0);
}

// Members are built in order of declaration, so the player exists before the default font is
// fetched and outlives the reference to it.
class RealFont : public ::testing::Test {
protected:
    Testing::TestPlayer player;
    Ref<Font> font = Font::GetDefault();
};

TEST_F(RealFont, DefaultIsDejaVuWithTheChineseFallback) {
    // Without the font files the remaining expectations mean nothing, so the test stops here and
    // prints the folder searched.
    ASSERT_FALSE(font->IsMetric()) << "the built-in font files were not found in " << Font::BuiltinFolder();
    EXPECT_EQ(font->Name(), "DejaVuSans");
    ASSERT_EQ(font->Fallbacks().size(), 1u);
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_TRUE(font->HasCharacter(U'资'));
    // The metric font has a line height equal to the size; the real one must exceed it.
    EXPECT_GT(font->LineHeight(20), 20);
    EXPECT_GT(font->Ascent(20), 14);
}

TEST_F(RealFont, EveryCharacterOfTheLauncherTextsHasAGlyph) {
    for (const char* text : kLauncherTexts) {
        const std::string s = text;
        for (size_t pos = 0; pos < s.size();) {
            // Decode moves pos past the character it read, which is why the loop has no step of
            // its own.
            const char32_t c = Utf8::Decode(s, pos);
            if (c == '\n') continue;
            EXPECT_TRUE(font->HasCharacter(c)) << "U+" << std::hex << static_cast<uint32_t>(c) << " in " << text;
            // GetCharacterInfo also succeeds for a character that no font has, so its result alone
            // proves nothing and the missing flag is needed.
            CharacterInfo info;
            ASSERT_TRUE(font->GetCharacterInfo(c, info, 24));
            EXPECT_FALSE(info.missing) << text;
        }
    }
}

TEST_F(RealFont, AMissingCharacterDrawsTheMissingGlyphAndKeepsItsIndex) {
    const char32_t missing = 0x10FFFD;  // private use, in no font
    ASSERT_FALSE(font->HasCharacter(missing));
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(missing, info, 20));
    EXPECT_TRUE(info.missing);
    EXPECT_GT(info.advance, 0);
    TextGenerator gen;
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 20;
    s.generationExtents = {500, 100};
    // The four escaped bytes are U+10FFFD in UTF-8. The literal is split because the b would
    // otherwise be read as another hex digit of the last escape.
    ASSERT_TRUE(gen.Populate("a\xF4\x8F\xBF\xBD" "b", s));
    // In UTF-16 the text has four units, a, two surrogates and b, and the generator counts one
    // entry more.
    EXPECT_EQ(gen.characterCount(), 5);
    // Three glyphs of four vertices each: the low surrogate adds none, and the missing glyph is
    // drawn like any other.
    EXPECT_EQ(gen.vertexCount(), 12);
    EXPECT_GT(gen.characters()[1].charWidth, 0);
}

TEST_F(RealFont, BoldIsSynthesisedWider) {
    CharacterInfo normal, bold, italic;
    ASSERT_TRUE(font->GetCharacterInfo('m', normal, 30));
    ASSERT_TRUE(font->GetCharacterInfo('m', bold, 30, FontStyle::Bold));
    ASSERT_TRUE(font->GetCharacterInfo('m', italic, 30, FontStyle::Italic));
    EXPECT_GT(bold.advance, normal.advance);
    EXPECT_GT(bold.GlyphWidth(), normal.GlyphWidth());
    EXPECT_GT(italic.GlyphWidth(), normal.GlyphWidth());  // slanted
}

TEST_F(RealFont, AtlasGrowsByDoublingAndTellsTheTexts) {
    // A font of its own starts with a fresh atlas, and its growth leaves the default font alone.
    Ref<Font> own = Font::LoadFromFile(Font::BuiltinFolder() + "/" + Font::kFallbackFontFile);
    int told = 0;
    // The event is shared by all fonts, so rebuilds of others are filtered out.
    const Delegate<void(Ref<Font>)> handler([&](Ref<Font> f) {
        if (f == own) ++told;
    });
    Font::textureRebuilt().Add(handler);
    const Vector2Int before = own->TextureSize();
    std::u16string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 600; ++c) many.push_back(c);
    own->RequestCharactersInTexture(many, 40);
    EXPECT_GE(own->TextureSize().x, before.x * 2);
    EXPECT_EQ(own->TextureSize().x % before.x, 0);
    EXPECT_GE(told, 1);
    // One notification for each rebuild, no more and no fewer.
    EXPECT_EQ(own->RebuildCount(), told);
    EXPECT_EQ(own->AtlasAlpha(0, 0), 0);
    // coordinates read after the growth are those of the grown atlas: the glyph's texels hold ink
    CharacterInfo info;
    ASSERT_TRUE(own->GetCharacterInfo(0x4E00, info, 40));
    int ink = 0;
    const Vector2Int size = own->TextureSize();
    for (int32_t y = static_cast<int32_t>(info.uvBottomLeft.y * size.y); y < info.uvTopRight.y * size.y; ++y)
        for (int32_t x = static_cast<int32_t>(info.uvBottomLeft.x * size.x); x < info.uvTopRight.x * size.x; ++x)
            ink += own->AtlasAlpha(x, y) > 0;
    EXPECT_GT(ink, 0);
    Font::textureRebuilt().Remove(handler);
}

TEST_F(RealFont, ATextThatGrowsTheAtlasGetsCoordinatesOfTheGrownAtlas) {
    Ref<Font> own = Font::LoadFromFile(Font::BuiltinFolder() + "/" + Font::kFallbackFontFile);
    std::string text;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) Utf8::Append(text, c);
    TextGenerator gen;
    TextGenerationSettings s;
    s.font = own;
    s.fontSize = 40;
    s.generationExtents = {4000, 4000};
    ASSERT_TRUE(gen.Populate(text, s));
    // If the atlas had not grown during Populate, the samples below would show nothing about stale
    // coordinates.
    ASSERT_GE(own->RebuildCount(), 1);
    ASSERT_EQ(gen.vertexCount(), 1200);
    const Vector2Int size = own->TextureSize();
    for (int q = 0; q < 300; q += 37) {
        // the centre of every glyph's coordinates is ink in the atlas as it is now
        const UIVertex& tl = gen.verts()[static_cast<size_t>(q) * 4];
        // Vertex 0 of a quad is its top left corner and vertex 2 its bottom right.
        const UIVertex& br = gen.verts()[static_cast<size_t>(q) * 4 + 2];
        int ink = 0;
        for (float fy = 0.2f; fy < 0.85f; fy += 0.1f)
            for (float fx = 0.2f; fx < 0.85f; fx += 0.1f) {
                // v rises from the bottom edge, hence the start at br. Both factors run from 0.2
                // to 0.8, giving 49 samples per glyph.
                const float u = tl.uv0.x + (br.uv0.x - tl.uv0.x) * fx, v = br.uv0.y + (tl.uv0.y - br.uv0.y) * fy;
                ink += own->AtlasAlpha(static_cast<int32_t>(u * size.x), static_cast<int32_t>(v * size.y)) > 0;
            }
        EXPECT_GT(ink, 3) << "glyph " << q;
    }
}

TEST_F(RealFont, RefusedBytesNameTheAssetAndFreeTypesError) {
    const std::vector<uint8_t> junk(200, 0x5A);
    try {
        Font::CreateFromBytes("broken", junk);
        FAIL() << "junk was accepted";
    } catch (const FormatException& e) {
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Font 'broken' cannot be read: FreeType error ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("("), std::string::npos);
    }
    EXPECT_THROW(Font::CreateFromBytes("empty", {}), FormatException);
}

TEST_F(RealFont, LatinAndCjkLayOutWithPreferredSizesWrapAndBestFit) {
    TextGenerator gen;
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 20;
    s.pivot = {0, 0};
    s.generationExtents = {1000, 1000};
    const float hello = gen.GetPreferredWidth("Hello", s);
    float sum = 0;
    for (char c : std::string("Hello")) {
        CharacterInfo info;
        font->GetCharacterInfo(static_cast<char32_t>(c), info, 20);
        sum += info.advance;
    }
    // The preferred width is the plain sum of the advances, with no kerning or rounding added.
    EXPECT_FLOAT_EQ(hello, sum);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("Hello", s), font->LineHeight(20));

    // wrap: two words that do not fit side by side
    s.generationExtents = {gen.GetPreferredWidth("Hello", s) + 5, 1000};
    ASSERT_TRUE(gen.Populate("Hello Hello", s));
    // The width holds one word plus 5, too little for a space and a second word. The space stays
    // on the first line as index 5, so the second line starts at 6.
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 6);

    // CJK wraps between characters
    const float cjk = gen.GetPreferredWidth("正在检查版本信息", s);
    s.generationExtents = {cjk / 2 + 1, 1000};
    ASSERT_TRUE(gen.Populate("正在检查版本信息", s));
    // Eight characters at half their total width, plus 1 to spare, break four and four.
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 4);

    // best fit: the largest size at which the text fits one line of the width
    s.generationExtents = {cjk, font->LineHeight(20) + 1};
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 5;
    s.resizeTextMaxSize = 60;
    ASSERT_TRUE(gen.Populate("正在检查版本信息", s));
    // The width was measured at size 20 and the height allows a single line, so any larger size
    // would wrap or be too tall.
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 20);
}

}  // namespace
}  // namespace Engine
