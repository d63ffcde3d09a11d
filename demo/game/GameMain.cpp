#include "demo/game/GameMain.h"

#include <cstdint>

#include "demo/DemoShell.h"
#include "demo/game/HelloPanel.h"
#include "demo/game/ResourceTour.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "resource/runtime/helpers/EngineExtension.h"
#include "engine/serial/FieldVisitor.h"
#include "log/BrummLogger.h"
#include "log/Debug.h"
#include "log/LogModule.h"
#include "prefs/LocalPrefs.h"

// The demo builds this code twice: release 1 for the package, release 2 for the content network.
#ifndef DEMO_GAME_RELEASE
#define DEMO_GAME_RELEASE 1
#endif

ENGINE_REGISTER_TYPE(DemoGame::GameMain, "DemoGame.GameMain", "DemoGame").Base<Engine::Component>();

namespace DemoGame {
namespace {

using Demo::DemoShell;
using Halvorn::LocalPreferences::LocalPrefs;
using LogSystem::LogModule;

}  // namespace

void GameMain::Start() {
    if (DemoShell::OnLauncherRoad()) {
        StartCoroutine([this]() -> Engine::Routine {
            // The launcher's hand-over ends in this frame (the scene switch); the game goes on in the next.
            co_await Engine::NextFrame();
            ShowGreeting();
            co_await Engine::NextFrame();
            co_await ResourceTour::ShowText(m_WelcomeAsset, true);
            co_await ResourceTour::ShowText(m_NewsAsset, false);
            co_await Engine::NextFrame();
            CountLaunch();
            AskToQuit();
        });
        return;
    }
    StartCoroutine([this]() -> Engine::Routine {
        // The launcher finishes its hand-over first.
        co_await Engine::NextFrame();
        ShowLogging();
        co_await Engine::NextFrame();
        ShowPreferences();
        co_await Engine::NextFrame();
        ShowUiEvents();
        co_await Engine::NextFrame();
        co_await ResourceTour::Run(m_WelcomeAsset);
        co_await Engine::NextFrame();
        ShowGreeting();
        co_await Engine::NextFrame();
        AskToQuit();
    });
}

void GameMain::ShowLogging() {
    DemoShell::Step(2, "Logging");
    // Informational lines pass the level gate from the development level on.
    Debug::SetLevel2Develop();
    std::string modules;
    if (auto logger = LogSystem::BrummLogger::Accepted(); logger && logger->logSetting)
        for (const auto& m : logger->logSetting->logModules) modules += (modules.empty() ? "" : ", ") + m->moduleName;
    DemoShell::Say("Logging: the BrummLogger of scene 'Entry' lists modules " + modules +
                   "; the level gate is at development (" + std::to_string(Debug::LogLevel()) + ")");
    // The facade writes the module prefix directly before the text.
    Debug::Log(LogModule::Loading(), " the game code runs in scene '" + GetSceneObject()->GetScene().Name() + "'");
    Debug::LogFormat(LogModule::City(), " city '{0}' has {1} buildings", "Harbour", 12);
    Debug::LogWarning(" a warning without a module is filed under the default module");

    int32_t written = 0;
    {
        Engine::LogCapture capture;
        Debug::SwitchLogModule("City", false);
        Debug::Log(LogModule::City(), "this line is suppressed");
        Debug::LogWarningFormat(LogModule::City(), "and so is this warning ({0})", 2);
        Debug::Log(LogModule::Gacha(), "a module the settings do not list writes nothing either");
        written = capture.Count();
    }
    DemoShell::Say("Logging: module 'City' switched off, then 2 of its lines and 1 of an unlisted module: " +
                   std::to_string(written) + " written");
    Debug::SwitchLogModule("City", true);
    Debug::Log(LogModule::City(), " 'City' is on again");
}

void GameMain::ShowPreferences() {
    DemoShell::Step(3, "Preferences");
    CountLaunch();
}

void GameMain::CountLaunch() {
    const int32_t launches = LocalPrefs::GetInt(m_LaunchCountKey) + 1;
    LocalPrefs::SetInt(m_LaunchCountKey, launches);
    DemoShell::Say("Preferences: launch " + std::to_string(launches) + " on this data root ('" + m_LaunchCountKey +
                   "' in LocalPrefs, saved when the application quits)");
    LocalPrefs::onSaveFinish.Add([] {
        std::string file = LocalPrefs::FilesPath() + "/" + LocalPrefs::defaultFileName;
        const bool encrypted = Engine::File::Exists(file + "QN" + LocalPrefs::filesExtension);
        DemoShell::Say(std::string("Quit: LocalPrefs saved (") + LocalPrefs::defaultFileName + (encrypted ? "QN" : "") +
                       LocalPrefs::filesExtension + (encrypted ? ", encrypted" : ", plain") + ")");
    });
}

void GameMain::ShowUiEvents() {
    DemoShell::Step(4, "UI events");
    if (!m_PanelTemplate) {
        DemoShell::Fail("scene 'Main' names no panel template");
        return;
    }
    Engine::Ref<Engine::SceneObject> panel = Engine::Instantiate(m_PanelTemplate);
    Engine::Ref<HelloPanel> hello = panel->GetComponent<HelloPanel>();
    Engine::Ref<Greeter> greeter = panel->GetComponentInChildren<Greeter>();
    if (!hello || !greeter) {
        DemoShell::Fail("the panel template lacks its HelloPanel or Greeter");
        return;
    }
    const std::string& method = hello->m_OnClick.GetPersistentMethodName(0);
    DemoShell::Say("UI events: template '" + m_PanelTemplate->Name() + "' instantiated as '" + panel->Name() +
                   "'; its click event stores " + std::to_string(hello->m_OnClick.GetPersistentEventCount()) +
                   " listener naming method '" + method + "'");
    hello->m_OnClick.AddListener(Engine::MakeDelegate(this, &GameMain::OnPanelClick));
    hello->m_OnClick.Invoke();
    DemoShell::Say("UI events: click invoked: Greeter.Greet ran " + std::to_string(greeter->Greetings()) +
                   " time(s), then the runtime listener " + std::to_string(m_RuntimeClicks) + " time(s)");
}

void GameMain::OnPanelClick() { ++m_RuntimeClicks; }

const char* GameMain::Greeting() {
    return DEMO_GAME_RELEASE >= 2 ? "Hello from the updated game code" : "Hello from the game code the package carries";
}

void GameMain::ShowGreeting() {
    DemoShell::Say(std::string("Greeting: ") + Greeting() + " (release " + std::to_string(DEMO_GAME_RELEASE) + ")");
    // The module only the update lists greets too, once its type is there; the package's code runs without it.
    if (const Engine::TypeInfo* extra = Engine::TypeRegistry::Instance().FindByFullName("DemoExtra.NewsGreeting"))
        Travok::Managers::ResourceManagerV2::Runtime::EngineExtension::GetOrAddComponent(GetSceneObject(), *extra);
}

void GameMain::AskToQuit() {
    if (!DemoShell::OnLauncherRoad()) DemoShell::Step(6, "Quit");
    DemoShell::Say("Quit: the game asks the application to quit");
    Engine::Application::Quit(0);
}

}  // namespace DemoGame

// Called once by the code loader after the module's types are registered.
extern "C" void EngineModuleInitialize() { Demo::DemoShell::Say("DemoGame: module initialised"); }
