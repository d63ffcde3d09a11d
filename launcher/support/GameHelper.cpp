/*
 * Answers version queries, ends the application and reports the screen orientation. The
 * application version is cached at its first reading and forgotten when the process-reset hook
 * runs, while resource versions are looked up anew on each call. The display version tries the
 * stored preference, then the live resource manager, then a fixed fallback.
 */
#include "launcher/support/GameHelper.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/java/JavaObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"

namespace Travok::Modules::Update {
namespace {

namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;

// These are searched for inside the lower-cased model, so an entry with a capital letter would
// never match. "Moto G" becomes "moto g" and contains "moto".
constexpr const char* kHardExitModels[] = {"moto", "lenovo", "blu", "infinix", "taimen", "redmi"};

// The optional tells "not read yet" from a version that was read as an empty string. Being local
// to the function, it is built on first use, whatever the order of static initialisation.
std::optional<std::string>& CachedVersion() {
    static std::optional<std::string> version;
    return version;
}

void ForgetGameHelper() { GameHelper::Reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetGameHelper);

}  // namespace

// The reference points into the cache and dangles after Reset, so a caller that outlives a reset
// needs a copy.
const std::string& GameHelper::GetAppVersion() {
    if (!CachedVersion()) CachedVersion() = Engine::Application::Version();
    return *CachedVersion();
}

std::string GameHelper::GetResVersion() {
    // The order matters: the mode is asked for once a base is known to exist.
    if (!Runtime::ResourceV2Entry::Base() || Runtime::BaseComponent::EditorResourceMode()) return kNoResVersion;
    Engine::Ref<Runtime::ResourceComponent> resource = Runtime::QELResource::Resource();
    if (!resource || !resource->ResourceManager()) return kNoResVersion;
    const std::string& version = resource->ResourceManager()->InternalResourceVersion();
    return version.empty() ? std::string(kNoResVersion) : version;
}

std::string GameHelper::GetDisplayResVersion() {
    const std::string stored = Engine::Prefs::GetString("InternalResourceVersion", "");
    return stored.empty() ? GetResVersion() : stored;
}

void GameHelper::QuitApplication() {
    try {
        std::string model = Engine::SystemInfo::DeviceModel();
        // Ending the Java process is an Android matter; elsewhere the engine quits as usual.
        if (!model.empty() && Engine::Application::Platform() == Engine::RuntimePlatform::Android) {
            // std::tolower is defined for unsigned char values and EOF, so a byte above 127 must
            // not reach it as a negative char.
            std::transform(model.begin(), model.end(), model.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            for (const char* word : kHardExitModels) {
                if (model.find(word) != std::string::npos) {
                    // The hard exit raises Application::HardExiting first, where the local preferences save.
                    Engine::Prefs::Save();
                    Engine::JavaClass("java.lang.System").CallStatic("exit", int32_t{0});
                    // Leaves here so that the engine's quit does not follow the exit call.
                    return;
                }
            }
        }
        Engine::Application::Quit();
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format("GameHelper :: Quit has exception {0}", Engine::Log::DescribeException(e)));
    }
}

int32_t GameHelper::GetScreenOrientation() {
    const Engine::ScreenOrientation o = Engine::Screen::Orientation();
    return o == Engine::ScreenOrientation::Portrait || o == Engine::ScreenOrientation::PortraitUpsideDown ? 1 : 0;
}

void GameHelper::SetResLogEnabled(bool enabled) {
    Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetResLogEnabled(enabled);
}

void GameHelper::Reset() { CachedVersion().reset(); }

}  // namespace Travok::Modules::Update
