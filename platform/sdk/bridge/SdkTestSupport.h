#pragma once
// Test support for the SDK layer's tests (not part of the library): a recording callback manager and the SDK log
// module switched on. Include only from *_test.cpp files.
//
//   RecordingManager   records every callback and exception, with the thread it ran on; optional reactions
//   SdkTestBase        a TestPlayer (Android by default) with the SDK log module on and the fake SDK installed
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/core/SceneObject.h"
#include "log/BrummLogger.h"
#include "log/LogModuleInfo.h"
#include "platform/sdk/bridge/VelkitTypes.h"
#include "testing/TestPlayer.h"
#include "testing/sdk/FakeQnSdk.h"

namespace SdkTesting {

struct Delivery {
    std::string module, method, result;
    bool onMainThread = false;
    bool operator==(const Delivery& o) const { return module == o.module && method == o.method && result == o.result; }
};

class RecordingManager : public VelkitV4::ICallBackManager {
public:
    void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) override {
        callbacks.push_back({moduleName, funcName, result, Engine::MainThread::IsMainThread()});
        if (onCallBack) onCallBack(callbacks.back());
    }
    void OnException(int32_t code, const std::string& msg) override {
        exceptions.emplace_back(code, msg);
        if (onException) onException(code, msg);
    }

    std::vector<Delivery> callbacks;
    std::vector<std::pair<int32_t, std::string>> exceptions;
    std::function<void(const Delivery&)> onCallBack;  // runs after recording; may raise
    std::function<void(int32_t, const std::string&)> onException;
};

// Lines under the SDK module are written only while a logger's settings list the module.
inline void EnableSdkLog() {
    auto setting = Engine::MakeObject<LogSystem::LogSetting>();
    setting->AddModule("_Default_", "Default", "team");
    setting->AddModule("SDK", "Sdk", "team");
    auto object = Engine::SceneObject::Create("Logger");
    object->SetActive(false);
    auto logger = object->AddComponent<LogSystem::BrummLogger>();
    logger->logSetting = setting;
    object->SetActive(true);
}

inline Testing::TestPlayerOptions On(Engine::RuntimePlatform platform) {
    Testing::TestPlayerOptions o;
    o.platform = platform;
    return o;
}

class SdkTestBase : public ::testing::Test {
protected:
    explicit SdkTestBase(Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android, bool installFake = true)
        : player(On(platform)) {
        EnableSdkLog();
        if (installFake) fake = &Testing::FakeQnSdk::Install();
        log.Clear();
    }

    Testing::TestPlayer player;
    Engine::LogCapture& log = player.Log();
    Testing::FakeQnSdk* fake = nullptr;
};

}  // namespace SdkTesting
