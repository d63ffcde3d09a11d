/*
 * Checks both the returned flag and the stored value of the setters, since callers rely on the
 * flag to decide whether to refresh.
 */
#include "ui/kr/utility/SetPropertyUtility.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Travok::UI::KrGUI::Utility::SetPropertyUtility;

TEST(SetPropertyUtilityTest, ClassesCompareByIdentityAndNone) {
    std::shared_ptr<int> field;
    EXPECT_FALSE(SetPropertyUtility::SetClass(field, std::shared_ptr<int>()));
    auto one = std::make_shared<int>(1);
    EXPECT_TRUE(SetPropertyUtility::SetClass(field, one));
    EXPECT_EQ(field, one);
    EXPECT_FALSE(SetPropertyUtility::SetClass(field, one));
    // Holds an equal 1 at a different address; pointers are compared, not the ints, so this counts
    // as a change.
    EXPECT_TRUE(SetPropertyUtility::SetClass(field, std::make_shared<int>(1)));  // another object
    EXPECT_TRUE(SetPropertyUtility::SetClass(field, std::shared_ptr<int>()));
    EXPECT_FALSE(field);
}

TEST(SetPropertyUtilityTest, StructsAndColours) {
    float f = 0.5f;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(f, 0.5f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(SetPropertyUtility::SetStruct(f, 0.25f));
    EXPECT_EQ(f, 0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only one side is NaN here, so the values differ and NaN is stored.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(f, nan));
    EXPECT_FALSE(SetPropertyUtility::SetStruct(f, nan));  // a value's own equality holds NaN equal to NaN

    bool b = false;
    EXPECT_TRUE(SetPropertyUtility::SetStruct(b, true));
    EXPECT_FALSE(SetPropertyUtility::SetStruct(b, true));

    Engine::Vector2 v(1, 2);
    // Near 2, floats are about 0.00000024 apart, so 2.000001f is a distinct value.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(v, Engine::Vector2(1, 2.000001f)));  // exact, not approximate

    Engine::Color c(1, 0, 0, 1);
    EXPECT_FALSE(SetPropertyUtility::SetColor(c, Engine::Color(1, 0, 0, 1)));
    // Only alpha differs, which is enough to store the colour.
    EXPECT_TRUE(SetPropertyUtility::SetColor(c, Engine::Color(1, 0, 0, 0.5f)));
    EXPECT_EQ(c.a, 0.5f);
}

}  // namespace
