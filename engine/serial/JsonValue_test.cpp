#include "engine/serial/JsonValue.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"

namespace {

using Engine::JsonValue;
using Engine::ParseJson;

TEST(JsonValue, ParsesTheGrammarAndKeepsNumberText) {
    const JsonValue v = ParseJson("\xEF\xBB\xBF {\"a\": [1, -0, 2.50, 1E+3, true, false, null, \"s\"], \"b\": {}} \n");
    ASSERT_TRUE(v.IsObject());
    const JsonValue* a = v.Find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Size(), 8u);
    EXPECT_EQ((*a)[1].Text(), "-0") << "number text is kept as written";
    EXPECT_EQ((*a)[2].Text(), "2.50");
    EXPECT_EQ((*a)[3].Text(), "1E+3");
    EXPECT_TRUE((*a)[4].Bool());
    EXPECT_TRUE((*a)[6].IsNull());
    EXPECT_EQ((*a)[7].Text(), "s");
    EXPECT_TRUE(v.Find("b")->IsObject());
    EXPECT_EQ(v.Find("c"), nullptr);
}

TEST(JsonValue, DecodesEscapes) {
    const JsonValue v = ParseJson(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "\ud800x", "\udc00"])");
    EXPECT_EQ(v[0].Text(), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(v[1].Text(), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(v[2].Text(), "\xF0\x9F\x98\x80") << "a surrogate pair is one character";
    EXPECT_EQ(v[3].Text(), "\xEF\xBF\xBDx") << "a lone surrogate becomes U+FFFD";
    EXPECT_EQ(v[4].Text(), "\xEF\xBF\xBD");
}

TEST(JsonValue, RepeatedNamesKeepTheFirstPlaceAndTheLastValue) {
    const JsonValue v = ParseJson(R"({"a":1,"b":2,"a":3})");
    ASSERT_EQ(v.Keys().size(), 2u);
    EXPECT_EQ(v.Keys()[0], "a");
    EXPECT_EQ(v.Find("a")->Text(), "3");
    std::string big = "{";
    for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k3\":99}";
    const JsonValue w = ParseJson(big);
    EXPECT_EQ(w.Size(), 40u);
    EXPECT_EQ(w.Find("k3")->Text(), "99");
    std::size_t hint = 0;
    EXPECT_EQ(w.Find("k0", &hint)->Text(), "0");
    EXPECT_EQ(hint, 1u);
    EXPECT_EQ(w.Find("k39", &hint)->Text(), "39");
    EXPECT_EQ(w.Find("k1", &hint)->Text(), "1") << "the search wraps around";
}

TEST(JsonValue, RejectsWhatIsNotJson) {
    const char* bad[] = {"", " ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "01", "1.", ".5", "+1",
                         "-", "1e", "1e+", "tru", "nul", "'s'", "\"abc", "\"a\nb\"", "\"\\x\"", "\"\\u12\"",
                         "[1 2]", "{} {}", "\"\xFF\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "NaN", "Infinity"};
    for (const char* text : bad) EXPECT_THROW(ParseJson(text), Engine::ArgumentException) << text;
    try {
        ParseJson("{\n  \"a\": x\n}");
        FAIL();
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.Message(), "JSON parse error: unexpected character at line 2, column 8.");
    }
    EXPECT_THROW(ParseJson(std::string(600, '[') + std::string(600, ']')), Engine::ArgumentException)
        << "deep nesting is refused, not a stack overflow";
    EXPECT_NO_THROW(ParseJson(std::string(500, '[') + std::string(500, ']')));
}

}  // namespace
