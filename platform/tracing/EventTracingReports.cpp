// The role-extra envelope and the reports built on it, the role-behaviour report, loading tasks and the ping line.
#include <cmath>
#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/MainThread.h"
#include "engine/base/Saturate.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/GameHelper.h"
#include "log/Debug.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/tracing/DeviceInfo.h"
#include "platform/tracing/EventTracingManager.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "platform/tracing/ReportClock.h"

namespace Travok::Manager {
namespace {

using Gameplay::Managers::SDKManager;
using Modules::Update::DependencyInjection;
using Modules::Update::GameHelper;
using Modules::Update::PlayerReportInfo;

}  // namespace

// Writes the shared members into an object the caller has already begun and leaves it open:
// SpliceCaller adds the caller's record and the closing brace. Nothing may be posted between the
// two steps.
void EventTracingManager::WriteRoleEnvelope(ReportJson& j, bool isApm) {
    j.Text("gameid", SDKManager::GetGameId());
    j.Text("opgame_id", SDKManager::GetOpGameId());
    j.Text("op_id", SDKManager::GetOpId());
    j.Text("country", SDKManager::GetCountry());
    j.Text("language", GetGameLanguage());
    j.Int("timestamp", ReportClock::UnixSeconds());
    j.Text("time_zone", Engine::WallClock::LocalZoneName());
    j.Text("ad_user", SDKManager::GetSdkCampaign());
    j.Text("channel_id", "");
    j.Text("device_type", SDKManager::GetPlatform().value_or(std::string()));
    j.Text("device_os", Engine::SystemInfo::OperatingSystem());
    // Goes in as a bare value because it is already JSON, an object such as {}; quoting it would
    // turn the nested object into a string.
    j.Bare("device_id", DeviceIdObject());
    j.Text("game_ver", GameHelper::GetAppVersion());
    j.Int("role_id", PlayerReportInfo::role_id);
    j.Text("role_name", PlayerReportInfo::role_name);
    j.Int("role_power", PlayerReportInfo::role_power);
    j.Int("role_level", PlayerReportInfo::role_level);
    j.Text("role_type", PlayerReportInfo::role_abTypes);
    j.Int("vip_level", PlayerReportInfo::vip_level);
    j.Int("role_paid", PlayerReportInfo::role_paid);
    j.Int("role_unionid", PlayerReportInfo::role_unionid);
    j.Int("city_level", PlayerReportInfo::city_level);
    j.Int("server_id", PlayerReportInfo::server_id);
    j.Int("server_type", PlayerReportInfo::server_type);
    j.Text("client_ip", PlayerReportInfo::client_ip);
    j.Text("account", PlayerReportInfo::account);
    j.Text("role_regtime", PlayerReportInfo::role_regtime);
    j.Text("account_regtime", PlayerReportInfo::account_regtime);
    j.Text("account_first_ingame_time", PlayerReportInfo::account_first_ingame_time);
    // An APM record ends here and goes without the three extras below.
    if (isApm) return;
    // Built piece by piece into one value: role level 12 and orientation 1 give 12_1.
    j.Open("extra_1");
    j.PieceInt(PlayerReportInfo::role_level);
    j.Piece("_");
    j.PieceInt(GameHelper::GetScreenOrientation());
    j.Close();
    j.Open("extra_2");
    j.PieceInt(PlayerReportInfo::server_id);
    j.Piece("_");
    j.PieceInt(PlayerReportInfo::server_id);
    j.Close();
    WriteSecondsSinceStart(j, "extra_10");
}

// The counterpart for behaviour records, with its own order and names. The VIP level is called
// role_vip here, and channel_id, city_level, server_type, role_regtime and extra_10 are not
// written. A change to the role envelope does not carry over by itself. This object is left open
// too.
void EventTracingManager::WriteBehaviorEnvelope(ReportJson& j) {
    j.Text("gameid", SDKManager::GetGameId());
    j.Text("opgame_id", SDKManager::GetOpGameId());
    j.Text("op_id", SDKManager::GetOpId());
    j.Text("country", SDKManager::GetCountry());
    j.Text("language", GetGameLanguage());
    j.Int("timestamp", ReportClock::UnixSeconds());
    j.Text("time_zone", Engine::WallClock::LocalZoneName());
    j.Text("device_type", SDKManager::GetPlatform().value_or(std::string()));
    j.Text("device_os", Engine::SystemInfo::OperatingSystem());
    j.Bare("device_id", DeviceIdObject());
    j.Text("game_ver", GameHelper::GetAppVersion());
    j.Text("ad_user", SDKManager::GetSdkCampaign());
    j.Int("server_id", PlayerReportInfo::server_id);
    j.Text("account", PlayerReportInfo::account);
    j.Text("account_regtime", PlayerReportInfo::account_regtime);
    j.Text("account_first_ingame_time", PlayerReportInfo::account_first_ingame_time);
    j.Text("client_ip", PlayerReportInfo::client_ip);
    j.Int("role_id", PlayerReportInfo::role_id);
    j.Text("role_name", PlayerReportInfo::role_name);
    j.Int("role_level", PlayerReportInfo::role_level);
    j.Int("role_vip", PlayerReportInfo::vip_level);
    j.Int("role_power", PlayerReportInfo::role_power);
    j.Int("role_paid", PlayerReportInfo::role_paid);
    j.Text("role_type", PlayerReportInfo::role_abTypes);
    j.Int("role_unionid", PlayerReportInfo::role_unionid);
    j.Open("extra_1");
    j.PieceInt(PlayerReportInfo::role_level);
    j.Piece("_");
    j.PieceInt(GameHelper::GetScreenOrientation());
    j.Close();
    j.Open("extra_2");
    j.PieceInt(PlayerReportInfo::server_id);
    j.Piece("_");
    j.PieceInt(PlayerReportInfo::server_id);
    j.Close();
}

// Joins the caller's record to the open envelope as text: {"a": 1 and {"b":2} become {"a": 1,
// "b":2}. The members are copied as written, so their order and number forms stay unchanged. On
// false the envelope is still incomplete and the caller must drop it.
bool EventTracingManager::SpliceCaller(ReportJson& j, std::string_view caller, const char* report) {
    const std::size_t brace = caller.find_first_not_of(" \t\r\n");
    // The order of the checks matters: a blank text has no first character to look at, so npos is
    // tested before indexing. The brace rules out arrays and plain values, and accept() rules out
    // broken JSON and anything after the object.
    if (brace == std::string_view::npos || caller[brace] != '{' || !nlohmann::json::accept(caller)) {
        Debug::LogError(std::string("EventTracingManager.") + report +
                        ": the record is not one JSON object; nothing is sent");
        return false;
    }
    const std::string_view rest = caller.substr(brace + 1);
    // The search cannot come up empty here, because an accepted object has at least its closing
    // brace after the opening one.
    if (rest[rest.find_first_not_of(" \t\r\n")] == '}') {
        j.End();  // an empty record closes the envelope
        return true;
    }
    // The comma is needed because the envelope already has members. The rest still ends with the
    // caller's own brace, which closes the combined object, so End() is not called on this path.
    j.Raw(", ");
    j.Raw(rest);
    return true;
}

// An empty text is ignored without a message, while a text that is not an object is logged by
// SpliceCaller. Exceptions raised while building or posting end in the log and do not reach the
// caller.
void EventTracingManager::ClientRoleExtra(const std::string& json, bool isApm) {
    if (json.empty()) return;
    try {
        ReportJsonPool::Lease lease(m_Pool);
        ReportJson& j = *lease;
        j.Begin();
        WriteRoleEnvelope(j, isApm);
        if (!SpliceCaller(j, json, "ClientRoleExtra")) return;
        Post(_roleServerUrl, j.Str(), nullptr);
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.ClientRoleExtra: " + Engine::Log::DescribeException(e));
    }
}

// Same sequence as ClientRoleExtra, but with the behaviour envelope and its own address.
void EventTracingManager::ClientRoleBehavior(const std::string& json) {
    if (json.empty()) return;
    try {
        ReportJsonPool::Lease lease(m_Pool);
        ReportJson& j = *lease;
        j.Begin();
        WriteBehaviorEnvelope(j);
        if (!SpliceCaller(j, json, "ClientRoleBehavior")) return;
        Post(_roleBehaviorUrl, j.Str(), nullptr);
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.ClientRoleBehavior: " + Engine::Log::DescribeException(e));
    }
}

// Closes a finished record and passes it on as if a caller had supplied it. The caller still holds
// its lease while ClientRoleExtra takes another from the same pool, so two writers are in use at
// once: one for the record, one for the envelope.
void EventTracingManager::PostRoleRecord(ReportJson& record) {
    record.End();
    ClientRoleExtra(record.Str(), false);
}

// Runs directly on the calling thread; the hop to the main thread is made in ClientReportDnsError
// and UploadError.
void EventTracingManager::ClientReportError(const std::string& desc, const std::string& errorCode,
                                            const std::string& errorMsg, const std::string& args) {
    ClientReportErrorNow(desc, errorCode, errorMsg, args);
}

// Exceptions from taking the lease or writing the record leave this method, since the try block in
// ClientRoleExtra covers only its own part. UploadErrorNow and ClientReportDnsError catch them for
// that reason.
void EventTracingManager::ClientReportErrorNow(const std::string& desc, const std::string& errorCode,
                                               const std::string& errorMsg, const std::string& args) {
    ReportJsonPool::Lease lease(m_Pool);
    ReportJson& r = *lease;
    r.Begin();
    r.Text("log_type", "客户端错误上报日志");
    r.Text("extra_3", desc);
    r.Text("extra_4", errorCode);
    // Message and arguments lose their quotes and line feeds before they are written, while the
    // description and the code go in unchanged.
    r.Text("extra_5", GetSafeStr(errorMsg));
    r.Text("extra_6", GetSafeStr(args));
    PostRoleRecord(r);
}

void EventTracingManager::ClientReportDnsError(const std::string& moduleName, const std::string& uri,
                                               const std::string& msg) {
    // Off the main thread the call is queued and made again there, where this test lets it
    // through. The capture by value copies the strings, because the references may no longer be
    // valid when the queued call runs.
    if (!Engine::MainThread::IsMainThread()) {
        Engine::MainThread::Post([=] { GetInstance()->ClientReportDnsError(moduleName, uri, msg); });
        return;
    }
    try {
        // The module name takes the place of the error code (extra_4), the message goes to
        // extra_5, and address and client IP share extra_6.
        ClientReportErrorNow("DNS解析失败", moduleName, msg, "uri=" + uri + ", clientIp=" + SDKManager::GetClientIp());
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.ClientReportDnsError: " + Engine::Log::DescribeException(e));
    }
}

void EventTracingManager::UploadError(const std::string& name, const std::string& args) {
    if (!Engine::MainThread::IsMainThread()) {
        Engine::MainThread::Post([=] { GetInstance()->UploadError(name, args); });
        return;
    }
    UploadErrorNow(name, args);
}

// Reports the error twice, as a role record and through the crash-report hook. The two have
// separate try blocks, so a failing record does not keep the hook from being called.
void EventTracingManager::UploadErrorNow(const std::string& name, const std::string& args) {
    // Doubled braces stand for literal ones: name A and args b give A = {msg = b}. The hook
    // receives the arguments unfiltered, unlike the record.
    const std::string message = Engine::Format("{0} = {{msg = {1}}}", name, args);
    try {
        ClientReportErrorNow(name, "", "", args);
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.UploadError: " + Engine::Log::DescribeException(e));
    }
    // The hook is optional; calling an unset one would throw and log a misleading warning.
    if (!DependencyInjection::BuglyReportException) return;
    try {
        DependencyInjection::BuglyReportException("CustomError", message, "");
    } catch (const std::exception& e) {
        Debug::LogWarning("EventTracingManager: the crash-report hook failed: " + Engine::Log::DescribeException(e));
    }
}

void EventTracingManager::ClientReportQuality(const std::string& avgFps, const std::string& behavior,
                                              const std::string& quality) {
    const Engine::DeviceDescription& device = Engine::SystemInfo::Device();
    // Read once and used for both extra_12 and extra_13, so the two figures rest on the same
    // total.
    const int32_t memory = DeviceInfo::systemMemorySize();
    ReportJsonPool::Lease lease(m_Pool);
    ReportJson& r = *lease;
    r.Begin();
    r.Text("log_type", "画质调整弹窗日志");
    r.Text("extra_3", avgFps);
    r.Text("extra_4", behavior);
    r.Text("extra_5", quality);
    r.Text("extra_6", device.deviceName);
    r.Text("extra_7", device.graphicsDeviceName);
    r.Text("extra_8", device.graphicsDeviceType);
    r.Text("extra_9", device.graphicsDeviceVersion);
    r.Int("extra_10", device.graphicsMemorySize);
    // Screen size as width*height, for example 1080*2340.
    r.Open("extra_11");
    r.PieceInt(Engine::Screen::Width());
    r.Piece("*");
    r.PieceInt(Engine::Screen::Height());
    r.Close();
    // Total minus used: 4096 and 1500 give 2596. The total is widened to 64 bits before the
    // subtraction.
    r.Int("extra_12", static_cast<int64_t>(memory) - DeviceInfo::GetUseMemory());
    r.Int("extra_13", memory);
    r.Int("extra_14", DeviceInfo::GetFreeDiskSize());
    r.Int("extra_15", DeviceInfo::GetAllDiskSize());
    r.Text("extra_16", DeviceInfo::GetBatteryRemain());
    r.Text("extra_17", DeviceInfo::GetBatteryTemperature());
    PostRoleRecord(r);
}

namespace {

// Shared by PostLoadingLog and the progress report, so both kinds of record carry the same
// log_type.
constexpr const char* kLoadingLog = "加载日志";

}  // namespace

// Common body of the download reports. A null stage leaves extra_4 out entirely, which is how
// ClientReportDownloadLoading sends just a name.
void EventTracingManager::PostLoadingLog(const std::string& name, const char* stage) {
    ReportJsonPool::Lease lease(m_Pool);
    lease->Begin();
    lease->Text("log_type", kLoadingLog);
    lease->Text("extra_3", name);
    if (stage) lease->Text("extra_4", stage);
    PostRoleRecord(*lease);
}

void EventTracingManager::ClientReportDownloadStart(const std::string& resourceName) {
    PostLoadingLog(resourceName, "开始下载");
}

void EventTracingManager::ClientReportDownloadSuccess(const std::string& resourceName) {
    PostLoadingLog(resourceName, "下载完成");
}

void EventTracingManager::ClientReportDownloadFailed(const std::string& resourceName) {
    PostLoadingLog(resourceName, "下载失败");
}

void EventTracingManager::ClientReportDownloadLoading(const std::string& actionName) {
    PostLoadingLog(actionName, nullptr);
}

// Reports progress in steps of ten percent. 0.57 gives step 5 and sends 50; a following 0.59 is
// also step 5 and sends nothing. A jump from 0.2 to 0.5 sends a single 50, and falling progress is
// ignored.
void EventTracingManager::ClientReportDownloadWhilePlaying(float progress) {
    // The product is formed in float before widening. 0.7f is slightly below 0.7, but times 10.0f
    // it rounds to 7; widening first would leave 6.9999999 and floor to 6.
    const int32_t tenth = Engine::FloorToInt(static_cast<double>(progress * 10.0f));
    if (downloadWhilePlayingProgress >= tenth) return;
    // Stored before the post, so a failure while sending does not make the same step go out again.
    downloadWhilePlayingProgress = tenth;
    ReportJsonPool::Lease lease(m_Pool);
    lease->Begin();
    lease->Text("log_type", kLoadingLog);
    lease->Int("extra_3", static_cast<int64_t>(tenth) * 10);
    PostRoleRecord(*lease);
}

void EventTracingManager::ClientReportLoading(const std::string& taskName) {
    if (!needReportLoading) return;
    // Maps the task name to a tracing id and sends it as an ordinary loading step without extra
    // text. A name missing from the configuration is logged and nothing is sent.
    if (const auto it = _loadingConfig.find(taskName); it != _loadingConfig.end()) {
        Trace(it->second, std::string());
        return;
    }
    Debug::LogErrorFormat("Loading加载配置错误，缺少 {0} 任务", taskName);
}

// ---- ping ----

namespace {

// The text form of a ping value, made safe for the '|' line: '|' becomes '/', CR and LF a blank.
std::string PingField(std::string text) {
    // Replaces byte for byte, so the length stays the same: a|b becomes a/b. Multi-byte UTF-8
    // characters are untouched, as their bytes never equal these ASCII characters. Without this, a
    // value containing '|' would shift the fields after it.
    for (char& c : text) {
        if (c == '|') c = '/';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Strings come out without their JSON quotes, booleans as True or False, and null as an empty
// text. Numbers, arrays and objects use compact JSON, so [1, 2] gives [1,2]; invalid UTF-8 is
// replaced there instead of raising an exception.
std::string PingText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_null()) return {};
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// A missing key and data that is not an object both give an empty text, so a caller cannot tell
// them from a null or empty value.
std::string EventTracingManager::GetDeviceInfoByKey(const nlohmann::json& data, const std::string& key) {
    if (!data.is_object()) return {};
    const auto it = data.find(key);
    return it == data.end() ? std::string() : PingText(*it);
}

// Builds one line of 31 fields whose meaning is given by position alone. It throws
// ArgumentException on bad input, so callers must expect that.
void EventTracingManager::PingReport(const std::string& pingInfo) {
    // With exceptions switched off, a parse failure gives a discarded value, which is not an
    // object; broken JSON and a wrong top-level type therefore end in the same throw.
    const nlohmann::json ping = nlohmann::json::parse(pingInfo, nullptr, false);
    if (!ping.is_object()) throw Engine::ArgumentException("PingReport: the ping information is not a JSON object.");
    // Only absence is an error: a key that is present with null passes and gives an empty field.
    const auto required = [&](const char* key) {
        const auto it = ping.find(key);
        if (it == ping.end())
            throw Engine::ArgumentException(std::string("PingReport: the ping information has no \"") + key + "\".");
        return PingField(PingText(*it));
    };
    const auto optional = [&](const char* key) { return PingField(GetDeviceInfoByKey(ping, key)); };

    // Read every required key before anything changes, so a bad object sends nothing.
    std::string fields[31];
    // The index is the position on the line. Fields 0, 2, 8 to 13 and 15 to 30 come from the ping
    // object; 1, 3 to 7 and 14 are filled in further down.
    fields[0] = required("account");
    fields[2] = required("sdkTime");
    fields[8] = required("serverId");
    fields[9] = required("reconnect");
    static constexpr const char* kPings[] = {"ping1", "ping2", "ping3", "ping4"};
    for (int i = 0; i < 4; ++i) fields[10 + i] = required(kPings[i]);
    fields[15] = required("serverIp");
    static constexpr const char* kServerPings[] = {"serverPing1", "serverPing2", "serverPing3", "serverPing4",
                                                   "serverPing5"};
    for (int i = 0; i < 5; ++i) fields[16 + i] = required(kServerPings[i]);
    // extra_1 to extra_10 fill fields 21 to 30, the end of the array. Missing ones stay empty but
    // keep their place.
    for (int i = 0; i < 10; ++i) fields[21 + i] = optional(("extra_" + std::to_string(i + 1)).c_str());

    // Computed once: the added quotes make the kept text non-empty even for an empty id, so a
    // device id that changes later is not picked up here.
    if (_deviceId.empty()) _deviceId = "\"" + GetDeviceId() + "\"";
    const double sinceStart =
        std::chrono::duration<double>(Engine::WallClock::UtcNow() - m_StartUtc).count();
    // Whole seconds since the start, rounded and not cut: 2.6 gives 3. Under the default rounding
    // mode a half goes to the even number, so 2.5 gives 2. The cast clamps values outside the
    // 64-bit range.
    fields[1] = std::to_string(Engine::SaturateCast<int64_t>(std::nearbyint(sinceStart)));
    // If the configuration cannot answer, the exception is dropped and the line is built as for a
    // build without the SDK.
    bool sdk = false;
    try {
        sdk = Managers::ResourceManagement::AppConfig::IsSDK();
    } catch (const std::exception&) {
    }
    // Holding the shared pointer keeps this set of values alive while the three fields are read.
    // They are used only when there is no SDK.
    const std::shared_ptr<const VelkitV4::SdkSettingsValues> settings = VelkitV4::SdkSettings::Current();
    fields[3] = PingField(sdk ? SDKManager::GetGameId() : settings->gameId);
    fields[4] = PingField(sdk ? SDKManager::GetOpId() : settings->opIdWithoutSdk);
    fields[5] = PingField(sdk ? SDKManager::GetOpGameId() : settings->opGameIdWithoutSdk);
    fields[6] = Engine::RuntimePlatformName(Engine::Application::Platform());
    // The two sources differ in form: the SDK branch sends the kept id with quotes around it, the
    // other sends the plain id.
    fields[7] = PingField(sdk ? _deviceId : SDKManager::GetDeviceID());
    fields[14] = PingField(GameHelper::GetAppVersion());

    std::string line;
    // Puts 30 separators between 31 fields, including empty ones, so a reader can split on '|' and
    // count: a, an empty field and c give a||c.
    for (int i = 0; i < 31; ++i) {
        if (i > 0) line += '|';
        line += fields[i];
    }
    // The line is plain text, so it bypasses the JSON writers and the envelope used by the other
    // reports.
    SendRequest(_logServerUrl, line, std::string(), false);
}

}  // namespace Travok::Manager
