#include "testing/launcher/ScriptedSdk.h"

#include "engine/base/MainThread.h"

namespace Testing {

using Travok::Gameplay::Managers::LauncherSdk;

std::shared_ptr<ScriptedSdk> ScriptedSdk::Install() {
    auto sdk = std::make_shared<ScriptedSdk>();
    LauncherSdk::Set(sdk);
    return sdk;
}

void ScriptedSdk::RaiseInitSuccess() {
    initialised = true;
    LauncherSdk::InitSuccess().Invoke();
}

void ScriptedSdk::RaiseInitUnavailable() { LauncherSdk::InitUnavailable().Invoke(); }

void ScriptedSdk::Invoke(const std::string& module, const std::string& method, const std::string& json) {
    requests.push_back({module, method, json});
}

void ScriptedSdk::OnVelkitInit(const std::string& callbackSceneObjectName) {
    initNames.push_back(callbackSceneObjectName);
    if (answerOnInit == InitAnswer::None) return;
    std::weak_ptr<ScriptedSdk> self = weak_from_this();
    const InitAnswer answer = answerOnInit;
    Engine::MainThread::Post([self, answer] {
        if (auto sdk = self.lock()) answer == InitAnswer::Success ? sdk->RaiseInitSuccess() : sdk->RaiseInitUnavailable();
    });
}

void ScriptedSdk::StartLogin() {
    ++loginStarts;
    requestLogin = true;
}

}  // namespace Testing
