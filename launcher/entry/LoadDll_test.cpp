// The boot from the first scene to the launcher scene, over every place the payloads may be, and the loading
// background following the screen shape.
#include "launcher/entry/LoadDll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/PngCodec.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "engine/ui/core/CanvasScaler.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/layout/AspectRatioFitter.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/FakeGameActivity.h"
#include "testing/net/LoopbackServer.h"

using Travok::Launcher::LoadDll;
using Travok::Launcher::ResourceUpdateHelper;
using Travok::Launcher::ResourceVersion;

namespace {

namespace fs = std::filesystem;
using Engine::SceneManager;

constexpr const char* kFirstScene = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [
    {"id": 2, "type": "Engine.RectTransform"}, {"id": 3, "type": "Engine.Canvas"},
    {"id": 4, "type": "Engine.UI.CanvasScaler"}]},
  {"id": 5, "name": "Bg", "parent": 1, "components": [
    {"id": 6, "type": "Engine.RectTransform"}, {"id": 7, "type": "Engine.UI.Image"},
    {"id": 8, "type": "Engine.UI.AspectRatioFitter"}]},
  {"id": 9, "name": "LoadDll", "components": [
    {"id": 10, "type": "LoadDll", "fields": {"canvasScaler": {"ref": 4}, "loadingBg": {"ref": 7},
                                         "aspectRatioFitter": {"ref": 8}}}]}
]})";
constexpr const char* kLauncherScene = R"({"objects": [{"id": 1, "name": "LauncherMarker"}]})";

enum class Where { Persistent, StreamingFolder, StreamingServer, Nowhere };

class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::ResetAll();
        WriteSprite("tex_bg_loading_1", 8, 4);
        WriteSprite("tex_bg_loading_1_vert", 4, 8);
        Engine::Screen::SetResolution(1334, 750);
    }
    void TearDown() override { Engine::AssetBundle::UnloadAllAssetBundles(true); }

    static void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteSprite(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 200);
        Write(fs::path(Engine::Application::DataPath()) / "Resources" / "Textures" / (name + ".png"),
              Engine::PngCodec::Encode(w, h, rgba));
    }
    static std::vector<uint8_t> ScrambledScenesBundle() {
        Engine::BundleWriter writer;
        writer.Add("Assets/Scenes/ResourceUpdate.scene", Engine::BundleEntryKind::Scene, std::string_view(kLauncherScene));
        std::vector<uint8_t> bytes = writer.Build();
        ResourceVersion::Xor(bytes);
        return bytes;
    }
    // Places version.dat (when given) and the scenes payload (when asked) where the case says.
    void Place(Where where, const std::optional<std::vector<uint8_t>>& versionDat, bool scenes) {
        fs::path folder;
        switch (where) {
            case Where::Persistent: folder = Engine::Application::PersistentDataPath(); break;
            case Where::StreamingFolder: folder = Engine::Application::StreamingAssetsPath(); break;
            case Where::StreamingServer: folder = fs::path(player.DataRoot()) / "served"; break;
            case Where::Nowhere: return;
        }
        if (versionDat) Write(folder / "hotdll" / "version.dat", *versionDat);
        if (scenes) Write(folder / "hotdll" / "scenes", ScrambledScenesBundle());
        if (where == Where::StreamingServer) {
            server = std::make_unique<Testing::LoopbackServer>();
            server->ServeFolder(folder, "/package");
            Engine::Application::SetStreamingAssetsPath(server->Url("/package"));
        }
    }
    void Boot() {
        Engine::Document::RegisterScene("Boot", Engine::Document::Parse(kFirstScene));
        SceneManager::LoadScene(0);
        player.Step();
    }
    bool StepUntil(const std::function<bool()>& done) {
        return player.StepUntil(
            [&] {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            3000);
    }
    static bool LauncherActive() { return SceneManager::GetActiveScene().Name() == "ResourceUpdate"; }
    static bool FirstSceneGone() { return !SceneManager::GetSceneByName("Boot").IsValid(); }

    Testing::TestPlayer player;
    std::unique_ptr<Testing::LoopbackServer> server;
};

TEST_F(BootTest, PayloadsFromEveryPlaceReachTheLauncherScene) {
    const struct {
        const char* what;
        Where where;
        bool damagedList;
    } rows[] = {
        {"persistent hotdll folder", Where::Persistent, false},
        {"streaming assets as a folder", Where::StreamingFolder, false},
        {"streaming assets at an address", Where::StreamingServer, false},
        {"damaged version.dat goes on", Where::Persistent, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        player.Restart();
        fs::remove_all(fs::path(Engine::Application::PersistentDataPath()) / "hotdll");
        fs::remove_all(Engine::Application::StreamingAssetsPath() + "/hotdll");
        std::vector<uint8_t> list = ResourceVersion::Serialize({"meta.bytes"}, {"Game.so"});
        if (row.damagedList) list.resize(list.size() - 3);
        Place(row.where, list, true);
        Boot();
        ASSERT_TRUE(StepUntil([] { return LauncherActive() && FirstSceneGone(); })) << ::testing::PrintToString(player.Log().Messages());
        EXPECT_TRUE(Engine::SceneObject::Find("LauncherMarker")) << "the launcher scene came from the bundle";
        ASSERT_TRUE(ResourceUpdateHelper::Version);
        EXPECT_EQ(ResourceUpdateHelper::Version->AotAssemblyNames(), std::vector<std::string>{"meta.bytes"});
        EXPECT_EQ(ResourceUpdateHelper::Version->HotUpdateAssemblyNames().empty(), row.damagedList);
        EXPECT_TRUE(player.Log().Contains("DelayLoadMetadataForAOTAssemblies cost "));
        EXPECT_TRUE(player.Log().Contains("DelayLoadHotUpdateAssemblies cost "));
        if (row.where == Where::StreamingServer) {
            ASSERT_TRUE(server);
            EXPECT_GE(server->RequestCount(), 2) << "version.dat and the scenes payload, each a real GET";
        }
        Engine::AssetBundle::UnloadAllAssetBundles(true);
        server.reset();
    }
}

TEST_F(BootTest, WithoutVersionDatTheLauncherSceneComesFromTheBuildList) {
    Engine::Document::RegisterScene("Boot", Engine::Document::Parse(kFirstScene));
    Engine::Document::RegisterScene("ResourceUpdate", Engine::Document::Parse(kLauncherScene));
    SceneManager::LoadScene(0);
    player.Step();
    ASSERT_TRUE(StepUntil([] { return LauncherActive() && FirstSceneGone(); }));
    ASSERT_TRUE(ResourceUpdateHelper::Version);
    EXPECT_TRUE(ResourceUpdateHelper::Version->HasLists());
    EXPECT_TRUE(ResourceUpdateHelper::Version->AotAssemblyNames().empty());
}

TEST_F(BootTest, AMissingScenesPayloadIsLoggedAndTheBuildListServes) {
    Place(Where::Persistent, ResourceVersion::Serialize({}, {}), false);
    Engine::Document::RegisterScene("Boot", Engine::Document::Parse(kFirstScene));
    Engine::Document::RegisterScene("ResourceUpdate", Engine::Document::Parse(kLauncherScene));
    SceneManager::LoadScene(0);
    player.Step();
    ASSERT_TRUE(StepUntil([] { return LauncherActive() && FirstSceneGone(); }));
    EXPECT_TRUE(player.Log().Contains("Get asset scenes failed"));
}

// Without any launcher scene the boot used to wait on the first scene for ever.
TEST_F(BootTest, NoLauncherSceneAnywhereQuitsWithAnError) {
    Place(Where::Persistent, ResourceVersion::Serialize({}, {}), false);
    Boot();
    ASSERT_TRUE(StepUntil([] { return Engine::Application::HasQuit(); }));
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_TRUE(player.Log().Contains("The launcher scene \"ResourceUpdate\" is neither in the scenes bundle"));
}

TEST_F(BootTest, TheBackgroundFollowsTheScreenShape) {
    // version.dat is answered only when the test lets it, so the first scene stays up while the screen turns.
    Testing::LoopbackServer slow;
    std::atomic<bool> release{false};
    slow.Route("GET", "/package/hotdll/version.dat", [&release](const Testing::RecordedRequest&, Testing::ServerResponse& r) {
        for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r.status = 404;
    });
    Engine::Application::SetStreamingAssetsPath(slow.Url("/package"));
    Engine::Document::RegisterScene("Boot", Engine::Document::Parse(kFirstScene));
    Engine::Document::RegisterScene("ResourceUpdate", Engine::Document::Parse(kLauncherScene));
    SceneManager::LoadScene(0);
    player.Step();
    auto loadDll = Engine::SceneObject::Find("LoadDll")->GetComponent<LoadDll>();
    auto scaler = Engine::SceneObject::Find("Canvas")->GetComponent<Engine::CanvasScaler>();
    auto bg = Engine::SceneObject::Find("Canvas/Bg")->GetComponent<Engine::Image>();
    auto fitter = Engine::SceneObject::Find("Canvas/Bg")->GetComponent<Engine::AspectRatioFitter>();
    ASSERT_TRUE(loadDll && scaler && bg && fitter);
    EXPECT_TRUE(player.Log().Contains("ScreenOrientation   activityObject is null"))
        << "off Android the bridge fails, which is no activity, not an exception";

    auto expectShape = [&](int shape, Engine::Vector2 reference, float aspect, const char* sprite) {
        EXPECT_EQ(loadDll->Landcape(), shape);
        EXPECT_EQ(scaler->ReferenceResolution().x, reference.x);
        EXPECT_EQ(scaler->ReferenceResolution().y, reference.y);
        EXPECT_FLOAT_EQ(fitter->AspectRatio(), aspect);
        EXPECT_EQ(bg->sprite(), Engine::Resources::Load<Engine::Sprite>(sprite));
    };
    expectShape(1, {1334, 750}, 2.28f, "Textures/tex_bg_loading_1");
    Engine::Screen::SetResolution(750, 1334);
    player.Step();
    expectShape(2, {750, 1334}, 0.438f, "Textures/tex_bg_loading_1_vert");
    bg->SetSprite({});
    player.Step();
    EXPECT_FALSE(bg->sprite()) << "a repeated frame of the same shape reloads nothing";
    Engine::Screen::SetResolution(1334, 750);
    player.Step();
    expectShape(1, {1334, 750}, 2.28f, "Textures/tex_bg_loading_1");
    release = true;
    ASSERT_TRUE(StepUntil([] { return LauncherActive() && FirstSceneGone(); }));
}

TEST_F(BootTest, OnAndroidTheActivitySetsTheOrientation) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Testing::FakeGameActivity::Define(1);  // portrait on a landscape screen: the screen turns
    Place(Where::Persistent, ResourceVersion::Serialize({}, {}), true);
    Boot();
    EXPECT_EQ(Testing::FakeGameActivity::OrientationQueries(), 1);
    EXPECT_EQ(Engine::Screen::Orientation(), Engine::ScreenOrientation::Portrait);
    EXPECT_LT(Engine::Screen::Width(), Engine::Screen::Height());
    EXPECT_FALSE(player.Log().Contains("activityObject is null"));
    ASSERT_TRUE(StepUntil([] { return LauncherActive(); }));

    player.Restart();
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Testing::FakeGameActivity::Define(3, false);
    Place(Where::Persistent, ResourceVersion::Serialize({}, {}), true);
    Boot();
    EXPECT_TRUE(player.Log().Contains("ScreenOrientation   activityObject is null"));
    EXPECT_EQ(Testing::FakeGameActivity::OrientationQueries(), 0);
}

}  // namespace
