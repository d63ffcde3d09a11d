// The payload list reader against damaged files, the scramble, and the loading order and its stops.
#include "launcher/entry/ResourceVersion.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "engine/codeload/MetadataImage.h"
#include "testing/TestPlayer.h"

using Travok::Launcher::ResourceVersion;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// One length-prefixed name, cut out of a one-name list.
Bytes Name(const std::string& s) {
    const Bytes list = ResourceVersion::Serialize({s}, {});
    return Bytes(list.begin() + 4, list.end() - 4);
}

TEST(ResourceVersionReader, Table) {
    const std::string n127(127, 'a'), n128(128, 'b'), n300(300, 'c');
    const struct Row {
        const char* what;
        Bytes file;
        bool ok;
        std::vector<std::string> aot, hot;
    } rows[] = {
        {"eight zero bytes", Bytes(8, 0), true, {}, {}},
        {"two lists", ResourceVersion::Serialize({"meta.bytes"}, {"A.so", "B.so"}), true, {"meta.bytes"}, {"A.so", "B.so"}},
        {"ends inside the second list", Cat({Int32(1), Name("m"), Int32(2), Name("A")}), false, {"m"}, {}},
        {"ends inside the first list", Cat({Int32(2), Name("m")}), false, {}, {}},
        {"negative first count", Cat({Int32(-1), Int32(0)}), false, {}, {}},
        {"negative second count", Cat({Int32(1), Name("m"), Int32(-5)}), false, {"m"}, {}},
        {"huge count fails before allocating", Cat({Int32(0x7FFFFFFF), Int32(0), Int32(0)}), false, {}, {}},
        {"length prefix over five bytes", Cat({Int32(1), Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}), false, {}, {}},
        {"fifth byte too large", Cat({Int32(1), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}), false, {}, {}},
        {"name longer than the file", Cat({Int32(1), Bytes{0x10}, Bytes{'a'}}), false, {}, {}},
        {"names of 0, 127, 128 and 300 bytes", ResourceVersion::Serialize({"", n127}, {n128, n300}), true, {"", n127}, {n128, n300}},
        {"trailing bytes ignored", Cat({ResourceVersion::Serialize({"m"}, {"A"}), Bytes{1, 2, 3}}), true, {"m"}, {"A"}},
        {"empty file", Bytes(), false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Testing::TestPlayer player;
        ResourceVersion version;
        EXPECT_EQ(version.Deserialize(row.file), row.ok);
        EXPECT_TRUE(version.HasLists());
        EXPECT_EQ(version.AotAssemblyNames(), row.aot);
        EXPECT_EQ(version.HotUpdateAssemblyNames(), row.hot);
        if (!row.ok) {
            EXPECT_TRUE(player.Log().Contains("version.dat is damaged"));
        }
    }
}

TEST(ResourceVersionReader, ResetFillsOnlyMissingLists) {
    ResourceVersion version;
    EXPECT_FALSE(version.HasLists());
    version.Reset();
    EXPECT_TRUE(version.HasLists());
    EXPECT_TRUE(version.AotAssemblyNames().empty());
    ASSERT_TRUE(version.Deserialize(ResourceVersion::Serialize({"m"}, {"A"})));
    version.Reset();
    EXPECT_EQ(version.AotAssemblyNames(), std::vector<std::string>{"m"});
}

TEST(ResourceVersionScramble, XorIsItsOwnInverseAndRepeatsEvery256Bytes) {
    std::mt19937 rng(7);
    for (std::size_t length : {0u, 1u, 255u, 256u, 257u, 3u * 1024 * 1024 + 17}) {
        SCOPED_TRACE(length);
        Bytes original(length);
        for (auto& b : original) b = static_cast<uint8_t>(rng());
        Bytes bytes = original;
        ResourceVersion::Xor(bytes);
        if (length > 0) {
            EXPECT_NE(bytes, original);
        }
        ResourceVersion::Xor(bytes);
        EXPECT_EQ(bytes, original);
    }
    Bytes zeros(600, 0);
    ResourceVersion::Xor(zeros);
    for (std::size_t i = 0; i < zeros.size(); ++i)
        ASSERT_EQ(zeros[i], static_cast<uint8_t>(i + ResourceVersion::kAddend)) << "key byte at " << i;
    EXPECT_EQ(zeros[256], zeros[0]);
}

TEST(ResourceVersionAssets, AddAssetUnscramblesInPlaceAndReplaces) {
    Testing::TestPlayer player;
    ResourceVersion version;
    Bytes payload = {1, 2, 3};
    ResourceVersion::Xor(payload);
    const uint8_t* storage = payload.data();
    version.AddAsset("scenes", std::move(payload));
    const Bytes* stored = version.GetAssetData("scenes");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (Bytes{1, 2, 3}));
    EXPECT_EQ(stored->data(), storage) << "unscrambled in the buffer it was read into, no copy";
    Bytes second = {9};
    ResourceVersion::Xor(second);
    version.AddAsset("scenes", std::move(second));
    EXPECT_EQ(*version.GetAssetData("scenes"), Bytes{9});
    EXPECT_EQ(version.GetAssetData("missing"), nullptr);
    EXPECT_TRUE(player.Log().Contains("Get asset missing failed"));
    version.ClearAssets();
    EXPECT_EQ(version.AssetCount(), 0u);
}

TEST(ResourceVersionLoading, MetadataInSuperSetModeAndModulesStopAtTheFirstFailure) {
    Testing::TestPlayer player;
    Engine::MetadataImages::Reset();
    ResourceVersion version;
    ASSERT_TRUE(version.Deserialize(ResourceVersion::Serialize({"meta.bytes", "absent.bytes"}, {"Broken.so", "Later.so"})));
    Bytes image = Engine::MetadataImages::Build("NoSuchModule", {"NoSuch.Type"});
    ResourceVersion::Xor(image);
    version.AddAsset("meta.bytes", std::move(image));
    Bytes broken = {'n', 'o', 't', ' ', 'e', 'l', 'f'};
    ResourceVersion::Xor(broken);
    version.AddAsset("Broken.so", std::move(broken));
    Bytes later = {0};
    ResourceVersion::Xor(later);
    version.AddAsset("Later.so", std::move(later));

    std::vector<std::string> seen;
    ResourceVersion::SetPayloadVerifier([&](const std::string& name, std::span<const uint8_t>) {
        seen.push_back(name);
        return true;
    });
    version.LoadMetadataForAOTAssemblies();
    EXPECT_TRUE(player.Log().Contains("LoadMetadataForAOTAssembly:meta.bytes. mode:SuperSet ret:OK"));
    EXPECT_TRUE(player.Log().Contains("Get asset absent.bytes failed"));
    EXPECT_FALSE(version.LoadHotUpdateAssemblies());
    EXPECT_TRUE(player.Log().Contains("LoadHotUpdateAssemblies:Broken.so failed"));
    EXPECT_EQ(seen, (std::vector<std::string>{"meta.bytes", "Broken.so"})) << "nothing after the failed module";

    ResourceVersion::SetPayloadVerifier([](const std::string&, std::span<const uint8_t>) { return false; });
    EXPECT_FALSE(version.LoadHotUpdateAssemblies());
    EXPECT_TRUE(player.Log().Contains("Payload Broken.so failed its verification"));
}

}  // namespace
