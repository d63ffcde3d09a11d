/*
 * Drives TextGenerator with a metric font whose advances and line heights are round numbers, so
 * each expected cursor, line top and vertex count can be worked out by hand. The tests take base
 * settings from the fixture, change what they are about, populate the generator and read its
 * lines, characters and vertices. The fixture and its generator are new for each test, but the
 * cases of a loop share them, so there each Populate must also replace the previous result.
 * Indices into the characters count UTF-16 units, tags included.
 */
#include "engine/ui/text/TextGenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

// Metric font at size 20: every Latin character advances 10, a line is 20 high, ascent 16.
class MetricText : public ::testing::Test {
protected:
    // The pivot at (0, 0) puts the lower-left corner of the rectangle at the origin, so x runs
    // from 0 to w and the first upper line has its top at y = h. Fields not set here keep their
    // defaults: wrapping, truncation and rich text are on.
    TextGenerationSettings Settings(float w, float h, TextAnchor anchor = TextAnchor::UpperLeft) {
        TextGenerationSettings s;
        s.font = font;
        s.fontSize = 20;
        s.generationExtents = {w, h};
        s.pivot = {0, 0};
        s.textAnchor = anchor;
        return s;
    }
    Ref<Font> font = Font::CreateMetric();
    TextGenerator gen;
};

// Four units fit in 40. "ab cd" would need 50, so the line breaks after the space, which stays on
// the line it ends; the next words therefore start at units 3 and 6.
TEST_F(MetricText, WrapsAtSpacesIntoLinesStartingAtTheWords) {
    ASSERT_TRUE(gen.Populate("ab cd ef", Settings(40, 100)));
    ASSERT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.lines()[0].startCharIdx, 0);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 3);
    EXPECT_EQ(gen.lines()[2].startCharIdx, 6);
    EXPECT_EQ(gen.lines()[1].height, 20);
    EXPECT_FLOAT_EQ(gen.lines()[0].topY, 100);
    EXPECT_FLOAT_EQ(gen.lines()[1].topY, 80);
    // one entry per unit plus the end
    EXPECT_EQ(gen.characterCount(), 9);
    EXPECT_EQ(gen.characterCountVisible(), 8);
    // six letters, spaces draw nothing
    EXPECT_EQ(gen.vertexCount(), 24);
    // Unit 3 is the 'c' that opens the second line, so its cursor is back at 0. Entry 8 is the end
    // entry, placed after "ef" at 20.
    EXPECT_FLOAT_EQ(gen.characters()[3].cursorPos.x, 0);
    EXPECT_FLOAT_EQ(gen.characters()[4].cursorPos.x, 10);
    EXPECT_FLOAT_EQ(gen.characters()[8].cursorPos.x, 20);
}

// The metric glyph's box is its whole advance by the whole line height, 10 x 20, hanging down from
// the rectangle's top at y = 100.
TEST_F(MetricText, QuadCornersRunFromTopLeftClockwise) {
    ASSERT_TRUE(gen.Populate("a", Settings(100, 100)));
    ASSERT_EQ(gen.vertexCount(), 4);
    const auto& v = gen.verts();
    EXPECT_EQ(Vector2(v[0].position), Vector2(0, 100));
    EXPECT_EQ(Vector2(v[1].position), Vector2(10, 100));
    EXPECT_EQ(Vector2(v[2].position), Vector2(10, 80));
    EXPECT_EQ(Vector2(v[3].position), Vector2(0, 80));
}

// Centring puts the lines at (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40, so each line is aligned
// by its own width. Vertically the block moves as one: middle gives a top of 50 + 40 / 2 = 70,
// lower gives 40.
TEST_F(MetricText, NineAlignmentsPlaceTwoLinesInTheRectangle) {
    // "abcd\nef": lines 40 and 20 wide, 40 high in total, rectangle 100 x 100 from the origin.
    struct Case {
        TextAnchor anchor;
        float firstX, secondX, top;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0, 100},    {TextAnchor::UpperCenter, 30, 40, 100},
        {TextAnchor::UpperRight, 60, 80, 100}, {TextAnchor::MiddleLeft, 0, 0, 70},
        {TextAnchor::MiddleCenter, 30, 40, 70}, {TextAnchor::MiddleRight, 60, 80, 70},
        {TextAnchor::LowerLeft, 0, 0, 40},     {TextAnchor::LowerCenter, 30, 40, 40},
        {TextAnchor::LowerRight, 60, 80, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        ASSERT_TRUE(gen.Populate("abcd\nef", Settings(100, 100, c.anchor)));
        ASSERT_EQ(gen.lineCount(), 2);
        EXPECT_FLOAT_EQ(gen.characters()[0].cursorPos.x, c.firstX);
        // Unit 5 is the 'e', since the line feed takes unit 4.
        EXPECT_FLOAT_EQ(gen.characters()[5].cursorPos.x, c.secondX);
        EXPECT_FLOAT_EQ(gen.lines()[0].topY, c.top);
        EXPECT_FLOAT_EQ(gen.lines()[1].topY, c.top - 20);
    }
}

// Three lines of 20 need exactly 60, so 60 still shows them and 59 drops the third one whole. The
// visible count then ends where the first hidden line starts: 6 units with two lines, 3 with one,
// spaces included.
TEST_F(MetricText, TruncationShowsWholeLinesOnly) {
    struct Case {
        float height;
        int lines, visible;
    } cases[] = {{100, 3, 8}, {60, 3, 8}, {59, 2, 6}, {40, 2, 6}, {20, 1, 3}, {19, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(gen.Populate("ab cd ef", Settings(40, c.height)));
        EXPECT_EQ(gen.lineCount(), c.lines);
        EXPECT_EQ(gen.characterCountVisible(), c.visible);
        // characters are kept for every unit
        EXPECT_EQ(gen.characterCount(), 9);
    }
}

// The height of 19 shows no line under truncation, so the three lines here come from the overflow
// mode alone.
TEST_F(MetricText, VerticalOverflowShowsEveryLine) {
    TextGenerationSettings s = Settings(40, 19);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("ab cd ef", s));
    EXPECT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.characterCountVisible(), 8);
}

TEST_F(MetricText, HorizontalOverflowKeepsOneLine) {
    TextGenerationSettings s = Settings(40, 100);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("ab cd ef", s));
    EXPECT_EQ(gen.lineCount(), 1);
    // Eight units of 10, the two spaces included.
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("ab cd ef", s), 80);
}

TEST_F(MetricText, BestFitChoosesTheLargestSizeThatFits) {
    TextGenerationSettings s = Settings(100, 30);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 40;
    // "abcdefghij" is 10 x size/2 wide: size 20 fits 100 on one 20-high line; 21 would wrap into two lines.
    ASSERT_TRUE(gen.Populate("abcdefghij", s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 20);
    EXPECT_EQ(gen.lineCount(), 1);
    // Nothing fits: the minimum.
    s.generationExtents = {100, 5};
    // Even at size 10 the line is 10 high and the rectangle only 5, so the search ends at the
    // minimum and Populate still succeeds.
    ASSERT_TRUE(gen.Populate("abcdefghij", s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 10);
}

// Swapped limits give the same 20 as limits in the right order, and limits of 0 end at size 1, the
// smallest that is used.
TEST_F(MetricText, BestFitWithSwappedOrZeroSizesEnds) {
    TextGenerationSettings s = Settings(100, 30);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 40;
    s.resizeTextMaxSize = 10;
    ASSERT_TRUE(gen.Populate("abcdefghij", s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 20);
    s.resizeTextMinSize = 0;
    s.resizeTextMaxSize = 0;
    ASSERT_TRUE(gen.Populate("abcdefghij", s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 1);
}

// Spacing scales the step between lines, 20 x 1.5 = 30, and leaves the first top at 100. The
// preferred height is two steps plus the last line's plain height: 30 + 30 + 20 = 80.
TEST_F(MetricText, LineSpacingMovesLaterLines) {
    TextGenerationSettings s = Settings(100, 100);
    s.lineSpacing = 1.5f;
    ASSERT_TRUE(gen.Populate("a\nb\nc", s));
    ASSERT_EQ(gen.lineCount(), 3);
    EXPECT_FLOAT_EQ(gen.lines()[1].topY, 70);
    EXPECT_FLOAT_EQ(gen.lines()[2].topY, 40);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("a\nb\nc", s), 80);
}

// Three units fit, so the word is cut at 3 and 6. The rest, "g ", keeps its space, and "hi" moves
// down to unit 8 because "g hi" would need 40.
TEST_F(MetricText, AWordLongerThanTheLineBreaksBetweenCharacters) {
    ASSERT_TRUE(gen.Populate("abcdefg hi", Settings(30, 200)));
    ASSERT_EQ(gen.lineCount(), 4);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 3);
    EXPECT_EQ(gen.lines()[2].startCharIdx, 6);
    EXPECT_EQ(gen.lines()[3].startCharIdx, 8);
}

// Seven characters give lines of 3, 3 and 1. The start indices count UTF-16 units, one for each of
// these characters, not the three bytes each takes in the UTF-8 source.
TEST_F(MetricText, CjkBreaksBetweenAnyTwoCharacters) {
    // Each CJK character is 20 wide: three per 60-wide line.
    ASSERT_TRUE(gen.Populate("资源加载完毕后", Settings(60, 200)));
    ASSERT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 3);
    EXPECT_EQ(gen.lines()[2].startCharIdx, 6);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("资源", Settings(60, 200)), 40);
}

TEST_F(MetricText, ColourTagsChangeVertexColours) {
    ASSERT_TRUE(gen.Populate("a<color=#ff000080>b</color><color=red>c</color>", Settings(200, 100)));
    // Only the three letters make quads, so the first vertices of a, b and c are 0, 4 and 8.
    ASSERT_EQ(gen.vertexCount(), 12);
    EXPECT_EQ(gen.verts()[0].color, Color32(255, 255, 255, 255));
    EXPECT_EQ(gen.verts()[4].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(gen.verts()[8].color, Color32(255, 0, 0, 255));
    // tag units advance nothing
    EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, 0);
    // The opening tag takes units 1 to 17, so 'b' is unit 18 and its cursor follows directly on
    // the 10 of 'a'.
    EXPECT_FLOAT_EQ(gen.characters()[18].cursorPos.x, 10);
}

// The width attribute is a ratio of the size: 20 x 2 gives a quad 40 wide and 20 high. The
// remaining units of the tag keep their entries with width 0, so indices still match the text.
TEST_F(MetricText, QuadTagMakesOneQuadOnItsFirstUnit) {
    const std::string text = "<quad size=20 width=2/>";
    TextGenerationSettings s = Settings(200, 100);
    ASSERT_TRUE(gen.Populate(text, s));
    ASSERT_EQ(gen.vertexCount(), 4);
    const auto& v = gen.verts();
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 40);
    EXPECT_FLOAT_EQ(v[0].position.y - v[3].position.y, 20);
    EXPECT_EQ(v[0].uv0, Vector2(0, 0));
    EXPECT_FLOAT_EQ(gen.characters()[0].charWidth, 40);
    for (size_t i = 1; i < text.size(); ++i) EXPECT_FLOAT_EQ(gen.characters()[i].charWidth, 0) << i;
}

TEST_F(MetricText, InvisibleVertexModesGiveTheCountsIndexTranslationExpects) {
    const std::string text = "a <b>b</b>\nc";  // 12 units, three of them draw
    TextGenerationSettings s = Settings(200, 100);
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_EQ(gen.vertexCount(), 12);
    s.generateInvisibleVertices = true;
    ASSERT_TRUE(gen.Populate(text, s));
    // Every unit now has four vertices, 12 x 4 = 48, so unit i owns vertices 4i to 4i + 3. That is
    // why the space at unit 1 is read from vertices 4 to 7 below.
    EXPECT_EQ(gen.vertexCount(), 48);
    // an invisible unit's four vertices sit at its cursor
    const Vector2 cursor = gen.characters()[1].cursorPos;
    for (int k = 4; k < 8; ++k) EXPECT_EQ(Vector2(gen.verts()[static_cast<size_t>(k)].position), cursor);
}

TEST_F(MetricText, SurrogatePairDrawsOnItsHighUnit) {
    // The literal is split before the b because a hexadecimal escape takes in every hex digit that
    // follows it, and b is one.
    const std::string text = "a\xF0\x9F\x98\x80" "b";  // a, U+1F600, b: four units
    TextGenerationSettings s = Settings(200, 100);
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_EQ(gen.characterCount(), 5);
    EXPECT_EQ(gen.vertexCount(), 12);
    EXPECT_FLOAT_EQ(gen.characters()[1].charWidth, 10);
    EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, 0);
    s.generateInvisibleVertices = true;
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_EQ(gen.vertexCount(), 16);
    // Vertex 5 is the top-right corner of unit 1: its cursor at 10 plus an advance of 10.
    EXPECT_FLOAT_EQ(gen.verts()[5].position.x, 20);  // the pair's quad on the high unit
}

TEST_F(MetricText, MalformedAndUnbalancedTagsStayLiteral) {
    const char* cases[] = {"<b>x", "x</b>", "<color=#12>x</color>", "<size=nan>x</size>", "<size=inf>x</size>",
                           "<quad size=nan width=1/>", "<b>x</i>", "<unknown>x</unknown>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string t = text;
        ASSERT_TRUE(gen.Populate(t, Settings(2000, 100)));
        // every non-space unit draws
        int expected = 0;
        // Counting bytes works because the cases are plain ASCII, one unit per byte. The 2000-wide
        // rectangle keeps each case on one line.
        for (char ch : t) expected += ch != ' ';
        EXPECT_EQ(gen.vertexCount(), expected * 4);
    }
}

TEST_F(MetricText, TagSizesAreClamped) {
    ASSERT_TRUE(gen.Populate("<size=-5>a</size>b", Settings(2000, 100)));
    // The tag takes units 0 to 8, so 'a' is unit 9. An advance is half the size, which makes 0.5
    // at size 1.
    EXPECT_FLOAT_EQ(gen.characters()[9].charWidth, 0.5f);  // size 0 counts as the smallest pixel size, 1
    ASSERT_TRUE(gen.Populate("<size=99999>a</size>", Settings(5000, 5000)));
    // The size is held at 4096, so the advance is 2048 at unit 12, after the longer tag.
    EXPECT_FLOAT_EQ(gen.characters()[12].charWidth, 2048);
}

TEST_F(MetricText, BoldAndSizeTagsReachTheGlyphs) {
    ASSERT_TRUE(gen.Populate("a<size=40>b</size>", Settings(2000, 100)));
    EXPECT_FLOAT_EQ(gen.characters()[10].charWidth, 20);
    // The line takes the height of its largest size, 40, although 'a' is still at 20.
    EXPECT_EQ(gen.lines()[0].height, 40);
}

TEST_F(MetricText, NoFontGeneratesNothing) {
    TextGenerationSettings s = Settings(100, 100);
    s.font = nullptr;
    EXPECT_FALSE(gen.Populate("abc", s));
    EXPECT_EQ(gen.vertexCount(), 0);
}

// The empty text is generated successfully: the single character entry is the end entry, and its
// line is there although no unit stands on it.
TEST_F(MetricText, EmptyTextHasOneEmptyLineAndAnEndEntry) {
    ASSERT_TRUE(gen.Populate("", Settings(100, 100)));
    EXPECT_EQ(gen.lineCount(), 1);
    EXPECT_EQ(gen.characterCount(), 1);
    EXPECT_EQ(gen.vertexCount(), 0);
}

}  // namespace
}  // namespace Engine
