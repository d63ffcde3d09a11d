#pragma once
// The build configuration SDK tests and benchmarks run under: the built-in "appConfig" resource with the SDK on
// or off, written into the running player's data folder, and the values read before forgotten. Header-only, so
// testing_sdk keeps its few dependencies; whoever includes it links the launcher's support library and the
// engine player, as every SDK test and benchmark does.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"

namespace Testing {

inline void WriteAppConfig(bool isSdk, const std::string& serverPath = "http://server.example/", bool isLog = true) {
    const nlohmann::ordered_json config = {
        {"bundleVersion", "1.0.0"}, {"bundleVersionCode", 7}, {"channel", "Dev"}, {"isLog", isLog},
        {"isSDK", isSdk}, {"showDebugBtn", false}, {"isUpdateResource", true}, {"subPackage", "full"},
        {"isFirstPackage", false}, {"versionControlUrl", "http://vc.example/"},
        {"secondaryVersionControlUrl1", ""}, {"secondaryVersionControlUrl2", ""},
        {"serverListPath", "http://list.example/"}, {"maintenanceUrl", ""}, {"serverApiPath", ""},
        {"serverPath", serverPath}};
    const std::filesystem::path dir = Engine::Application::DataPath() + "/Resources";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "appConfig.txt", std::ios::binary | std::ios::trunc) << config.dump();
    Travok::Managers::ResourceManagement::AppConfig::Reset();
}

}  // namespace Testing
