/*
 * Holds the build configuration in one process-wide State and answers every getter from it. The
 * getters go through V(), which reads the JSON resource on first use and afterwards returns the
 * stored values or throws the stored error again. Parsing works on a copy that replaces the values
 * only when every key was good. The setters change the State in memory, and SetAppConfig also
 * writes the JSON that a later process reads, so its keys and those of ParseInto have to agree.
 */
#include "launcher/support/AppConfig.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"

namespace Travok::Managers::ResourceManagement {
namespace {

// The initial values are what the getters return when there is no resource. Three fields are not
// filled from the JSON: isShowGM comes from SetAppConfig, loginUpdateFullResource and
// reviewServerPath from their own setters.
struct Values {
    std::string bundleVersion;
    int32_t bundleVersionCode = 0;
    std::string versionControlUrl;
    std::string secondaryVersionControlUrl1;
    std::string secondaryVersionControlUrl2;
    std::string channel;
    bool isLog = false;
    bool isSDK = false;
    bool isShowGM = false;
    bool isUpdateResource = false;
    bool loginUpdateFullResource = true;
    std::string subPackage;
    std::string serverListPath;
    std::string maintenanceUrl;
    std::string serverApiPath;
    std::string serverPath;
    std::string reviewServerPath;
    bool isFirstPackage = false;
};

// "read" means that a read was tried or made needless by the writer, not that it succeeded. A set
// error makes the values unusable whatever they hold.
struct State {
    bool read = false;
    std::exception_ptr error;
    Values values;
};

// Created on first call, so it is ready even when static initialization elsewhere asks for the
// configuration early.
State& S() {
    static State state;
    return state;
}

// Missing keys and wrong types share one message, for example: the key "isLog" is missing or is
// not a boolean.
[[noreturn]] void Fail(const std::string& key, const char* wanted) {
    throw AppConfigException("appConfig: the key \"" + key + "\" is missing or is not " + wanted + ".");
}

// The reference points into root, so root must outlive it. The caller has already made sure that
// root is an object.
const nlohmann::json& Member(const nlohmann::json& root, const std::string& key, const char* wanted) {
    auto it = root.find(key);
    if (it == root.end()) Fail(key, wanted);
    return *it;
}

// Nothing is converted: the number 5 is refused where "5" is wanted, while an empty string passes.
std::string ReadString(const nlohmann::json& root, const std::string& key) {
    const nlohmann::json& v = Member(root, key, "a string");
    if (!v.is_string()) Fail(key, "a string");
    return v.get<std::string>();
}

bool ReadBool(const nlohmann::json& root, const std::string& key) {
    const nlohmann::json& v = Member(root, key, "a boolean");
    if (!v.is_boolean()) Fail(key, "a boolean");
    return v.get<bool>();
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
// gets its own range check. 2147483647 passes the first branch and 2147483648 fails there; -5
// takes the second. 1.0 is a floating-point value and is refused.
int32_t ReadInt32(const nlohmann::json& root, const std::string& key) {
    const nlohmann::json& v = Member(root, key, "a 32-bit integer");
    if (v.is_number_unsigned()) {
        // Compared as unsigned before the cast: 18446744073709551615 taken as a signed 64-bit
        // number would become -1 and pass the range check.
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(key, "a 32-bit integer");
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    if (!v.is_number_integer()) Fail(key, "a 32-bit integer");
    const int64_t n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) Fail(key, "a 32-bit integer");
    return static_cast<int32_t>(n);
}

// Every key is checked before any value changes, so a bad resource leaves no half-read configuration.
void ParseInto(const std::string& text, Values& values) {
    nlohmann::json root;
    // Parser errors are turned into AppConfigException, so a caller has one type to catch for bad
    // text and bad keys.
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw AppConfigException(std::string("appConfig: the text is not JSON: ") + e.what());
    }
    if (!root.is_object()) throw AppConfigException("appConfig: the text is not a JSON object.");
    // Starts from the current values, not from defaults, so the fields that no key fills survive a
    // Reload.
    Values next = values;
    next.bundleVersion = ReadString(root, "bundleVersion");
    next.bundleVersionCode = ReadInt32(root, "bundleVersionCode");
    next.channel = ReadString(root, "channel");
    next.isLog = ReadBool(root, "isLog");
    next.isSDK = ReadBool(root, "isSDK");
    next.isUpdateResource = ReadBool(root, "isUpdateResource");
    next.subPackage = ReadString(root, "subPackage");
    next.isFirstPackage = ReadBool(root, "isFirstPackage");
    next.versionControlUrl = ReadString(root, "versionControlUrl");
    next.secondaryVersionControlUrl1 = ReadString(root, "secondaryVersionControlUrl1");
    next.secondaryVersionControlUrl2 = ReadString(root, "secondaryVersionControlUrl2");
    next.serverListPath = ReadString(root, "serverListPath");
    next.maintenanceUrl = ReadString(root, "maintenanceUrl");
    next.serverApiPath = ReadString(root, "serverApiPath");
    next.serverPath = ReadString(root, "serverPath");
    values = std::move(next);
}

// The one way to the values for getters and setters. With a bad resource the first call reads,
// stores the error and throws it; the second skips the read and throws the same error, so the
// resource is not parsed on each use.
const Values& V() {
    State& s = S();
    if (!s.read) {
        s.read = true;
        try {
            AppConfig::ReadAppConfig();
        } catch (...) {
            s.error = std::current_exception();
        }
    }
    if (s.error) std::rethrow_exception(s.error);
    return s.values;
}

void ForgetAppConfig() { AppConfig::Reset(); }
// Ties the State to the engine's process reset, so values do not carry over into what runs
// afterwards.
ENGINE_PROCESS_RESET_HOOK(&ForgetAppConfig);

}  // namespace

// The string getters return references into the static State. A reference that is kept shows later
// changes by a setter, Reload or Reset, so copy the string to hold on to a value.
const std::string& AppConfig::BundleVersion() { return V().bundleVersion; }
int32_t AppConfig::BundleVersionCode() { return V().bundleVersionCode; }
const std::string& AppConfig::VersionControlUrl() { return V().versionControlUrl; }
const std::string& AppConfig::SecondaryVersionControlUrl1() { return V().secondaryVersionControlUrl1; }
const std::string& AppConfig::SecondaryVersionControlUrl2() { return V().secondaryVersionControlUrl2; }
const std::string& AppConfig::Channel() { return V().channel; }
bool AppConfig::IsLog() { return V().isLog; }
bool AppConfig::IsSDK() { return V().isSDK; }
bool AppConfig::IsShowGM() { return V().isShowGM; }
bool AppConfig::IsUpdateResource() { return V().isUpdateResource; }
bool AppConfig::LoginUpdateFullResource() { return V().loginUpdateFullResource; }
void AppConfig::SetLoginUpdateFullResource(bool value) {
    // Called for its effect: it makes the first read happen and throws if the configuration is
    // unusable, in which case nothing is stored.
    V();
    S().values.loginUpdateFullResource = value;
}
const std::string& AppConfig::SubPackage() { return V().subPackage; }
const std::string& AppConfig::ServerListPath() { return V().serverListPath; }
const std::string& AppConfig::MaintenanceUrl() { return V().maintenanceUrl; }
const std::string& AppConfig::ServerApiPath() { return V().serverApiPath; }
const std::string& AppConfig::ServerPath() { return V().serverPath; }
const std::string& AppConfig::ReviewServerPath() { return V().reviewServerPath; }
void AppConfig::SetReviewServerPath(const std::string& value) {
    V();
    S().values.reviewServerPath = value;
}
bool AppConfig::IsFirstPackage() { return V().isFirstPackage; }

std::string AppConfig::Version() {
    const Values& v = V();
    return Engine::Format("{0}.{1}", v.bundleVersion, v.bundleVersionCode);
}

std::string AppConfig::AppconfigResourcePath() { return Engine::Application::DataPath() + "/Resources/appConfig.txt"; }

// Always tries the resource again, whatever was read before. The old error is cleared first, so a
// good resource makes the configuration usable again.
void AppConfig::ReadAppConfig() {
    State& s = S();
    s.read = true;
    s.error = nullptr;
    Engine::Ref<Engine::TextAsset> asset = Engine::Resources::Load<Engine::TextAsset>("appConfig");
    // A missing resource is no error. The values stay as they are: the defaults in a new process,
    // the earlier values on a Reload.
    if (!asset) return;
    // Copied out, because the asset is unloaded before the text is parsed.
    const std::string text = asset->Text();
    // Forget the cached asset, so a Reload sees a resource that changed meanwhile.
    Engine::Resources::UnloadAsset(asset);
    try {
        ParseInto(text, s.values);
    } catch (...) {
        // Stored as well as thrown, because Reload comes here without V(). Otherwise the getters
        // would go on serving the old values after a failed Reload.
        s.error = std::current_exception();
        throw;
    }
}

void AppConfig::Reload() {
    ReadAppConfig();
}

void AppConfig::SetAppConfig(const std::string& bundleVersion, int32_t bundleVersionCode, const std::string& channel,
                             bool isMSDK, bool isUpdateResource, bool isDebug, bool isLog,
                             int32_t packagerResourceTypeIndex, const std::string& subPackage,
                             const std::string& versionControlUrl, const std::string& serverListPath,
                             const std::string& maintenanceUrl, bool isFirstPackage, const std::string& serverApiPath,
                             const std::string& secondaryVersionControlUrl1,
                             const std::string& secondaryVersionControlUrl2, const std::string& serverPath,
                             bool showDebugBtn) {
    (void)isDebug;
    // An empty package name becomes "full" both in memory and in the file.
    const std::string package = subPackage.empty() ? std::string("full") : subPackage;
    // The ordered type writes the keys in the order of these lines, where the plain one would sort
    // them.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // The names have to match those ParseInto asks for; it refuses the whole resource if one of
    // its keys is missing. "showDebugBtn" and "packagerResourceTypeIndex" are written but not read
    // there.
    root["bundleVersion"] = bundleVersion;
    root["bundleVersionCode"] = bundleVersionCode;
    root["channel"] = channel;
    root["isLog"] = isLog;
    root["isSDK"] = isMSDK;
    root["showDebugBtn"] = showDebugBtn;
    root["isUpdateResource"] = isUpdateResource;
    root["packagerResourceTypeIndex"] = packagerResourceTypeIndex;
    root["subPackage"] = package;
    root["isFirstPackage"] = isFirstPackage;
    root["versionControlUrl"] = versionControlUrl;
    root["secondaryVersionControlUrl1"] = secondaryVersionControlUrl1;
    root["secondaryVersionControlUrl2"] = secondaryVersionControlUrl2;
    root["serverListPath"] = serverListPath;
    root["maintenanceUrl"] = maintenanceUrl;
    root["serverApiPath"] = serverApiPath;
    root["serverPath"] = serverPath;

    State& s = S();
    // A writer run before any read must not have its values overwritten by a later first read.
    s.read = true;
    s.error = nullptr;
    // Mirrors the JSON above, so this process sees the new values without a Reload. A new setting
    // has to be added in both places.
    Values& v = s.values;
    v.bundleVersion = bundleVersion;
    v.bundleVersionCode = bundleVersionCode;
    v.channel = channel;
    v.isLog = isLog;
    v.isSDK = isMSDK;
    v.isShowGM = showDebugBtn;
    v.isUpdateResource = isUpdateResource;
    v.subPackage = package;
    v.isFirstPackage = isFirstPackage;
    v.versionControlUrl = versionControlUrl;
    v.secondaryVersionControlUrl1 = secondaryVersionControlUrl1;
    v.secondaryVersionControlUrl2 = secondaryVersionControlUrl2;
    v.serverListPath = serverListPath;
    v.maintenanceUrl = maintenanceUrl;
    v.serverApiPath = serverApiPath;
    v.serverPath = serverPath;

    const std::string path = AppconfigResourcePath();
    // The folder may not exist yet on a first build, and the write needs it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Engine::File::WriteAllTextAtomic(path, root.dump());
}

void AppConfig::SetVersionControlUrlsForDemo(const std::string& primary, const std::string& secondary1,
                                             const std::string& secondary2) {
    // Reads first, because a first read after the assignment would replace these addresses with
    // the resource's.
    V();
    Values& v = S().values;
    v.versionControlUrl = primary;
    v.secondaryVersionControlUrl1 = secondary1;
    v.secondaryVersionControlUrl2 = secondary2;
}

void AppConfig::SetServerApiPathForDemo(const std::string& serverApiPath) {
    // The read comes first here too, since "serverApiPath" is one of the keys it fills.
    V();
    S().values.serverApiPath = serverApiPath;
}

// A new State clears the read flag, the error and the values together, including those made by
// setters, so the next use starts with the resource again.
void AppConfig::Reset() { S() = State{}; }

}  // namespace Travok::Managers::ResourceManagement
