#pragma once
// AppConfig: the build configuration of the application (version, channel, SDK and update switches, service
// addresses), read once from the built-in text resource "appConfig" on first use, and written by the build
// through SetAppConfig.
//
// Without the resource every value keeps its default. A resource with a missing key, a value of another JSON
// type or a "bundleVersionCode" outside 32 bits is a build error: AppConfigException names the key, and that
// read and every later use raise it (the configuration is unusable) until a Reload succeeds.
#include <cstdint>
#include <string>

#include "engine/base/Exceptions.h"

namespace Travok::Managers::ResourceManagement {

// The configuration cannot be used: the message names the key and what it should be.
class AppConfigException : public Engine::InvalidOperationException {
public:
    explicit AppConfigException(const std::string& message) : Engine::InvalidOperationException(message) {}
    const char* TypeName() const noexcept override { return "AppConfigException"; }
};

class AppConfig {
public:
    AppConfig() = delete;

    static const std::string& BundleVersion();
    static int32_t BundleVersionCode();
    static const std::string& VersionControlUrl();
    static const std::string& SecondaryVersionControlUrl1();
    static const std::string& SecondaryVersionControlUrl2();
    static const std::string& Channel();
    static bool IsLog();
    static bool IsSDK();
    static bool IsShowGM();
    static bool IsUpdateResource();
    static bool LoginUpdateFullResource();
    static void SetLoginUpdateFullResource(bool value);
    static const std::string& SubPackage();
    static const std::string& ServerListPath();
    static const std::string& MaintenanceUrl();
    static const std::string& ServerApiPath();
    static const std::string& ServerPath();
    // Set by the version check for a build under store review.
    static const std::string& ReviewServerPath();
    static void SetReviewServerPath(const std::string& value);
    static bool IsFirstPackage();

    // "{BundleVersion}.{BundleVersionCode}".
    static std::string Version();
    static bool IsUpdateWhilePlaying() { return IsFirstPackage(); }
    // Where the build writes the resource: <data folder>/Resources/appConfig.txt.
    static std::string AppconfigResourcePath();

    // Reads the resource again; keys the reader does not read keep their values.
    static void Reload();
    static void ReadAppConfig();

    // The build-time writer: sets the values and writes the resource (compact JSON, temporary and rename).
    static void SetAppConfig(const std::string& bundleVersion, int32_t bundleVersionCode, const std::string& channel,
                             bool isMSDK, bool isUpdateResource, bool isDebug, bool isLog,
                             int32_t packagerResourceTypeIndex, const std::string& subPackage,
                             const std::string& versionControlUrl, const std::string& serverListPath,
                             const std::string& maintenanceUrl, bool isFirstPackage, const std::string& serverApiPath,
                             const std::string& secondaryVersionControlUrl1,
                             const std::string& secondaryVersionControlUrl2, const std::string& serverPath,
                             bool showDebugBtn);

    // The demo player's own server: the three version-control addresses for this process only (nothing is
    // written; a Reload reads the resource's again). The configuration is read first.
    static void SetVersionControlUrlsForDemo(const std::string& primary, const std::string& secondary1,
                                             const std::string& secondary2);
    // The demo player's report address ("serverApiPath"), for this process only, as above.
    static void SetServerApiPathForDemo(const std::string& serverApiPath);

    // Forgets everything, as a new process (the next use reads the resource again).
    static void Reset();
};

}  // namespace Travok::Managers::ResourceManagement
