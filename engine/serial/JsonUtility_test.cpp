/*
 * Pins down the exact text that JsonUtility and ShortestText produce, and what reading gives back.
 * The first part defines records to run through the utility, from small nested ones to Everything,
 * which gathers the field kinds in one place. Output tests compare whole strings, so member order
 * and spacing count; reading tests start from non-default values so that an unwanted change shows.
 * Leaf and Tree log their hooks through the global g_Journal, which has to point at a live vector
 * before either is written or read.
 */
#include "engine/serial/JsonUtility.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/serial/FloatText.h"

namespace {

using Engine::ArgumentException;
using Engine::JsonUtility;

// ---- records shaped like the stored states that use the utility ----

struct SubState {
    std::string moduleName;
    int32_t state = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("moduleName", moduleName);
        v.Field("state", state);
    }
};

struct LocalState {
    std::vector<SubState> LocalStateList;
    std::map<std::string, int> notStored;  // dictionaries are not serialised: never visited
    template <class V>
    void VisitFields(V& v) {
        v.Field("LocalStateList", LocalStateList);
    }
};

struct Store {
    std::vector<std::string> keys;
    std::vector<float> values;
    template <class V>
    void VisitFields(V& v) {
        v.Field("keys", keys);
        v.Field("values", values);
    }
};

struct StoreFile {
    bool enableEncryption = true;
    bool autoSaveOnQuit = true;
    Store bools, ints, floats, vector2, vector3, vector4, strings;
    // This visitor takes the base class by reference where the other records use a template, so
    // both ways of declaring one are exercised.
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("enableEncryption", enableEncryption);
        v.Field("autoSaveOnQuit", autoSaveOnQuit);
        v.Field("bools", bools);
        v.Field("ints", ints);
        v.Field("floats", floats);
        v.Field("vector2", vector2);
        v.Field("vector3", vector3);
        v.Field("vector4", vector4);
        v.Field("strings", strings);
    }
};

// The gap between the values shows that the number itself is written, not the position: High gives
// 5.
enum class Level : int32_t { Low = 0, High = 5 };
// The narrow underlying type gives the bad-input test a limit to cross with 300.
enum class Tiny : uint8_t { A = 1 };

// The visiting order below sets the member order in the text, so a field added here must also go
// into the expected text of WritesEveryFieldKind, at the same place.
struct Everything {
    bool b = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    char16_t ch = 0;
    float f = 0;
    double d = 0;
    std::string s;
    std::optional<std::string> os;
    Level level = Level::Low;
    Tiny tiny = Tiny::A;
    Engine::Vector2 v2;
    Engine::Vector2Int v2i;
    Engine::Vector3 v3;
    Engine::Vector3Int v3i;
    Engine::Vector4 v4;
    Engine::Quaternion q;
    Engine::Color color;
    Engine::Color32 c32;
    Engine::Rect rect;
    Engine::LayerMask mask;
    std::vector<bool> flags;
    std::vector<std::vector<int32_t>> grid;
    // Stays null by default. It is written as a default SubState and created when read, which lets
    // a test see whether a failed read made one.
    std::shared_ptr<SubState> shared;
    template <class V>
    void VisitFields(V& v) {
        v.Field("b", b), v.Field("i8", i8), v.Field("u8", u8), v.Field("i16", i16), v.Field("u16", u16);
        v.Field("i32", i32), v.Field("u32", u32), v.Field("i64", i64), v.Field("u64", u64), v.Field("ch", ch);
        v.Field("f", f), v.Field("d", d), v.Field("s", s), v.Field("os", os), v.Field("level", level);
        v.Field("tiny", tiny), v.Field("v2", v2), v.Field("v2i", v2i), v.Field("v3", v3), v.Field("v3i", v3i);
        v.Field("v4", v4), v.Field("q", q), v.Field("color", color), v.Field("c32", c32), v.Field("rect", rect);
        v.Field("mask", mask), v.Field("flags", flags), v.Field("grid", grid), v.Field("shared", shared);
    }
};

// Records that note their hooks in a shared journal.
std::vector<std::string>* g_Journal = nullptr;

// Both hooks dereference g_Journal, so a test must set it before it reads or writes a Leaf. They
// log the name, which shows whether the fields had been filled when the hook ran.
struct Leaf {
    std::string name;
    int32_t value = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("name", name);
        // The list holds former names, tried in this order when "value" is absent; writing uses
        // "value" only.
        v.Field("value", value, {"oldValue", "m_Value"});
    }
    void OnBeforeSerialize() { g_Journal->push_back("before " + name); }
    void OnAfterDeserialize() { g_Journal->push_back("after " + name); }
};

struct Tree {
    std::string title = "tree";
    Leaf first;
    std::vector<Leaf> more;
    template <class V>
    void VisitFields(V& v) {
        v.Field("title", title, {"m_Title"});
        v.Field("first", first);
        v.Field("more", more);
    }
    void OnBeforeSerialize() { g_Journal->push_back("before tree"); }
    void OnAfterDeserialize() { g_Journal->push_back("after tree"); }
};

// Fields, visitor and hooks kept private, as classes with their own invariants do.
class Sealed {
public:
    int32_t Value() const { return m_Value; }
    int32_t Reads() const { return m_Reads; }

private:
    int32_t m_Value = 3;
    // Not visited, so it never appears in the text; it counts how often the after-read hook ran.
    int32_t m_Reads = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Value", m_Value);
    }
    void OnAfterDeserialize() { ++m_Reads; }
    ENGINE_REFLECTION_ACCESS;
};

// Points g_Journal at a fresh vector for each test and clears it afterwards, so the pointer does
// not outlive the vector.
class JsonUtilityHooks : public ::testing::Test {
protected:
    void SetUp() override { g_Journal = &journal; }
    void TearDown() override { g_Journal = nullptr; }
    std::vector<std::string> journal;
};

// ---- output ----

TEST(JsonUtility, WritesCompactMembersInDeclarationOrder) {
    LocalState state;
    EXPECT_EQ(JsonUtility::ToJson(state), R"({"LocalStateList":[]})");
    state.LocalStateList = {{"SDK", 0}, {"Login", 1}};
    // Filled on purpose: the expected text below must not show it, since VisitFields does not
    // mention it.
    state.notStored["x"] = 1;
    EXPECT_EQ(JsonUtility::ToJson(state),
              R"({"LocalStateList":[{"moduleName":"SDK","state":0},{"moduleName":"Login","state":1}]})");

    StoreFile fresh;
    EXPECT_EQ(JsonUtility::ToJson(fresh),
              R"({"enableEncryption":true,"autoSaveOnQuit":true,"bools":{"keys":[],"values":[]},)"
              R"("ints":{"keys":[],"values":[]},"floats":{"keys":[],"values":[]},"vector2":{"keys":[],"values":[]},)"
              R"("vector3":{"keys":[],"values":[]},"vector4":{"keys":[],"values":[]},"strings":{"keys":[],"values":[]}})");
}

TEST(JsonUtility, PrivateVisitorsAndHooksNeedOnlyTheAccessMacro) {
    Sealed sealed;
    // Sealed has no before-write hook, so this also shows that a record may define just one of the
    // two.
    EXPECT_EQ(JsonUtility::ToJson(sealed), R"({"m_Value":3})");
    JsonUtility::FromJsonOverwrite(R"({"m_Value":8})", sealed);
    EXPECT_EQ(sealed.Value(), 8);
    // Read passes over the record twice, but the hook runs only in the applying pass, hence one
    // and not two.
    EXPECT_EQ(sealed.Reads(), 1);
}

TEST(JsonUtility, WritesEveryFieldKind) {
    Everything e;
    // The integers sit at the ends of their ranges, where a wrong cast would show: 255 as int8_t
    // would come out as -1, and the largest uint64_t as a negative number.
    e.b = true, e.i8 = -128, e.u8 = 255, e.i16 = -32768, e.u16 = 65535, e.i32 = std::numeric_limits<int32_t>::min();
    e.u32 = 4294967295u, e.i64 = std::numeric_limits<int64_t>::min(), e.u64 = std::numeric_limits<uint64_t>::max();
    // The character is written as its code, 65. The optional string is left unset here to get the
    // "" in the expected text.
    e.ch = u'A', e.f = 0.1f, e.d = 0.1, e.s = "a\"b", e.level = Level::High;
    e.v2 = {1, 2}, e.v2i = {-1, 2}, e.v3 = {1, 2, 3}, e.v3i = {1, 2, 3}, e.v4 = {1, 2, 3, 4.5f}, e.q = {0, 0, 0, 1};
    e.color = {1, 0.5f, 0, 1}, e.c32 = {255, 128, 0, 255}, e.rect = {1, 2, 3, 4}, e.mask = 0x101;
    // The empty second row checks that a list inside a list is still written as [].
    e.flags = {true, false}, e.grid = {{1, 2}, {}};
    EXPECT_EQ(JsonUtility::ToJson(e),
              R"({"b":true,"i8":-128,"u8":255,"i16":-32768,"u16":65535,"i32":-2147483648,"u32":4294967295,)"
              R"("i64":-9223372036854775808,"u64":18446744073709551615,"ch":65,"f":0.1,"d":0.1,"s":"a\"b","os":"",)"
              R"("level":5,"tiny":1,"v2":{"x":1,"y":2},"v2i":{"x":-1,"y":2},"v3":{"x":1,"y":2,"z":3},)"
              R"("v3i":{"x":1,"y":2,"z":3},"v4":{"x":1,"y":2,"z":3,"w":4.5},"q":{"x":0,"y":0,"z":0,"w":1},)"
              R"("color":{"r":1,"g":0.5,"b":0,"a":1},"c32":{"r":255,"g":128,"b":0,"a":255},)"
              R"("rect":{"x":1,"y":2,"width":3,"height":4},"mask":257,"flags":[true,false],"grid":[[1,2],[]],)"
              R"("shared":{"moduleName":"","state":0}})")
        << "a none string is written as \"\" and a missing shared record as a default one";
}

TEST(JsonUtility, FloatsAreTheShortestTextOfTheir32BitValue) {
    struct Row {
        float value;
        const char* text;
    };
    // Besides the extreme values, the rows straddle both changes of notation: 1e14 is plain and
    // 1e15 scientific, 0.00001 is plain and 0.000001 becomes 1e-06.
    const Row rows[] = {
        {0.1f, "0.1"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::lowest(), "-3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.33333334"},
        {123.456f, "123.456"},
        {16777216.0f, "16777216"},
        {1e14f, "100000000000000"},
        {1e15f, "1e+15"},
        {0.00001f, "0.00001"},
        {0.000001f, "1e-06"},
        {1.5e-7f, "1.5e-07"},
        {3e38f, "3e+38"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Engine::ShortestText(r.value), r.text);
        const float back = std::strtof(r.text, nullptr);
        // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(r.value)) << r.text << " reads back exactly";
        // The same value then goes through the utility as a list element, so the JSON writer,
        // parser and reader must preserve its bits too.
        Store s;
        s.values = {r.value};
        Store read = JsonUtility::FromJson<Store>(JsonUtility::ToJson(s));
        ASSERT_EQ(read.values.size(), 1u);
        EXPECT_EQ(std::bit_cast<uint32_t>(read.values[0]), std::bit_cast<uint32_t>(r.value)) << r.text;
    }
    EXPECT_EQ(Engine::ShortestText(0.1), "0.1");
    EXPECT_EQ(Engine::ShortestText(1e300), "1e+300");
    // Widening 0.1f keeps its 32-bit rounding error, and the double overload has to show it: the
    // two overloads shorten to different widths.
    EXPECT_EQ(Engine::ShortestText(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(JsonUtility, NaNAndInfinitiesRoundTrip) {
    Store s;
    // The ordinary 1 at the end shows that only the special values are put in quotes.
    s.values = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity(), 1.0f};
    const std::string text = JsonUtility::ToJson(s);
    EXPECT_EQ(text, R"({"keys":[],"values":["NaN","Infinity","-Infinity",1]})");
    Store back = JsonUtility::FromJson<Store>(text);
    ASSERT_EQ(back.values.size(), 4u);
    // NaN is unequal to itself, so it needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(back.values[0]));
    EXPECT_EQ(back.values[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.values[2], -std::numeric_limits<float>::infinity());
    EXPECT_THROW(JsonUtility::FromJson<Store>(R"({"values":["nan"]})"), ArgumentException)
        << "only the exact tokens stand for numbers";
}

TEST(JsonUtility, StringsAreEscapedAndAlwaysReadBack) {
    SubState s;
    s.moduleName = "q\"b\\s/n\nr\rt\tc\x01 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::string text = JsonUtility::ToJson(s);
    EXPECT_EQ(text, "{\"moduleName\":\"q\\\"b\\\\s/n\\nr\\rt\\tc\\u0001 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\",\"state\":0}");
    EXPECT_EQ(JsonUtility::FromJson<SubState>(text).moduleName, s.moduleName);

    // Bytes that are not UTF-8 cannot be stored; they become U+FFFD so the text still parses.
    s.moduleName = "a\xFF" "b\xC3";
    const std::string repaired = JsonUtility::ToJson(s);
    EXPECT_EQ(JsonUtility::FromJson<SubState>(repaired).moduleName, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // The literal is split because c is a hex digit and would be taken into the escape before it.
    // The cut sequence gives one replacement; the surrogate gives three, since its first byte
    // cannot be followed by the second and each byte then counts alone.
    s.moduleName = "\xE2\x82" "c\xED\xA0\x80";  // a cut sequence; an encoded surrogate
    EXPECT_EQ(JsonUtility::FromJson<SubState>(JsonUtility::ToJson(s)).moduleName,
              "\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")
        << "one replacement per ill-formed sequence, as everywhere in the engine";
}

TEST(JsonUtility, PrettyPrintIndentsByFourSpaces) {
    LocalState state;
    state.LocalStateList = {{"SDK", 0}};
    EXPECT_EQ(JsonUtility::ToJson(state, true),
              "{\n    \"LocalStateList\": [\n        {\n            \"moduleName\": \"SDK\",\n"
              "            \"state\": 0\n        }\n    ]\n}");
    // An empty list stays on one line even when pretty-printed.
    LocalState empty;
    EXPECT_EQ(JsonUtility::ToJson(empty, true), "{\n    \"LocalStateList\": []\n}");
}

// ---- reading ----

TEST(JsonUtility, ReadsWhatItWrites) {
    Everything e;
    e.b = true, e.i8 = -5, e.u64 = 18446744073709551615ull, e.i64 = -9223372036854775807ll - 1, e.f = 2.5f;
    e.d = 1e-300, e.s = "x", e.os = "y", e.level = Level::High, e.v3 = {1, 2, 3}, e.color = {0.25f, 0.5f, 1, 0};
    e.c32 = {1, 2, 3, 4}, e.rect = {5, 6, 7, 8}, e.mask = -1, e.flags = {false, true, true}, e.grid = {{7}};
    e.shared = std::make_shared<SubState>(SubState{"s", 3});
    const std::string text = JsonUtility::ToJson(e);
    Everything back = JsonUtility::FromJson<Everything>(text);
    // Comparing the texts covers every visited field without an operator==. It cannot tell a none
    // string from an empty one, as both are written as "".
    EXPECT_EQ(JsonUtility::ToJson(back), text);
    ASSERT_NE(back.shared, nullptr) << "a missing shared record is made when read";
    EXPECT_EQ(back.shared->state, 3);
}

TEST(JsonUtility, OverwriteReplacesPresentMembersOnly) {
    Tree tree;
    std::vector<std::string> journal;
    // This test does not use the fixture, so it sets the journal itself: the hooks of Tree and
    // Leaf write to it on every read.
    g_Journal = &journal;
    tree.title = "kept";
    tree.first = {"f", 1};
    tree.more = {{"a", 1}, {"b", 2}, {"c", 3}};
    // One text covers four cases: title is absent, first is partial, more is shorter than the
    // present list, and the unknown member holds a nested value that must be passed over.
    JsonUtility::FromJsonOverwrite(R"({"first":{"value":9},"more":[{"name":"z"}],"unknown":{"deep":[1,2]}})", tree);
    EXPECT_EQ(tree.title, "kept") << "absent members keep their values";
    EXPECT_EQ(tree.first.name, "f") << "a nested record is overwritten member by member";
    EXPECT_EQ(tree.first.value, 9);
    ASSERT_EQ(tree.more.size(), 1u) << "lists are replaced whole";
    EXPECT_EQ(tree.more[0].name, "z");
    EXPECT_EQ(tree.more[0].value, 0) << "new list elements start from their defaults";

    JsonUtility::FromJsonOverwrite(R"({"m_Title":"former","first":{"oldValue":4}})", tree);
    EXPECT_EQ(tree.title, "former") << "former names are read";
    EXPECT_EQ(tree.first.value, 4);
    // Both names are present, and Find looks for the current one before any former one.
    JsonUtility::FromJsonOverwrite(R"({"title":"current","m_Title":"former"})", tree);
    EXPECT_EQ(tree.title, "current") << "the current name wins over a former one";
    // Cleared before the local journal goes out of scope, or the global would be left dangling.
    g_Journal = nullptr;
}

TEST(JsonUtility, NullsAndWholeNumbers) {
    Everything e;
    e.s = "s", e.os = "os", e.flags = {true}, e.v2 = {1, 1};
    // Null means something different by kind: strings are cleared or set to none, lists are
    // emptied, records are kept. 5.0 and 1e2 take the floating-point route of ToInteger.
    JsonUtility::FromJsonOverwrite(R"({"s":null,"os":null,"flags":null,"v2":null,"i32":5.0,"u8":1e2,"f":3})", e);
    EXPECT_EQ(e.s, "");
    EXPECT_EQ(e.os, std::nullopt);
    EXPECT_TRUE(e.flags.empty());
    EXPECT_EQ(e.v2.x, 1) << "a null record is left as it is";
    EXPECT_EQ(e.i32, 5) << "a whole number with a fraction part is an integer";
    EXPECT_EQ(e.u8, 100);
    EXPECT_EQ(e.f, 3.0f);
    // The largest float's text, and numbers just above it, still read as the largest float.
    JsonUtility::FromJsonOverwrite(R"({"f":3.4028235e+38})", e);
    EXPECT_EQ(e.f, std::numeric_limits<float>::max());
    // This is beyond the largest float but below the half-way point to the next step, about
    // 3.40282357e+38, so it rounds back to the limit.
    JsonUtility::FromJsonOverwrite(R"({"f":-3.40282356e+38})", e);
    EXPECT_EQ(e.f, std::numeric_limits<float>::lowest());
    // Below the smallest subnormal a number reads as zero of its sign.
    JsonUtility::FromJsonOverwrite(R"({"f":-1e-50,"d":1e-400})", e);
    // The bit pattern is that of negative zero; comparing with == would accept positive zero as
    // well.
    EXPECT_EQ(std::bit_cast<uint32_t>(e.f), 0x80000000u);
    EXPECT_EQ(e.d, 0.0);
}

TEST(JsonUtility, BadInputRaisesAndLeavesTheRecordUnchanged) {
    struct Row {
        const char* json;
        const char* message;  // empty: only the kind is checked
    };
    // Rows run from broken syntax through a wrong top level to wrong kinds and ranges. Many range
    // rows are one step past a limit, such as 2147483648 for Int32 or 256 for Byte, and the nested
    // ones also check the path in the message.
    const Row rows[] = {
        {"", ""},
        {"{", ""},
        {R"({"i32":1,})", ""},
        {R"({"i32":1} x)", ""},
        {"[1,2]", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
        {R"({"i32":"7"})", "JSON value at 'i32' is a string, expected an integer."},
        {R"({"i32":1.5})", "JSON value at 'i32' is a number, expected an integer."},
        {R"({"i32":2147483648})", "JSON value at 'i32' is out of range for Int32."},
        {R"({"i32":-2147483649})", "JSON value at 'i32' is out of range for Int32."},
        {R"({"u8":256})", "JSON value at 'u8' is out of range for Byte."},
        {R"({"u32":-1})", "JSON value at 'u32' is out of range for UInt32."},
        {R"({"u64":-1})", "JSON value at 'u64' is out of range for UInt64."},
        {R"({"i64":9223372036854775808})", "JSON value at 'i64' is out of range for Int64."},
        {R"({"i64":1e19})", "JSON value at 'i64' is out of range for Int64."},
        {R"({"f":1e39})", "JSON value at 'f' is out of range for Single."},
        {R"({"f":3.4028236e38})", "JSON value at 'f' is out of range for Single."},
        {R"({"d":1e400})", ""},
        {R"({"b":1})", "JSON value at 'b' is a number, expected a boolean."},
        {R"({"s":5})", "JSON value at 's' is a number, expected a string."},
        {R"({"tiny":300})", "JSON value at 'tiny' is out of range for an enumeration."},
        {R"({"v3":[1,2,3]})", "JSON value at 'v3' is an array, expected an object."},
        {R"({"v3":{"x":"1"}})", "JSON value at 'v3.x' is a string, expected a number."},
        {R"({"flags":{"a":1}})", "JSON value at 'flags' is an object, expected an array."},
        {R"({"grid":[[1],[2,"x"]]})", "JSON value at 'grid[1][1]' is a string, expected an integer."},
        {R"({"shared":{"state":true}})", "JSON value at 'shared.state' is a boolean, expected an integer."},
        {"{\"s\":\"\xFF\"}", ""},
    };
    for (const Row& r : rows) {
        Everything e;
        // The starting values differ from the defaults, so a partial write, a cleared list or a
        // reset field changes the text compared below. The shared record stays null.
        e.i32 = 11, e.s = "unchanged", e.flags = {true}, e.grid = {{1}};
        const std::string before = JsonUtility::ToJson(e);
        try {
            // Valid members ahead of the bad one must not be applied either.
            std::string text = r.json;
            // Puts a valid member in front of the bad one: {"i32":1.5} becomes
            // {"s":"changed","i32":1.5}. Rows that do not begin with a brace and a quote, such as
            // [1,2], are used as they are.
            if (text.size() > 2 && text[0] == '{' && text[1] == '"') text = R"({"s":"changed",)" + text.substr(1);
            JsonUtility::FromJsonOverwrite(text, e);
            // Reached only when nothing was thrown; the failure is recorded and the remaining rows
            // still run.
            ADD_FAILURE() << "no exception for " << r.json;
        } catch (const ArgumentException& ex) {
            if (*r.message) {
                EXPECT_EQ(std::string(ex.Message()), r.message) << r.json;
            }
        }
        EXPECT_EQ(JsonUtility::ToJson(e), before) << r.json;
        // The text alone would not reveal this, because a null shared record and a default one are
        // written alike.
        EXPECT_EQ(e.shared, nullptr) << "no record is made by a failed read: " << r.json;
    }
}

TEST_F(JsonUtilityHooks, HooksRunBeforeWritingAndAfterReading) {
    Tree tree;
    tree.first.name = "first";
    tree.more = {{"m1", 0}, {"m2", 0}};
    const std::string text = JsonUtility::ToJson(tree);
    // Both list elements follow first because more is visited after it, and each hook logs before
    // its own record's fields are written.
    EXPECT_EQ(journal, (std::vector<std::string>{"before tree", "before first", "before m1", "before m2"}))
        << "outer before inner, in field order";
    journal.clear();
    Tree back = JsonUtility::FromJson<Tree>(text);
    // The names in the log are those read from the text, so each Leaf had its fields before its
    // hook ran. Tree comes last because its nested records finish inside its own visit.
    EXPECT_EQ(journal, (std::vector<std::string>{"after first", "after m1", "after m2", "after tree"}))
        << "inner before outer";
    journal.clear();
    // With first and more absent, Record and List return early and no Leaf is entered.
    JsonUtility::FromJsonOverwrite(R"({"title":"t"})", back);
    EXPECT_EQ(journal, (std::vector<std::string>{"after tree"})) << "only records that were read";
    journal.clear();
    // The error sits in the last member, after a valid first, so hooks or writes done during
    // checking would show up here.
    EXPECT_THROW(JsonUtility::FromJsonOverwrite(R"({"first":{"name":"n"},"more":[{"value":"x"}]})", back),
                 ArgumentException);
    EXPECT_TRUE(journal.empty()) << "a failed read runs no hook";
    // The text offered "n" for this name; the old value proves that the valid part was not applied
    // either.
    EXPECT_EQ(back.first.name, "first");
}

}  // namespace
