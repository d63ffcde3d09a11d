#include "demo/DemoShell.h"

#include <cstdio>
#include <exception>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "engine/serial/JsonUtility.h"

namespace Demo {
namespace {

using namespace Engine;

struct State {
    DemoConfig config;
    DemoEnvironment environment;
    // Held for the whole run: a bundle nobody holds is unloaded, and its scenes with it.
    Ref<AssetBundle> scenesBundle;
    bool launcherRoad = false;
};

State& Current() {
    static State state;
    return state;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out.empty() ? "none" : out;
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&DemoShell::Reset);

const DemoConfig& DemoShell::Config() { return Current().config; }
const DemoEnvironment& DemoShell::Environment() { return Current().environment; }

void DemoShell::Shutdown() {
    if (Ref<AssetBundle> bundle = Current().scenesBundle) bundle->Unload(false);
    Current().scenesBundle = {};
}

void DemoShell::Reset() { Current() = State{}; }

bool DemoShell::OnLauncherRoad() { return Current().launcherRoad; }

void DemoShell::Say(const std::string& text) {
    char frame[48];
    std::snprintf(frame, sizeof frame, "[frame %3d, %5.2f s] ", Time::FrameCount(), Time::ScaledTimeAsDouble());
    Log::Info(frame + text);
}

void DemoShell::Step(int number, const std::string& title) {
    Log::Info("---- " + std::to_string(number) + ". " + title + " ----");
}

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
        state.config = JsonUtility::FromJson<DemoConfig>(appConfig->Text());
    } catch (const std::exception& e) {
        Log::Error(std::string("demo: appConfig cannot be read: ") + e.what());
        return false;
    }
    const DemoConfig& config = state.config;
    if (!config.appVersion.empty()) Application::SetVersion(config.appVersion);
    // Before the logging facade is first used: it reads the flag once.
    Log::SetDebugBuild(config.developmentBuild);
    Say("Boot: appConfig (built-in text resource, " + std::to_string(appConfig->Text().size()) + " bytes): '" +
        config.appName + "' version " + config.appVersion + ", resource version " +
        std::to_string(config.resourceVersion));

    // The launcher's road: the package's first scene boots the launcher, which loads the scenes payload itself.
    const std::string firstScene = Application::DataPath() + "/" + kFirstScenePath;
    if (File::Exists(firstScene) && TypeRegistry::Instance().FindByFullName(kLauncherDriverType)) {
        try {
            const int index = Document::RegisterScene(kFirstSceneName, Document::Parse(File::ReadAllText(firstScene)));
            SceneManager::LoadScene(index);
        } catch (const std::exception& e) {
            Log::Error("demo: the first scene '" + firstScene + "' cannot be loaded: " + e.what());
            return false;
        }
        state.launcherRoad = true;
        Say("Boot: the first scene '" + std::string(kFirstSceneName) + "' starts the launcher");
        return true;
    }

    // The scenes bundle: built from the demo's scene and template documents at build time.
    const std::string bundlePath = Application::StreamingAssetsPath() + "/" + config.scenesBundle;
    if (!File::Exists(bundlePath)) {
        Log::Error("demo: the scenes bundle '" + bundlePath + "' is missing; run the player on a built demo content folder");
        return false;
    }
    Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(bundlePath);
    state.scenesBundle = bundle;
    if (!bundle) {
        Log::Error("demo: the scenes bundle '" + bundlePath + "' cannot be read");
        return false;
    }
    Say("Boot: bundle '" + config.scenesBundle + "' loaded (" + std::to_string(bundle->SizeInBytes()) +
        " bytes): scenes " + Join(bundle->GetAllScenePaths()) + "; assets " + Join(bundle->GetAllAssetNames()));

    if (!SceneManager::CanLoad(config.entryScene)) {
        Log::Error("demo: the scenes bundle has no scene '" + config.entryScene + "'");
        return false;
    }
    SceneManager::LoadScene(config.entryScene);
    return true;
}

}  // namespace Demo
