#include "platform/sdk/bridge/SdkParams.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"
#include "platform/sdk/bridge/SdkTestSupport.h"

namespace {

using VelkitV4::SdkParams;

class SdkParamsTest : public SdkTesting::SdkTestBase {
protected:
    SdkParamsTest() : SdkTestBase(Engine::RuntimePlatform::LinuxPlayer, false) {}
};

TEST_F(SdkParamsTest, SerialisationTable) {
    SdkParams nested;
    nested.Add("lang_key", "en").Add("showToolbar", "1");
    struct Case {
        const char* what;
        const SdkParams* params;
        std::string json;
    };
    SdkParams empty;
    SdkParams ordered{{"z", "1"}, {"a", "2"}, {"m", "3"}};
    SdkParams kinds;
    kinds
        .Add("role_id", int64_t{9007199254740993})  // 2^53 + 1: not exact as a double
        .Add("level", int32_t{-7})
        .Add("isNew", true)
        .Add("off", false)
        .Add("extend", nested);
    SdkParams numbersAsText{{"pageNo", "1"}, {"price", "0.99"}};
    SdkParams escapes{{"quote", "say \"hi\""},
                      {"slash", "a\\b"},
                      {"ctrl", std::string("l1\nl2\t\x01")},
                      {"emoji", "\xF0\x9F\x98\x80 ok"}};
    const Case cases[] = {
        {"no map: the empty text", nullptr, ""},
        {"empty map: an empty object", &empty, "{}"},
        {"insertion order, not key order", &ordered, R"({"z":"1","a":"2","m":"3"})"},
        {"int64 beyond 2^53, int32, bools, nested map", &kinds,
         R"({"role_id":9007199254740993,"level":-7,"isNew":true,"off":false,)"
         R"("extend":{"lang_key":"en","showToolbar":"1"}})"},
        {"numbers given as text stay text", &numbersAsText, R"({"pageNo":"1","price":"0.99"})"},
        {"quotes, backslashes, control characters, emoji escaped", &escapes,
         "{\"quote\":\"say \\\"hi\\\"\",\"slash\":\"a\\\\b\",\"ctrl\":\"l1\\nl2\\t\\u0001\","
         "\"emoji\":\"\xF0\x9F\x98\x80 ok\"}"},
    };
    for (const Case& c : cases) {
        const std::string text = SdkParams::Text(c.params);
        EXPECT_EQ(text, c.json) << c.what;
        if (c.params == nullptr || c.params->Empty()) continue;
        // The text parses back to the very values given.
        auto back = nlohmann::ordered_json::parse(text);
        ASSERT_EQ(back.size(), c.params->Count()) << c.what;
        std::size_t i = 0;
        for (const auto& [key, value] : back.items()) {
            const auto& [wantKey, wantValue] = c.params->Entries()[i++];
            EXPECT_EQ(key, wantKey) << c.what;
            if (auto* s = std::get_if<std::string>(&wantValue)) {
                EXPECT_EQ(value.get<std::string>(), *s) << c.what;
            }
            if (auto* l = std::get_if<int64_t>(&wantValue)) {
                EXPECT_EQ(value.get<int64_t>(), *l) << c.what;
            }
        }
    }
    EXPECT_EQ(log.Count(), 0) << "valid parameters log nothing";
}

TEST_F(SdkParamsTest, InvalidUtf8IsRepairedWithOneWarningNamingTheKeyNeverAnException) {
    SdkParams p{{"name", std::string("ab\xFF\xFE"
                                     "c")},
                {"ok", "fine"},
                {"city", std::string("\xC3")}};
    std::string text;
    ASSERT_NO_THROW(text = p.ToJson());
    EXPECT_EQ(text,
              "{\"name\":\"ab\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\",\"ok\":\"fine\",\"city\":\"\xEF\xBF\xBD\"}");
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 2) << "one warning per key with bad bytes";
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "'name'"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "'city'"));
    EXPECT_FALSE(log.Contains("fine"));
}

TEST_F(SdkParamsTest, AddRefusesAPresentKeyWhileSetReplacesInPlace) {
    SdkParams p{{"a", "1"}, {"b", "2"}};
    try {
        p.Add("a", "again");
        FAIL() << "a duplicate Add must raise";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
    }
    p.Set("a", int32_t{5});
    p["b"] = true;
    p["c"] = std::string("new");
    EXPECT_EQ(p.ToJson(), R"({"a":5,"b":true,"c":"new"})") << "replaced values keep their place";
    EXPECT_TRUE(p.Remove("a"));
    EXPECT_FALSE(p.ContainsKey("a"));
    EXPECT_THROW(SdkParams({{"k", "1"}, {"k", "2"}}), Engine::ArgumentException);
}

}  // namespace

namespace {

// The direct writer must give exactly the text a general JSON writer gives for the same values.
TEST_F(SdkParamsTest, TextMatchesTheGeneralJsonWriterForEveryKindOfValue) {
    const std::vector<std::string> texts = {"",       "plain",  "q\"uote", "back\\slash", "a/b",  "\b\f\n\r\t",
                                            "\x01\x1f", "\x7f", "中文",     "😀",          "é ü"};
    for (const std::string& text : texts) {
        SdkParams params;
        params.Add(text.empty() ? "k" : text, text);
        nlohmann::ordered_json expected = {{text.empty() ? "k" : text, text}};
        EXPECT_EQ(params.ToJson(), expected.dump()) << text;
    }
    SdkParams inner{{"i", int32_t{-7}}, {"copied", VelkitV4::SdkJsonText{R"({"a":[1,2.5,null]})"}}};
    SdkParams all{{"min", INT64_MIN}, {"max", INT32_MAX}, {"t", true}, {"f", false}, {"inner", inner}};
    const nlohmann::ordered_json expected = {
        {"min", INT64_MIN}, {"max", INT32_MAX}, {"t", true}, {"f", false},
        {"inner", {{"i", -7}, {"copied", nlohmann::ordered_json::parse(R"({"a":[1,2.5,null]})")}}}};
    EXPECT_EQ(all.ToJson(), expected.dump());
    EXPECT_EQ(SdkParams().ToJson(), "{}");
}

}  // namespace
