#include "engine/base/Utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Exceptions.h"

using namespace Engine;

namespace {
// "a", U+00E9, U+20AC, U+1F600 (a surrogate pair), "b": 1 + 1 + 1 + 2 + 1 = 6 units.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
const std::string kFFFD = "\xEF\xBF\xBD";
}  // namespace

TEST(Utf16, LengthCountsSurrogatePairsAsTwoUnits) {
    EXPECT_EQ(Utf16::Length(""), 0);
    EXPECT_EQ(Utf16::Length("hello"), 5);
    EXPECT_EQ(Utf16::Length(kMixed), 6);
    EXPECT_EQ(Utf16::FromUtf8(kMixed), u"a\u00E9\u20AC\U0001F600b");
    EXPECT_EQ(Utf16::ToUtf8(u"a\u00E9\u20AC\U0001F600b"), kMixed);
}

TEST(Utf16, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
    struct Case {
        const char* name;
        std::string input;
        std::u16string expected;
    };
    const Case cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated 3-byte", "a\xE2\x82z", u"a\uFFFDz"},
        {"truncated at end", "a\xF0\x9F\x98", u"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
        {"bad byte ends the sequence", "\xE2\x41", u"\uFFFDA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16::FromUtf8(c.input), c.expected) << c.name;
        EXPECT_EQ(Utf16::Length(c.input), static_cast<int32_t>(c.expected.size())) << c.name;
        EXPECT_FALSE(Utf8::IsValid(c.input)) << c.name;
        EXPECT_EQ(Utf8::Sanitize(c.input), Utf16::ToUtf8(c.expected)) << c.name;
    }
    EXPECT_TRUE(Utf8::IsValid(kMixed + kFFFD)) << "a real U+FFFD is well formed";
}

TEST(Utf16, SequenceLengthOfWellAndIllFormedStarts) {
    struct Case {
        std::string text;
        std::size_t pos, expected;
    };
    const Case cases[] = {
        {"a", 0, 1},           {"\xC3\xA9", 0, 2},        {"\xE2\x82\xAC", 0, 3}, {"\xF0\x9F\x98\x80", 0, 4},
        {"\xEF\xBF\xBD", 0, 3}, {"\xE2\x82", 0, 0},        {"\x80", 0, 0},         {"\xC0\xAF", 0, 0},
        {"\xED\xA0\x80", 0, 0}, {"\xF4\x90\x80\x80", 0, 0}, {"ab", 2, 0},          {"x\xC3\xA9", 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8::SequenceLength(c.text, c.pos), c.expected) << "at " << c.pos << " of " << c.text.size();
}

TEST(Utf16, LoneSurrogatesInUtf16BecomeReplacement) {
    const char16_t lead[] = {u'x', 0xD83D, u'y', 0};
    const char16_t trail[] = {0xDE00, 0};
    EXPECT_EQ(Utf16::ToUtf8(lead), "x" + kFFFD + "y");
    EXPECT_EQ(Utf16::ToUtf8(trail), kFFFD);
    std::string out;
    Utf8::Append(out, 0xD800);
    Utf8::Append(out, 0x110000);
    EXPECT_EQ(out, kFFFD + kFFFD);
}

TEST(Utf16, IndexingByCodeUnits) {
    EXPECT_EQ(Utf16::At(kMixed, 0), u'a');
    EXPECT_EQ(Utf16::At(kMixed, 2), u'\u20AC');
    EXPECT_EQ(Utf16::At(kMixed, 3), char16_t(0xD83D));
    EXPECT_EQ(Utf16::At(kMixed, 4), char16_t(0xDE00));
    EXPECT_EQ(Utf16::At(kMixed, 5), u'b');
    EXPECT_THROW(Utf16::At(kMixed, 6), IndexOutOfRangeException);
    EXPECT_THROW(Utf16::At(kMixed, -1), IndexOutOfRangeException);
}

TEST(Utf16, SubstringByCodeUnits) {
    EXPECT_EQ(Utf16::Substring(kMixed, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Utf16::Substring(kMixed, 3, 2), "\xF0\x9F\x98\x80") << "a whole pair";
    EXPECT_EQ(Utf16::Substring(kMixed, 5), "b");
    EXPECT_EQ(Utf16::Substring(kMixed, 6), "");
    EXPECT_EQ(Utf16::Substring(kMixed, 3, 1), kFFFD) << "the lead half alone";
    EXPECT_EQ(Utf16::Substring(kMixed, 4, 2), kFFFD + "b") << "starting at the trail half";
    EXPECT_EQ(Utf16::Substring(kMixed, 4, 1), kFFFD);
    EXPECT_EQ(Utf16::Substring("a\x80z", 1, 2), kFFFD + "z");
}

TEST(Utf16, SubstringArgumentChecks) {
    auto message = [](auto f) {
        try {
            f();
        } catch (const ArgumentOutOfRangeException& e) {
            return std::string(e.Message());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([] { Utf16::Substring("abc", -1, 1); }),
              "StartIndex cannot be less than zero. (Parameter 'startIndex')");
    EXPECT_EQ(message([] { Utf16::Substring("abc", 4); }),
              "startIndex cannot be larger than length of string. (Parameter 'startIndex')");
    EXPECT_EQ(message([] { Utf16::Substring("abc", 1, -1); }), "Length cannot be less than zero. (Parameter 'length')");
    EXPECT_EQ(message([] { Utf16::Substring("abc", 2, 2); }),
              "Index and length must refer to a location within the string. (Parameter 'length')");
}

TEST(Utf16, IndexOfGivesUnitIndexes) {
    EXPECT_EQ(Utf16::IndexOf(kMixed, "b"), 5);
    EXPECT_EQ(Utf16::IndexOf(kMixed, "\xF0\x9F\x98\x80"), 3);
    EXPECT_EQ(Utf16::IndexOf(kMixed, "a", 1), -1);
    EXPECT_EQ(Utf16::IndexOf(kMixed, "", 4), 4);
    EXPECT_EQ(Utf16::IndexOf("x\xE2\x82" "ab", "a"), 2) << "counted in the repaired text";
    EXPECT_THROW(Utf16::IndexOf("abc", "a", 4), ArgumentOutOfRangeException);
}

TEST(Utf16, OrdinalOrderIsCodeUnitOrder) {
    EXPECT_EQ(Utf16::CompareOrdinal("abc", "abc"), 0);
    EXPECT_LT(Utf16::CompareOrdinal("ab", "abc"), 0);
    EXPECT_GT(Utf16::CompareOrdinal("abd", "abc"), 0);
    EXPECT_LT(Utf16::CompareOrdinal("B", "a"), 0);
    // U+1F600 is D83D DE00 in UTF-16, below U+FF21 (EF BC A1 in UTF-8), although its UTF-8 bytes sort higher.
    const std::string emoji = "x\xF0\x9F\x98\x80";
    const std::string fullwidthA = "x\xEF\xBC\xA1";
    EXPECT_LT(Utf16::CompareOrdinal(emoji, fullwidthA), 0);
    EXPECT_GT(Utf16::CompareOrdinal(fullwidthA, emoji), 0);
    EXPECT_LT(Utf16::CompareOrdinal("\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"), 0) << "same lead, trails decide";
    EXPECT_LT(Utf16::CompareOrdinal("\xC3\xA9", "\xC3\xAA"), 0) << "mismatch inside a multi-byte character";
}
