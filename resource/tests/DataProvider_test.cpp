// Data providers over the resource manager and real files: assets, loose binaries, binaries in file packs
// (the shared buffer), refusals, the helper's answers and the parse checks.
#include "resource/framework/data/DataProvider.h"

#include <gtest/gtest.h>

#include "engine/assets/TextAsset.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework;
using Testing::FixtureAsset;

struct Owner {
    std::string name = "owner";
};
using OwnerPtr = std::shared_ptr<Owner>;

class RecordingHelper final : public IDataProviderHelper<OwnerPtr> {
public:
    bool ReadData(const OwnerPtr&, const std::string& name, const ResFrameworkObject& asset,
                  const ResFrameworkUserData&) override {
        reads.push_back(name + "=" + Testing::LoadRecorder::TextOf(asset));
        return answer;
    }
    bool ReadData(const OwnerPtr&, const std::string& name, std::span<const uint8_t> bytes, int32_t start, int32_t length,
                  const ResFrameworkUserData&) override {
        reads.push_back(name + "#" + std::to_string(length) + ":" + std::to_string(bytes[static_cast<size_t>(start)]));
        return answer;
    }
    bool ParseData(const OwnerPtr&, const std::string& text, const ResFrameworkUserData&) override {
        if (text == "boom") throw std::runtime_error("bad text");
        reads.push_back("parse:" + text);
        return true;
    }
    bool ParseData(const OwnerPtr&, std::span<const uint8_t>, int32_t, int32_t length, const ResFrameworkUserData&) override {
        reads.push_back("parse#" + std::to_string(length));
        return true;
    }
    void ReleaseDataAsset(const OwnerPtr&, const ResFrameworkObject&) override { ++released; }

    std::vector<std::string> reads;
    int released = 0;
    bool answer = true;
};

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

class DataProviderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> big(5000, 7);
        fixture.AddBundle("data/config", {FixtureAsset("assets/data/config.txt", "threads=4")})
            .AddBinary("data/loose", "assets/data/loose.bytes", {3, 2, 1})
            .AddBinary("data/packed", "assets/data/packed.bytes", big, "tables");
        fixture.Build(player.PathIn("package"));
        Testing::ResourceWorldOptions options;
        options.readOnlyPath = player.PathIn("package");
        options.readWritePath = player.PathIn("persistent");
        world = std::make_unique<Testing::ResourceWorld>(options);
        ASSERT_TRUE(Testing::StepUntilLoaded(player, [&] { return world->Initialised(); }));
        helper = std::make_shared<RecordingHelper>();
        provider = DataProviderCreator::Create<OwnerPtr>(std::make_shared<Owner>(), world->ManagerPtr(), helper);
        provider->ReadDataSuccess().Add([this](const OwnerPtr&, const ReadDataSuccessEventArgs& e) {
            successes.push_back(e.DataAssetName());
        });
    }

    Testing::TestPlayer player;
    Testing::ResourceFixture fixture;
    std::unique_ptr<Testing::ResourceWorld> world;
    std::shared_ptr<RecordingHelper> helper;
    std::shared_ptr<IDataProvider<OwnerPtr>> provider;
    std::vector<std::string> successes;
};

TEST_F(DataProviderWorld, ReadsAssetsAndBinariesByWhereTheyAre) {
    EXPECT_EQ(DataProviderCreator::CachedBytesSize<OwnerPtr>(), 0);
    provider->ReadData("assets/data/packed.bytes");
    EXPECT_EQ(helper->reads, std::vector<std::string>{"assets/data/packed.bytes#5000:7"}) << "answered within the call";
    EXPECT_EQ(DataProviderCreator::CachedBytesSize<OwnerPtr>(), 8192) << "the shared buffer grows in 4096-byte blocks";
    provider->ReadData("assets/data/config.txt");
    provider->ReadData("assets/data/loose.bytes");
    ASSERT_TRUE(Testing::StepUntilLoaded(player, [&] { return successes.size() == 3; }));
    EXPECT_NE(std::find(helper->reads.begin(), helper->reads.end(), "assets/data/config.txt=threads=4"), helper->reads.end());
    EXPECT_NE(std::find(helper->reads.begin(), helper->reads.end(), "assets/data/loose.bytes#3:3"), helper->reads.end());
    EXPECT_EQ(helper->released, 1) << "a data asset is handed back to the helper after it was read";
}

TEST_F(DataProviderWorld, RefusalsAndHelperFailures) {
    EXPECT_EQ(MessageOf([&] { provider->ReadData("assets/data/missing.txt"); }),
              "Data asset 'assets/data/missing.txt' is 'NotExist'.");
    world->Manager().GetResourceInfo(Resource::ResourceName("data/config", "data/config", std::nullopt, "dat"))->MarkNotReady();
    EXPECT_EQ(MessageOf([&] { provider->ReadData("assets/data/config.txt"); }),
              "Data asset 'assets/data/config.txt' is 'NotReady'.");

    helper->answer = false;
    EXPECT_EQ(MessageOf([&] { provider->ReadData("assets/data/packed.bytes"); }),
              "Load data failure in data provider helper, data asset name 'assets/data/packed.bytes'.");
    std::vector<std::string> failures;
    provider->ReadDataFailure().Add([&](const OwnerPtr&, const ReadDataFailureEventArgs& e) { failures.push_back(e.ErrorMessage()); });
    provider->ReadData("assets/data/loose.bytes");
    ASSERT_TRUE(Testing::StepUntilLoaded(player, [&] { return !failures.empty(); }));
    EXPECT_EQ(failures[0], "Load data failure in data provider helper, data asset name 'assets/data/loose.bytes'.");
}

TEST_F(DataProviderWorld, ParseChecksItsArgumentsAndWrapsHelperErrors) {
    EXPECT_TRUE(provider->ParseData(std::string("a=1")));
    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    EXPECT_TRUE(provider->ParseData(std::span<const uint8_t>(bytes), 1, 3));
    EXPECT_EQ(MessageOf([&] { provider->ParseData(std::span<const uint8_t>(bytes), 2, 3); }), "Start index or length is invalid.");
    EXPECT_EQ(MessageOf([&] { provider->ParseData(std::span<const uint8_t>(bytes), -1, 1); }), "Start index or length is invalid.");
    EXPECT_EQ(MessageOf([&] { provider->ParseData(std::span<const uint8_t>()); }), "Data bytes is invalid.");
    EXPECT_EQ(MessageOf([&] { provider->ParseData(std::string("boom")); }),
              "Can not parse data string with exception 'bad text'.");
    EXPECT_EQ(MessageOf([&] { DataProviderCreator::Create<OwnerPtr>(nullptr, world->ManagerPtr(), helper); }),
              "Owner is invalid.");
    EXPECT_EQ(MessageOf([&] { DataProviderCreator::Create<OwnerPtr>(std::make_shared<Owner>(), nullptr, helper); }),
              "Resource manager is invalid.");
    EXPECT_EQ(MessageOf([&] { DataProvider<OwnerPtr>::EnsureCachedBytesSize(-1); }), "Ensure size is invalid.");
}

}  // namespace
