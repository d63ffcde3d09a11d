#include "launcher/support/LauncherSdk.h"

#include "engine/base/ProcessResetHooks.h"

namespace Travok::Gameplay::Managers {
namespace {

class NoSdk final : public ILauncherSdk {
public:
    std::string GetOpId() override { return {}; }
    std::string GetOpGameId() override { return {}; }
    std::string GetLanguage() override { return {}; }
    std::string GetPlatform() override { return {}; }
    void Invoke(const std::string&, const std::string&, const std::string&) override {}
    void OnVelkitInit(const std::string&) override {}
    void SetSdkOrientation(int32_t) override {}
    void StartLogin() override {}
    bool IsRequestLogin() override { return false; }
};

struct SdkState {
    std::shared_ptr<ILauncherSdk> installed;
    Engine::Event<> initSuccess;
    Engine::Event<> initUnavailable;
};

SdkState& State() {
    static SdkState state;
    return state;
}

void ForgetSdk() { State() = SdkState{}; }
ENGINE_PROCESS_RESET_HOOK(&ForgetSdk);

}  // namespace

ILauncherSdk& LauncherSdk::Get() {
    static NoSdk none;
    const std::shared_ptr<ILauncherSdk>& installed = State().installed;
    return installed ? *installed : static_cast<ILauncherSdk&>(none);
}

void LauncherSdk::Set(std::shared_ptr<ILauncherSdk> sdk) { State().installed = std::move(sdk); }
Engine::Event<>& LauncherSdk::InitSuccess() { return State().initSuccess; }
Engine::Event<>& LauncherSdk::InitUnavailable() { return State().initUnavailable; }

}  // namespace Travok::Gameplay::Managers
