#include "engine/ui/graphics/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Exceptions.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

TEST(PngWriter, WritesAPictureThatReadsBackAndLeavesNoTemporary) {
    Testing::TestPlayer player;
    RgbaImage img(3, 2, {0, 0, 255, 255});
    img.SetPixel(0, 0, {255, 0, 0, 255});    // bottom-left
    img.SetPixel(2, 1, {0, 255, 0, 128});    // top-right
    const std::string path = player.PathIn("shot.png");
    PngWriter::Write(path, img);
    const RgbaImage back = PngWriter::Read(path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(back.GetPixel(2, 1), Color32(0, 255, 0, 128));
    EXPECT_EQ(back.GetPixel(1, 0), Color32(0, 0, 255, 255));
    for (const auto& e : std::filesystem::directory_iterator(player.DataRoot()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // overwriting replaces the old picture
    PngWriter::Write(path, RgbaImage(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(PngWriter::Read(path).width, 1);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    Testing::TestPlayer player;
    const std::vector<uint8_t> few(8);
    EXPECT_THROW(PngWriter::Write(player.PathIn("bad.png"), 3, 3, few), ArgumentException);
    EXPECT_THROW(RgbaImage(0, 5), ArgumentException);
}

}  // namespace
}  // namespace Engine
