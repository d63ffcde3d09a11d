/*
 * Exercises the typed stores in memory, with no file and no running application. Each test builds
 * its own stores, changes them through typed or boxed calls and checks the live map by its keys,
 * counts and lookups. Serialisation is driven by hand: OnBeforeSerialize copies the map into the
 * arrays and OnAfterDeserialize rebuilds the map from them, so a test must call the first hook
 * before it expects the arrays to follow the map.
 */
#include "prefs/Prefs.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Halvorn::LocalPreferences;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

// The tag comes from the store's own T, so AllKeys cannot answer none here and the dereference
// holds, for strings too, whose tag is that of std::string.
template <class T>
std::vector<std::string> Keys(const Prefs<T>& p) {
    return *p.AllKeys(PrefTypeOf<T>());
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Prefs, ReadOfAbsentKeyStoresTheDefault) {
    PrefsInt ints;
    EXPECT_EQ(ints.GetPref("k", 5), 5);
    EXPECT_TRUE(ints.ContainsKey("k"));
    EXPECT_EQ(ints.Count(), 1);
    EXPECT_EQ(ints.Length(), 0) << "Length follows the arrays, which only a serialisation refreshes";
    ints.OnBeforeSerialize();
    EXPECT_EQ(ints.Length(), 1);
    EXPECT_EQ(ints.GetPref("k", 9), 5) << "a present key keeps its value";
    // An explicit PrefBox selects the boxed overload, which returns a box; the bare literals above
    // select the typed template and return a plain int.
    EXPECT_EQ(std::get<std::int32_t>(ints.GetPref("absent", PrefBox(7))), 7);
    EXPECT_EQ(ints.Count(), 2);
}

TEST(Prefs, MapKeepsInsertionOrder) {
    PrefsInt ints;
    ints.SetPref("a", 1);
    ints.SetPref("b", 2);
    ints.SetPref("c", 3);
    ints.SetPref("a", 4);
    EXPECT_EQ(Keys(ints), (std::vector<std::string>{"a", "b", "c"})) << "replacing keeps the place";
    ints.RemoveKey("a");
    ints.SetPref("a", 5);
    EXPECT_EQ(Keys(ints), (std::vector<std::string>{"b", "c", "a"})) << "removed and added again moves to the end";
    ints.OnBeforeSerialize();
    EXPECT_EQ(ints.keys, (std::vector<std::string>{"b", "c", "a"}));
    // The arrays stay parallel: the 5 set after the removal sits last, beside "a", and the earlier
    // 1 and 4 are gone.
    EXPECT_EQ(ints.values, (std::vector<std::int32_t>{2, 3, 5}));
}

TEST(Prefs, ArraysRoundTripAndAnEmptiedStoreSerialisesEmpty) {
    PrefsString strings;
    strings.SetPref("x", std::string("1"));
    strings.SetPref("none", std::nullopt);
    strings.OnBeforeSerialize();
    EXPECT_EQ(strings.values, (std::vector<std::string>{"1", ""})) << "none is written as the empty text";

    PrefsString copy;
    copy.keys = strings.keys;
    copy.values = strings.values;
    copy.OnAfterDeserialize();
    EXPECT_EQ(*copy.dictionary.Find("none"), PrefString("")) << "after a reload none has become empty";
    EXPECT_EQ(Keys(copy), (std::vector<std::string>{"x", "none"}));

    strings.RemoveKey("x");
    strings.RemoveKey("none");
    // The hook replaces both arrays instead of appending, so the two entries left from the first
    // call must vanish.
    strings.OnBeforeSerialize();
    EXPECT_TRUE(strings.keys.empty());
    EXPECT_TRUE(strings.values.empty());
    strings.OnAfterDeserialize();
    EXPECT_EQ(strings.Count(), 0);
}

TEST(Prefs, BrokenArraysFailToDeserialise) {
    PrefsInt dup;
    // The third key fails the duplicate check, which runs before the check for a missing value.
    dup.keys = {"a", "b", "a"};
    dup.values = {1, 2, 3};
    EXPECT_THROW(dup.OnAfterDeserialize(), Engine::ArgumentException);
    PrefsInt shorter;
    shorter.keys = {"a", "b"};
    shorter.values = {1};
    EXPECT_THROW(shorter.OnAfterDeserialize(), Engine::IndexOutOfRangeException);
    EXPECT_EQ(shorter.Count(), 1) << "entries before the failing index stay";
    PrefsInt longer;
    longer.keys = {"a"};
    longer.values = {1, 2};
    longer.OnAfterDeserialize();
    EXPECT_EQ(longer.Count(), 1) << "extra values are ignored";
}

TEST(Prefs, EqualityFollowsEachKind) {
    PrefsFloat floats;
    floats.SetPref("nan", kNaN);
    floats.SetPref("zero", 0.0f);
    floats.SetPref("inf", kInf);
    PrefsVector3 vectors;
    vectors.SetPref("v", Vector3(1, kNaN, 3));
    vectors.SetPref("w", Vector3(1, 2, 3));
    PrefsString strings;
    strings.SetPref("null", std::nullopt);
    strings.SetPref("empty", std::string());
    strings.SetPref("A", std::string("A"));
    PrefsInt ints;
    ints.SetPref("i", 1);

    // The store is held by reference to its interface, so one table covers several kinds through
    // the virtual ContainsValue.
    struct Case {
        const char* what;
        const IPrefs& store;
        PrefBox value;
        bool contained;
    };
    // A box of the wrong kind answers false instead of throwing, because the kind is tested before
    // unboxing. Floats near 3 are about 0.00000024 apart, so 3.000001f is a distinct value some
    // four steps above 3 and shows that vectors compare without tolerance.
    const Case cases[] = {
        {"float NaN equals NaN", floats, PrefBox(kNaN), true},
        {"float -0 equals 0", floats, PrefBox(-0.0f), true},
        {"float infinity", floats, PrefBox(kInf), true},
        {"boxed int on the float store", floats, PrefBox(std::int32_t(0)), false},
        {"none on the float store", floats, PrefBox(), false},
        {"vector with a NaN component is never equal", vectors, PrefBox(Vector3(1, kNaN, 3)), false},
        {"vector exactly equal", vectors, PrefBox(Vector3(1, 2, 3)), true},
        {"vector nearly equal is not equal", vectors, PrefBox(Vector3(1, 2, 3.000001f)), false},
        {"string none equals none", strings, PrefBox(), true},
        {"string ordinal", strings, PrefBox(std::string("a")), false},
        {"string empty", strings, PrefBox(std::string()), true},
        {"int by value", ints, PrefBox(std::int32_t(1)), true},
        {"bool on the int store", ints, PrefBox(true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.store.ContainsValue(c.value), c.contained) << c.what;
    EXPECT_EQ(strings.KeyByValue(PrefBox()), "null") << "none is found only as none, not as empty";
}

TEST(Prefs, KeysByValueInMapOrder) {
    PrefsInt ints;
    ints.SetPref("first", 7);
    ints.SetPref("other", 8);
    ints.SetPref("second", 7);
    // The search stops at the first match in map order, so "second", which also holds 7, is not
    // reported.
    EXPECT_EQ(ints.KeyByValue(PrefBox(std::int32_t(7))), "first");
    EXPECT_EQ(ints.KeysByValue(PrefBox(std::int32_t(7))), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ints.KeyByValue(PrefBox(std::int32_t(9))), std::nullopt);
    EXPECT_TRUE(ints.KeysByValue(PrefBox(std::int32_t(9))).empty());
}

TEST(Prefs, BoxedValuesMustBeOfTheStoreKind) {
    PrefsInt ints;
    // Unboxing throws before the map is touched, so neither refused call leaves an entry behind.
    EXPECT_THROW(ints.SetPref("k", PrefBox(1.0f)), Engine::InvalidCastException);
    EXPECT_THROW(ints.SetPref("k", PrefBox()), Engine::NullReferenceException);
    EXPECT_FALSE(ints.ContainsKey("k"));
    PrefsString strings;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(strings.SetPref("k", PrefBox())));
    // Find returns a pointer to the stored optional: a present key holding none gives a valid
    // pointer, while an absent key gives nullptr.
    EXPECT_EQ(*strings.dictionary.Find("k"), std::nullopt) << "the string store accepts none";
    EXPECT_THROW(strings.SetPref("k", PrefBox(std::int32_t(1))), Engine::InvalidCastException);
    PrefBox stored = ints.SetPref("k", PrefBox(std::int32_t(3)));
    EXPECT_EQ(std::get<std::int32_t>(stored), 3);
}

TEST(Prefs, ChangeKey) {
    PrefsInt ints;
    ints.SetPref("a", 1);
    ints.SetPref("b", 2);
    ints.SetPref("c", 3);
    EXPECT_EQ(ints.ChangeKey("absent", "z"), "absent");
    EXPECT_EQ(ints.ChangeKey("a", "z"), "z");
    // A rename removes the entry and appends it under the new key, so it loses its place: a, b, c
    // becomes b, c, z.
    EXPECT_EQ(Keys(ints), (std::vector<std::string>{"b", "c", "z"}));
    EXPECT_THROW(ints.ChangeKey("b", "c"), Engine::ArgumentException);
    EXPECT_EQ(*ints.dictionary.Find("b"), 2) << "a refused change keeps the old entry";
    // Renaming a key to itself skips the duplicate check but still removes and appends, which
    // moves "b" from the front to the end.
    EXPECT_EQ(ints.ChangeKey("b", "b"), "b");
    EXPECT_EQ(Keys(ints), (std::vector<std::string>{"c", "z", "b"}));
}

TEST(Prefs, RemoveKeysSkipsAbsentKeys) {
    PrefsBool bools;
    bools.SetPref("a", true);
    bools.SetPref("b", false);
    bools.SetPref("c", true);
    bools.RemoveKeys({"a", "x", "c"});
    EXPECT_EQ(Keys(bools), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(bools.RemoveKey("a"));
    EXPECT_TRUE(bools.RemoveKey("b"));
}

TEST(Prefs, AllKeysAndValuesOnlyForTheOwnTag) {
    PrefsFloat floats;
    floats.SetPref("x", 1.0f);
    floats.SetPref("y", 2.0f);
    EXPECT_EQ(floats.AllKeys(PrefTypeOf<std::int32_t>()), std::nullopt) << "another tag gives none, not empty";
    // No store holds double; its tag simply matches nothing.
    EXPECT_EQ(floats.AllValues(PrefTypeOf<double>()), std::nullopt);
    auto values = floats.AllValues(PrefTypeOf<float>());
    // ASSERT ends the test here on failure, before the optional is dereferenced or element 1 is
    // read.
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 2u);
    EXPECT_EQ(std::get<float>((*values)[1]), 2.0f);
}

TEST(Prefs, TagsDistinguishTheSevenKinds) {
    const PrefType tags[] = {PrefsBool().type(),    PrefsInt().type(),     PrefsFloat().type(),
                             PrefsVector2().type(), PrefsVector3().type(), PrefsVector4().type(),
                             PrefsString().type()};
    // Starting j at i + 1 compares each pair once and no tag with itself: 21 pairs for seven tags.
    for (std::size_t i = 0; i < std::size(tags); ++i)
        for (std::size_t j = i + 1; j < std::size(tags); ++j) EXPECT_NE(tags[i], tags[j]) << i << " " << j;
}

TEST(Prefs, ClearAllEmptiesMapAndArrays) {
    PrefsVector2 v;
    v.SetPref("a", Vector2(1, 2));
    // Fills the arrays first; otherwise Length would be 0 already and could not show that ClearAll
    // empties them.
    v.OnBeforeSerialize();
    v.ClearAll();
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.Count(), 0);
}

}  // namespace
