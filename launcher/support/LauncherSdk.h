#pragma once
// The launcher's door to the platform SDK. The SDK layer installs its implementation with LauncherSdk::Set and
// raises the two initialisation events; until then (and in builds without the SDK) every call does nothing and
// the texts are empty.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"

namespace Travok::Gameplay::Managers {

// What the launcher, the loading screen and the host resolution ask of the SDK.
class ILauncherSdk {
public:
    virtual ~ILauncherSdk() = default;
    virtual std::string GetOpId() = 0;
    virtual std::string GetOpGameId() = 0;
    // The SDK's language code; empty until the SDK has initialised.
    virtual std::string GetLanguage() = 0;
    // "Android", "Windows", ...
    virtual std::string GetPlatform() = 0;
    // A request to the SDK: module, method and a JSON parameter text (empty for none).
    virtual void Invoke(const std::string& module, const std::string& method, const std::string& json) = 0;
    // Starts the bridge; callbacks go to the scene object of that name.
    virtual void OnVelkitInit(const std::string& callbackSceneObjectName) = 0;
    // 0 landscape, 1 portrait.
    virtual void SetSdkOrientation(int32_t orientation) = 0;
    virtual void StartLogin() = 0;
    virtual bool IsRequestLogin() = 0;
};

class LauncherSdk {
public:
    // The installed implementation, or the do-nothing one.
    static ILauncherSdk& Get();
    // None puts the do-nothing one back. Subscribers of the events stay.
    static void Set(std::shared_ptr<ILauncherSdk> sdk);

    // Raised by the SDK layer: the SDK reported a successful initialisation / the SDK cannot initialise here.
    static Engine::Event<>& InitSuccess();
    static Engine::Event<>& InitUnavailable();
};

}  // namespace Travok::Gameplay::Managers
