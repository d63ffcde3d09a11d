// Reading payload files: the local folder, the streaming-assets fallback (file and HTTP), and every way a read
// must end in exactly one callback.
#include "launcher/entry/ResourceUpdateHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

using Travok::Launcher::ResourceUpdateHelper;

namespace {

namespace fs = std::filesystem;

class Host : public Engine::Component {};

struct Outcome {
    int successes = 0, failures = 0;
    std::vector<uint8_t> bytes;
    std::string error;
    bool Done() const { return successes + failures > 0; }
};

class ReadFileTest : public ::testing::Test {
protected:
    void SetUp() override { host = Engine::SceneObject::Create("host")->AddComponent<Host>(); }

    Outcome Read(const std::string& folder, const std::string& name) {
        Outcome out;
        host->StartCoroutine(ResourceUpdateHelper::ReadFile(
            folder, name,
            [&out](std::vector<uint8_t>&& bytes) {
                ++out.successes;
                out.bytes = std::move(bytes);
            },
            [&out](const std::string& error) {
                ++out.failures;
                out.error = error;
            }));
        player.StepUntil(
            [&] {
                if (out.Done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            3000);
        player.Steps(3);  // nothing more may arrive
        return out;
    }
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Persistent() const { return Engine::Application::PersistentDataPath(); }
    fs::path Streaming() const { return Engine::Application::StreamingAssetsPath(); }

    Testing::TestPlayer player;
    Engine::Ref<Host> host;
};

TEST_F(ReadFileTest, LocalFileIsReadInTheSameFrame) {
    Write(fs::path(Persistent()) / "hotdll" / "version.dat", "abc");
    Write(Streaming() / "hotdll" / "version.dat", "streaming");
    Outcome out;
    host->StartCoroutine(ResourceUpdateHelper::ReadFile(
        Persistent(), "version.dat", [&](std::vector<uint8_t>&& b) { out.bytes = b, ++out.successes; }, nullptr));
    EXPECT_EQ(out.successes, 1) << "no frame passes for a local file";
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "abc");
    EXPECT_TRUE(player.Log().Contains("Read file from " + Persistent() + "/hotdll/version.dat, size = 3"));
}

TEST_F(ReadFileTest, FallsBackToStreamingAssetsAsAFileAddress) {
    Write(Streaming() / "hotdll" / "my scenes", "streamed");
    Outcome out = Read(Persistent(), "my scenes");
    ASSERT_EQ(out.successes, 1) << out.error;
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "streamed");
    EXPECT_TRUE(player.Log().Contains("Read file from file://")) << "the name is sent percent-encoded";
}

TEST_F(ReadFileTest, StreamingAssetsAtAnAddressAreFetchedWithAGet) {
    Testing::LoopbackServer server;
    const fs::path served = fs::path(player.DataRoot()) / "served";
    Write(served / "hotdll" / "version.dat", "remote");
    server.ServeFolder(served, "/assets");
    Engine::Application::SetStreamingAssetsPath(server.Url("/assets"));
    Outcome out = Read(Persistent(), "version.dat");
    ASSERT_EQ(out.successes, 1) << out.error;
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "remote");
    ASSERT_TRUE(server.LastRequest());
    EXPECT_EQ(server.LastRequest()->path, "/assets/hotdll/version.dat");

    Outcome missing = Read(Persistent(), "nothing.dat");
    EXPECT_EQ(missing.successes, 0);
    EXPECT_EQ(missing.failures, 1);
    EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;
}

TEST_F(ReadFileTest, MissingEverywhereFails) {
    Outcome out = Read(Persistent(), "version.dat");
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, 1);
    EXPECT_FALSE(out.error.empty());
}

// An unreadable local file used to end in neither callback, so the boot waited for ever.
TEST_F(ReadFileTest, AnUnreadableLocalFileEndsInFailure) {
    fs::create_directories(fs::path(Persistent()) / "hotdll" / "version.dat");  // a folder of that name
    Write(Streaming() / "hotdll" / "version.dat", "would be wrong to use");
    Outcome out = Read(Persistent(), "version.dat");
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, 1);
    EXPECT_NE(out.error.find("not a file"), std::string::npos) << out.error;
}

TEST_F(ReadFileTest, NamesThatCouldLeaveTheFolderAreRefused) {
    Write(fs::path(Persistent()) / "secret", "x");
    const std::vector<std::string> names = {"../secret", "a/b", "a\\b", "..", "", std::string("a\0b", 3), "/etc/passwd"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Outcome out = Read(Persistent() + "/hotdll", name);
        EXPECT_EQ(out.successes, 0);
        EXPECT_EQ(out.failures, 1);
        EXPECT_NE(out.error.find("Refused the payload name \"" + name + "\""), std::string::npos) << out.error;
    }
}

TEST(ResourceUpdateHelperNames, EscapePathSegment) {
    EXPECT_EQ(ResourceUpdateHelper::EscapePathSegment("A-b_c.d~9"), "A-b_c.d~9");
    EXPECT_EQ(ResourceUpdateHelper::EscapePathSegment("my scenes#1?"), "my%20scenes%231%3F");
    EXPECT_EQ(ResourceUpdateHelper::EscapePathSegment("é"), "%C3%A9");
}

}  // namespace

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/graphics/Image.h"

namespace {

TEST(ResourceUpdateHelperDestroyUI, UnloadsEachSpriteTextureOnceAndKeepsTheWhiteOne) {
    Testing::TestPlayer player;
    auto texture = [](const char* name) {
        return Engine::MakeObject<Engine::Texture2D>(name, 4, 4, std::vector<uint8_t>(64, 255));
    };
    auto a = texture("a"), b = texture("b");
    auto white = Engine::Texture2D::WhiteTexture();
    auto root = Engine::SceneObject::Create("screen");
    auto addImage = [&](const char* name, const Engine::Ref<Engine::Texture2D>& tex, bool active) {
        auto child = Engine::SceneObject::Create(name);
        child->SetParent(root);
        auto image = child->AddComponent<Engine::Image>();
        if (tex) image->SetSprite(Engine::Sprite::Create(tex, Engine::Rect{0, 0, 4, 4}));
        child->SetActive(active);
    };
    addImage("first", a, true);
    addImage("hidden", a, false);  // inactive images count too, and the shared texture is unloaded once
    addImage("second", b, true);
    addImage("plain", white, true);
    addImage("empty", {}, true);

    ResourceUpdateHelper::DestroyUI(root);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_FALSE(a->HasPixels());
    EXPECT_FALSE(b->HasPixels());
    EXPECT_TRUE(white->HasPixels()) << "the engine's white texture serves every plain image";
    player.Step();
    EXPECT_FALSE(root) << "destroyed";
    ResourceUpdateHelper::DestroyUI({});  // nothing to do, no failure
}

}  // namespace
