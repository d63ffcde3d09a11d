#pragma once
// Test support for the login and facade tests (include only from *_test.cpp): the build configuration with the
// SDK on or off, a recording script hook with typed arguments, and a fixture that binds both with the
// recording tracer.
//
//   WriteAppConfig   writes the built-in "appConfig" resource (testing/sdk/SdkAppConfig.h)
//   ScriptRecorder   DependencyInjection::LuaAction as lines: path(i:1, b:true, "text")
//   SdkFacadeTest    SdkTestBase + tracer + script hook + an SDK build
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/player/Application.h"
#include "engine/reflect/Box.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/sdk/SdkAppConfig.h"

namespace SdkTesting {

using Testing::WriteAppConfig;

inline std::string BoxText(const Engine::Box& box) {
    using K = Engine::Box::Kind;
    switch (box.GetKind()) {
        case K::Int32: return "i:" + std::to_string(box.As<int32_t>());
        case K::Bool: return box.As<bool>() ? "b:true" : "b:false";
        case K::String: return "\"" + box.As<std::string>() + "\"";
        default: return std::string("?") + Engine::Box::KindName(box.GetKind());
    }
}

struct ScriptRecorder {
    std::vector<std::string> calls;
    void Install() {
        Travok::Modules::Update::DependencyInjection::LuaAction = [this](const std::string& path,
                                                                         const std::vector<Engine::Box>& args) {
            std::string line = path + "(";
            for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + BoxText(args[i]);
            calls.push_back(line + ")");
        };
    }
};

class SdkFacadeTest : public SdkTestBase {
protected:
    explicit SdkFacadeTest(Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android)
        : SdkTestBase(platform) {
        WriteAppConfig(true);
        script.Install();
    }
    ~SdkFacadeTest() override { Travok::Modules::Update::DependencyInjection::Reset(); }
    // The SDK's requests of one module/method, as parameter texts.
    std::vector<std::string> Sent(const std::string& module, const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& call : fake->CallsOf(module, method)) out.push_back(call.params);
        return out;
    }
    std::shared_ptr<Testing::RecordingTracer> tracer = Testing::RecordingTracer::Install();
    ScriptRecorder script;
};

}  // namespace SdkTesting
