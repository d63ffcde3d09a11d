/*
 * Holds the demo's configuration and environment for the whole process and starts the run. Boot
 * stores the environment, reads appConfig, applies its version and debug flag, then registers and
 * loads the first scene. Boot logs its own failures and returns false, while code that runs later
 * calls Fail, which also requests a quit.
 */
#include "demo/DemoShell.h"

#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "engine/serial/JsonUtility.h"

namespace Demo {
namespace {

using namespace Engine;

struct State {
    DemoConfig config;
    DemoEnvironment environment;
};

// Created on first use, so it does not depend on the order in which source files initialise their
// statics.
State& Current() {
    static State state;
    return state;
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&DemoShell::Reset);

const DemoConfig& DemoShell::Config() { return Current().config; }
const DemoEnvironment& DemoShell::Environment() { return Current().environment; }

void DemoShell::Shutdown() {}

// Assigns over the existing object, so references from Config() and Environment() stay valid but
// read default values afterwards.
void DemoShell::Reset() { Current() = State{}; }

void DemoShell::Say(const std::string& text) {
    char frame[48];
    std::snprintf(frame, sizeof frame, "[frame %3d, %5.2f s] ", Time::FrameCount(), Time::ScaledTimeAsDouble());
    Log::Info(frame + text);
}

void DemoShell::Step(int number, const std::string& title) {
    Log::Info("---- " + std::to_string(number) + ". " + title + " ----");
}

// Only requests the quit and then returns, so the caller has to stop its own work.
void DemoShell::Fail(const std::string& why) {
    Log::Error("demo: " + why);
    Application::Quit(1);
}

bool DemoShell::Boot(const DemoEnvironment& environment) {
    State& state = Current();
    state.environment = environment;
    Step(1, "Boot");

    // The application configuration is a built-in text resource of the content.
    Ref<TextAsset> appConfig = Resources::Load<TextAsset>("appConfig");
    if (!appConfig) {
        Log::Error("demo: no built-in text resource 'appConfig' under '" + Resources::Root() +
                   "'; run the player on a built demo content folder (<build>/demo/content)");
        return false;
    }
    try {
        // If parsing throws, the assignment never happens and the earlier configuration stays in
        // place.
        state.config = JsonUtility::FromJson<DemoConfig>(appConfig->Text());
    } catch (const std::exception& e) {
        Log::Error(std::string("demo: appConfig cannot be read: ") + e.what());
        return false;
    }
    const DemoConfig& config = state.config;
    // An empty version in the configuration leaves the application's own version as it is.
    if (!config.appVersion.empty()) Application::SetVersion(config.appVersion);
    // Before the logging facade is first used: it reads the flag once.
    Log::SetDebugBuild(config.developmentBuild);
    Say("Boot: appConfig (built-in text resource, " + std::to_string(appConfig->Text().size()) + " bytes): '" +
        config.appName + "' version " + config.appVersion + ", resource version " +
        std::to_string(config.resourceVersion));

    // The package's first scene boots the launcher, which loads the scenes payload itself.
    const std::string firstScene = Application::DataPath() + "/" + kFirstScenePath;
    if (!File::Exists(firstScene)) {
        Log::Error("demo: the first scene '" + firstScene +
                   "' is missing; run the player on a built demo content folder");
        return false;
    }
    try {
        // Reading, parsing and registering share one try block with the load, so a broken document
        // ends as a logged error and false. The scene is loaded by the index that registration
        // returns.
        const int index = Document::RegisterScene(kFirstSceneName, Document::Parse(File::ReadAllText(firstScene)));
        SceneManager::LoadScene(index);
    } catch (const std::exception& e) {
        Log::Error("demo: the first scene '" + firstScene + "' cannot be loaded: " + e.what());
        return false;
    }
    Say("Boot: the first scene '" + std::string(kFirstSceneName) + "' starts the launcher");
    return true;
}

}  // namespace Demo
