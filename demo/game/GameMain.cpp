#include "demo/game/GameMain.h"

#include <cstdint>

#include "demo/DemoShell.h"
#include "demo/game/GameTexts.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "prefs/LocalPrefs.h"
#include "resource/runtime/helpers/EngineExtension.h"

// The demo builds this code twice: release 1 for the package, release 2 for the content network.
#ifndef DEMO_GAME_RELEASE
#define DEMO_GAME_RELEASE 1
#endif

ENGINE_REGISTER_TYPE(DemoGame::GameMain, "DemoGame.GameMain", "DemoGame").Base<Engine::Component>();

namespace DemoGame {
namespace {

using Demo::DemoShell;
using Halvorn::LocalPreferences::LocalPrefs;

}  // namespace

void GameMain::Start() {
    StartCoroutine([this]() -> Engine::Routine {
        // The launcher's hand-over ends in this frame (the scene switch); the game goes on in the next.
        co_await Engine::NextFrame();
        ShowGreeting();
        co_await Engine::NextFrame();
        co_await GameTexts::Show(m_WelcomeAsset, true);
        co_await GameTexts::Show(m_NewsAsset, false);
        co_await Engine::NextFrame();
        CountLaunch();
        AskToQuit();
    });
}

const char* GameMain::Greeting() {
    return DEMO_GAME_RELEASE >= 2 ? "Hello from the updated game code" : "Hello from the game code the package carries";
}

void GameMain::ShowGreeting() {
    DemoShell::Say(std::string("Greeting: ") + Greeting() + " (release " + std::to_string(DEMO_GAME_RELEASE) + ")");
    // The module only the update lists greets too, once its type is there; the package's code runs without it.
    if (const Engine::TypeInfo* extra = Engine::TypeRegistry::Instance().FindByFullName("DemoExtra.NewsGreeting"))
        Travok::Managers::ResourceManagerV2::Runtime::EngineExtension::GetOrAddComponent(GetSceneObject(), *extra);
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

void GameMain::AskToQuit() {
    DemoShell::Say("Quit: the game asks the application to quit");
    Engine::Application::Quit(0);
}

}  // namespace DemoGame

// Called once by the code loader after the module's types are registered.
extern "C" void EngineModuleInitialize() { Demo::DemoShell::Say("DemoGame: module initialised"); }
