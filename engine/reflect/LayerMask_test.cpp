// The layer mask's bits and the engine's layer names.
#include "engine/reflect/LayerMask.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"

using Engine::LayerMask;

namespace {

class LayerNamesTest : public ::testing::Test {
protected:
    // The name table outlives each test, so a name left behind, such as "Buildings" on layer 8,
    // would otherwise show up in the next one.
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

}  // namespace

TEST(LayerMaskBits, ContainsChecksTheBitAndTheRange) {
    // The three bits make 0x80000021, a negative int32. Contains shifts it as unsigned, so layer
    // 31 comes out as a plain 1.
    const LayerMask mask = (1 << 0) | (1 << 5) | static_cast<int32_t>(0x80000000u);
    EXPECT_TRUE(mask.Contains(0));
    EXPECT_TRUE(mask.Contains(5));
    EXPECT_TRUE(mask.Contains(31)) << "the sign bit is layer 31";
    EXPECT_FALSE(mask.Contains(4));
    EXPECT_FALSE(mask.Contains(-1));
    // The range check has to answer here, since shifting a 32-bit value by 32 is undefined in C++.
    EXPECT_FALSE(mask.Contains(32));
}

TEST_F(LayerNamesTest, BuiltInLayersHaveTheirNamesAndTheRestNone) {
    struct Row {
        int layer;
        const char* name;
    };
    const Row rows[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {3, ""}, {4, "Water"},
                        {5, "UI"},      {6, ""},              {7, ""},               {31, ""}, {-1, ""},
                        {32, ""}};
    for (const Row& r : rows) EXPECT_EQ(LayerMask::LayerToName(r.layer), r.name) << r.layer;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1) << "names are case-sensitive";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
}

TEST_F(LayerNamesTest, OtherLayersAreNamedAndRenamedButBuiltInsKeepTheirNames) {
    LayerMask::SetLayerName(8, "Buildings");
    LayerMask::SetLayerName(31, "Overlay");
    // The higher layer got the name first, so finding 3 below shows that the index decides and not
    // the order of naming.
    LayerMask::SetLayerName(3, "Overlay");
    EXPECT_EQ(LayerMask::LayerToName(8), "Buildings");
    EXPECT_EQ(LayerMask::NameToLayer("Buildings"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Overlay"), 3) << "the lowest layer of a repeated name";
    // An empty name frees layer 3, and the search runs on to the other holder, 31.
    LayerMask::SetLayerName(3, "");
    EXPECT_EQ(LayerMask::NameToLayer("Overlay"), 31);
    EXPECT_THROW(LayerMask::SetLayerName(32, "x"), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LayerMask::SetLayerName(-1, "x"), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LayerMask::SetLayerName(5, "NotUI"), Engine::InvalidOperationException);
    // The refusal comes before the table is written, so the old name survives.
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
}

TEST_F(LayerNamesTest, AProcessResetForgetsTheGamesNames) {
    LayerMask::SetLayerName(9, "Roads");
    // Goes through the registered hook instead of calling ResetLayerNames directly, so it also
    // proves the registration.
    Engine::ProcessResetHooks::RunAll();
    EXPECT_EQ(LayerMask::NameToLayer("Roads"), -1);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
}
