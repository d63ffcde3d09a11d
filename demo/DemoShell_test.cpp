// The demo's shell side in-process: booting from content folders made in the test, and the log settings
// that the entry scene hands to its logger.
#include "demo/DemoShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/DemoLogSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "log/Debug.h"
#include "log/LogModule.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Engine;

// Both documents are valid as they stand; the refusal cases below swap one of them for a missing
// or malformed one, so each case has a single cause.
constexpr const char* kAppConfig = R"({"appName": "Test", "appVersion": "2.3.4", "resourceVersion": 7})";
constexpr const char* kFirstScene = R"({"objects": [{"id": 1, "name": "FirstSceneMarker"}]})";

// Each test gets its own fixture and with it its own player. TearDown runs before the members are
// destroyed, so the shell shuts down while the player still exists.
class DemoShellTest : public ::testing::Test {
protected:
    // A content folder under the data root: appConfig and the first scene, when given.
    std::string MakeContent(const char* appConfig, const char* firstScene) {
        const std::string content = player.PathIn("content");
        // The refusal test calls this repeatedly; without the wipe, a file from the previous case
        // could stand in for one that is meant to be missing.
        std::filesystem::remove_all(content);
        Directory::CreateDirectories(content + "/Resources");
        Directory::CreateDirectories(content + "/Scenes");
        // A null document leaves its file out, which is how the tests make incomplete content.
        if (appConfig) File::WriteAllTextAtomic(content + "/Resources/appConfig.json", appConfig);
        if (firstScene) File::WriteAllTextAtomic(content + "/Scenes/Boot.scene", firstScene);
        Application::SetDataPath(content);
        Application::SetStreamingAssetsPath(content + "/StreamingAssets");
        return content;
    }
    void TearDown() override { Demo::DemoShell::Shutdown(); }

    Testing::TestPlayer player;
};

TEST_F(DemoShellTest, BootsFromAppConfigIntoThePackagesFirstScene) {
    MakeContent(kAppConfig, kFirstScene);
    ASSERT_TRUE(Demo::DemoShell::Boot({"http://127.0.0.1:1"}));
    EXPECT_EQ(Demo::DemoShell::Config().resourceVersion, 7);
    EXPECT_EQ(Application::Version(), "2.3.4") << "the application version comes from appConfig";
    EXPECT_EQ(Demo::DemoShell::Environment().contentServerUrl, "http://127.0.0.1:1");
    // A true result from Boot does not yet mean the scene is there, so the player is stepped until
    // it appears.
    ASSERT_TRUE(player.StepUntil([] { return SceneManager::GetSceneByName("Boot").IsValid(); }, 10));
    EXPECT_EQ(SceneManager::BuildIndexOf("Boot"), 0) << "the scene the process starts with";
    EXPECT_TRUE(SceneObject::Find("FirstSceneMarker"));
    EXPECT_EQ(player.Log().Count(LogType::Error), 0);
}

TEST_F(DemoShellTest, RefusesContentThatIsNotABuiltDemoWithTheReason) {
    struct Case {
        const char* appConfig;
        const char* firstScene;
        std::string reason;
    };
    // In order: no appConfig, a version of the wrong type, no first scene, and a scene whose
    // object list is a number. The reasons are fragments of the logged text, so rewording an error
    // in Boot can break this table.
    const std::vector<Case> cases = {
        {nullptr, kFirstScene, "no built-in text resource 'appConfig'"},
        {"{\"appVersion\": 3}", kFirstScene, "appConfig cannot be read"},
        {kAppConfig, nullptr, "Scenes/Boot.scene' is missing"},
        {kAppConfig, "{\"objects\": 7}", "Scenes/Boot.scene' cannot be loaded"},
    };
    for (const Case& c : cases) {
        player.Restart();
        MakeContent(c.appConfig, c.firstScene);
        // Cleared after the restart and the content setup, so a matching error must come from this
        // Boot.
        player.Log().Clear();
        EXPECT_FALSE(Demo::DemoShell::Boot({})) << c.reason;
        EXPECT_TRUE(player.Log().Contains(LogType::Error, c.reason)) << c.reason;
        // Shutdown follows a refused Boot too, and TearDown calls it again after the last case, so
        // it has to bear both.
        Demo::DemoShell::Shutdown();
    }
}

// The entry scene's shape: the settings component before the logger it fills.
constexpr const char* kLoggerScene = R"({"objects": [
  {"id": 1, "name": "BrummLogger", "components": [
    {"id": 2, "type": "Demo.DemoLogSettings", "fields": {"m_Logger": {"ref": 3}, "logModules": [
      {"moduleName": "_Default_", "moduleName2": "Default"},
      {"moduleName": "City", "moduleName2": "Town"}]}},
    {"id": 3, "type": "LogSystem.BrummLogger"}]}]})";

TEST_F(DemoShellTest, LogSettingsFromTheSceneReachTheLoggerBeforeItWakes) {
    Log::SetDebugBuild(true);
    Debug::ResetStatics();
    // The scene is registered from memory, so this test needs no content folder and no Boot.
    Document::RegisterScene("LoggerScene", Document::Parse(kLoggerScene));
    SceneManager::LoadScene("LoggerScene");
    player.Step();
    Debug::SetLevel2Develop();
    // The comparison below is against the whole message list, so whatever the scene load logged
    // has to go first.
    player.Log().Clear();
    // City's second name in the scene is "Town", giving the prefix "[City Town]"; the leading
    // space of " listed" is what separates prefix and text. Gacha has no entry in logModules.
    Debug::Log(LogSystem::LogModule::City(), " listed");
    Debug::Log(LogSystem::LogModule::Gacha(), " not listed");
    EXPECT_EQ(player.Log().Messages(), (std::vector<std::string>{"[Shell] [City Town] listed"}))
        << "a listed module writes under its prefix; an unlisted one writes nothing";
    EXPECT_FALSE(player.Log().Contains("no BrummLogger with a LogSetting")) << "the registry found the settings";
}

TEST_F(DemoShellTest, LogSettingsWithoutALoggerSayWhyAndLeaveTheSceneRunning) {
    Document::RegisterScene("NoLogger", Document::Parse(R"({"objects": [
      {"id": 1, "name": "Settings", "components": [{"id": 2, "type": "Demo.DemoLogSettings"}]}]})"));
    SceneManager::LoadScene("NoLogger");
    player.Step();
    // The component has no m_Logger reference here. The missing logger must show up as a logged
    // error and not as an exception.
    EXPECT_TRUE(player.Log().Contains(LogType::Error, "DemoLogSettings: no BrummLogger to give the settings to"));
    EXPECT_EQ(player.Log().Count(LogType::Exception), 0);
}

}  // namespace
