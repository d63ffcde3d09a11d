/*
 * Tests the parser through the public JsonDocument and JsonValue calls: grammar, escapes, lifetime
 * of the text, repeated names and rejected input. The inputs are chosen to reach both string
 * paths, with and without escapes, and both ways of finding a repeated name.
 */
#include "engine/serial/JsonValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Exceptions.h"

namespace {

using Engine::JsonDocument;
using Engine::JsonValue;

// Collects what iteration yields, so replaced members are left out. The pointers are good only
// while the document lives.
std::vector<const JsonValue*> Children(const JsonValue& v) {
    std::vector<const JsonValue*> out;
    for (const JsonValue& c : v) out.push_back(&c);
    return out;
}

TEST(JsonValue, ParsesTheGrammarAndKeepsNumberText) {
    const JsonDocument doc =
        JsonDocument::Parse("\xEF\xBB\xBF {\"a\": [1, -0, 2.50, 1E+3, true, false, null, \"s\", [], {}], \"b\": {}} \n");
    const JsonValue& v = doc.Root();
    ASSERT_TRUE(v.IsObject());
    EXPECT_EQ(v.Size(), 2u);
    const JsonValue* a = v.Find("a");
    ASSERT_NE(a, nullptr);
    // The stored count and the number of elements iterated are separate results, so both are
    // checked.
    ASSERT_EQ(a->Size(), 10u);
    const auto items = Children(*a);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[1]->Text(), "-0") << "number text is kept as written";
    EXPECT_EQ(items[2]->Text(), "2.50");
    EXPECT_EQ(items[3]->Text(), "1E+3");
    EXPECT_TRUE(items[4]->Bool());
    EXPECT_FALSE(items[5]->Bool());
    EXPECT_TRUE(items[6]->IsNull());
    EXPECT_EQ(items[7]->Text(), "s");
    EXPECT_TRUE(items[8]->IsArray());
    EXPECT_EQ(items[8]->Size(), 0u);
    EXPECT_TRUE(items[9]->IsObject());
    EXPECT_TRUE(v.Find("b")->IsObject());
    EXPECT_EQ(v.Find("b")->Key(), "b");
    EXPECT_EQ(v.Find("c"), nullptr);
    EXPECT_EQ(items[0]->Find("x"), nullptr) << "only objects have members";
}

TEST(JsonValue, DecodesEscapes) {
    // A raw literal, so the backslashes reach the parser. It is a named variable because ParseView
    // keeps pointing into it.
    const std::string text = R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "\ud800x", "\udc00", "a\u0041\u00e9b"])";
    const JsonDocument doc = JsonDocument::ParseView(text);
    const auto v = Children(doc.Root());
    EXPECT_EQ(v[0]->Text(), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(v[1]->Text(), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(v[2]->Text(), "\xF0\x9F\x98\x80") << "a surrogate pair is one character";
    EXPECT_EQ(v[3]->Text(), "\xEF\xBF\xBDx") << "a lone surrogate becomes U+FFFD";
    EXPECT_EQ(v[4]->Text(), "\xEF\xBF\xBD");
    // The literal is split because \xA9b would be read as a single hex escape.
    EXPECT_EQ(v[5]->Text(), "aA\xC3\xA9" "b");
}

TEST(JsonValue, AStandaloneDocumentOutlivesItsText) {
    std::string text = R"({"key":"value with \n escape","plain":"no escape"})";
    JsonDocument doc = JsonDocument::Parse(text);
    // Overwrites the caller's text with the same length, so a value still viewing it would read as
    // x's.
    text.assign(text.size(), 'x');
    // One value lies in the copied text and the other in the arena; both must survive the move.
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(moved.Root().Find("key")->Text(), "value with \n escape");
    EXPECT_EQ(moved.Root().Find("plain")->Text(), "no escape");
}

TEST(JsonValue, OfARepeatedNameOnlyTheLastMemberCounts) {
    const JsonDocument small = JsonDocument::Parse(R"({"a":1,"b":2,"a":3,"a":4})");
    EXPECT_EQ(small.Root().Size(), 2u);
    EXPECT_EQ(small.Root().Find("a")->Text(), "4");
    std::vector<std::string> keys;
    for (const JsonValue& m : small.Root()) keys.emplace_back(m.Key());
    // The surviving "a" is the last one written, so it comes after "b".
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));

    // Forty names outgrow the 16-entry list. k3 is first recorded in the list and k20 only in the
    // map, so both are repeated.
    std::string big = "{";
    for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The middle k20 holds nested values, so skipping it must step over its whole subtree.
    big += "\"k3\":99,\"k20\":{\"deep\":[1,2]},\"k20\":7}";
    const JsonDocument large = JsonDocument::Parse(big);
    EXPECT_EQ(large.Root().Size(), 40u);
    EXPECT_EQ(large.Root().Find("k3")->Text(), "99");
    EXPECT_EQ(large.Root().Find("k20")->Text(), "7");
    const JsonValue* hint = nullptr;
    EXPECT_EQ(large.Root().Find("k0", &hint)->Text(), "0");
    EXPECT_EQ(large.Root().Find("k1", &hint)->Text(), "1");
    EXPECT_EQ(large.Root().Find("k39", &hint)->Text(), "39");
    // After k39 the hint stands at the repeated k3, so k2 is found only by starting again from the
    // first member.
    EXPECT_EQ(large.Root().Find("k2", &hint)->Text(), "2") << "the search wraps around";
    EXPECT_EQ(large.Root().Find("nope", &hint), nullptr);
}

TEST(JsonValue, RejectsWhatIsNotJson) {
    // C0 AF is an overlong form and ED A0 80 an encoded surrogate. The FF after \n reaches the
    // check in the decoding loop, the FF alone the one in the plain loop.
    const char* bad[] = {"", " ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "01", "1.", ".5", "+1",
                         "-", "1e", "1e+", "tru", "nul", "'s'", "\"abc", "\"a\nb\"", "\"\\x\"", "\"\\u12\"",
                         "[1 2]", "{} {}", "\"\xFF\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"a\\n\xFF\"", "NaN",
                         "Infinity"};
    for (const char* text : bad) EXPECT_THROW(JsonDocument::Parse(text), Engine::ArgumentException) << text;
    try {
        JsonDocument::Parse("{\n  \"a\": x\n}");
        FAIL();
    } catch (const Engine::ArgumentException& e) {
        // Seven characters stand before the x on the second line, so it is in column 8.
        EXPECT_STREQ(e.Message(), "JSON parse error: unexpected character at line 2, column 8.");
    }
    EXPECT_THROW(JsonDocument::Parse(std::string(600, '[') + std::string(600, ']')), Engine::ArgumentException)
        << "deep nesting is refused, not a stack overflow";
    // Stays under the depth limit of 512, which the 600 levels above exceed.
    EXPECT_NO_THROW(JsonDocument::Parse(std::string(500, '[') + std::string(500, ']')));
}

}  // namespace
