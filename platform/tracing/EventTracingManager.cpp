#include "platform/tracing/EventTracingManager.h"

#include <exception>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/MainThread.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "engine/serial/JsonWriter.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/ClientReportConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/HttpManager.h"
#include "log/Debug.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/tracing/DeviceInfo.h"
#include "platform/tracing/DeviceReportInfo.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "platform/tracing/ReportClock.h"
#include "platform/tracing/SystemReportInfo.h"
#include "platform/tracing/TracingTable.h"

namespace Travok::Manager {
namespace {

using Gameplay::Managers::SDKManager;
using Managers::ResourceManagement::AppConfig;
using Modules::Update::DependencyInjection;
using Modules::Update::DeviceReportInfo;
using Modules::Update::GameHelper;
using Modules::Update::PlayerReportInfo;
using Modules::Update::SystemReportInfo;

EventTracingManager::PostFunction& PostOverride() {
    static EventTracingManager::PostFunction post;
    return post;
}

void ForgetPost() { PostOverride() = nullptr; }
ENGINE_PROCESS_RESET_HOOK(&ForgetPost);

void HookWarning(const char* what, const std::exception& e) {
    Debug::LogWarning(std::string("EventTracingManager: ") + what + " failed: " + Engine::Log::DescribeException(e));
}

bool IsSdkBuild() {
    try {
        return AppConfig::IsSDK();
    } catch (const std::exception& e) {
        HookWarning("reading the build configuration", e);
        return false;
    }
}

// The i-th "|" part (from 0) of the memory text; none past the last.
bool MemoryPart(std::string_view text, int index, std::string_view& part) {
    std::size_t begin = 0;
    for (int i = 0;; ++i) {
        const std::size_t bar = text.find('|', begin);
        if (i == index) {
            part = text.substr(begin, bar == std::string_view::npos ? std::string_view::npos : bar - begin);
            return true;
        }
        if (bar == std::string_view::npos) return false;
        begin = bar + 1;
    }
}

}  // namespace

EventTracingManager::EventTracingManager() {
    std::string base;
    try {
        base = AppConfig::ServerApiPath();
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager: no report address: " + Engine::Log::DescribeException(e));
    }
    _clientReportUrl = base + "api?action=clientReport&report_version=" + _clientReportVersion;
    _roleServerUrl = base + "api?action=clientRoleExtra";
    _roleBehaviorUrl = base + "api?action=clientRoleBehavior";
    _logServerUrl = "https://" + VelkitV4::SdkSettings::Current()->eventLogHost + "/logdata";
}

namespace {

// The reports first, then the other tracer; each call reaches both.
class TracingFanOut final : public IEventTracing {
public:
    TracingFanOut(std::shared_ptr<IEventTracing> first, std::shared_ptr<IEventTracing> second)
        : m_First(std::move(first)), m_Second(std::move(second)) {}
    void Trace(E_TRACING_ID id, const std::string& payload) override {
        m_First->Trace(id, payload);
        m_Second->Trace(id, payload);
    }
    void UploadError(const std::string& name, const std::string& args) override {
        m_First->UploadError(name, args);
        m_Second->UploadError(name, args);
    }
    void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) override {
        m_First->ClientReportDnsError(moduleName, uri, msg);
        m_Second->ClientReportDnsError(moduleName, uri, msg);
    }

private:
    std::shared_ptr<IEventTracing> m_First, m_Second;
};

}  // namespace

void InstallTracing(std::shared_ptr<IEventTracing> alsoTo) {
    std::shared_ptr<IEventTracing> reports = EventTracingManager::GetInstance();
    if (alsoTo) reports = std::make_shared<TracingFanOut>(std::move(reports), std::move(alsoTo));
    LauncherTracing::Set(std::move(reports));
}

// ---- tracing ----

void EventTracingManager::Start() {
    _gameStartTime = Engine::WallClock::LocalNow();
    m_StartUtc = Engine::WallClock::UtcNow();
    if (_gameStartTimestamp.empty()) _gameStartTimestamp = ReportClock::DateTimeText(_gameStartTime);
}

void EventTracingManager::Trace(E_TRACING_ID eventId, const std::string& extra) {
    if (!Engine::MainThread::IsMainThread()) {
        Engine::MainThread::Post([eventId, extra] { GetInstance()->Trace(eventId, extra); });
        return;
    }
    const TracingRow* row = FindTracingRow(eventId);
    if (row == nullptr) return;
    try {
        ClientReportNow(row->eventCode, TracingIdName(eventId), row->keyStep, row->description, extra);
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.Trace: " + Engine::Log::DescribeException(e));
    }
}

void EventTracingManager::ClientReport(const std::string& eventId, const std::string& loadingStep,
                                       const std::string& isKeyLoadingStep, const std::string& loadingDesc,
                                       const std::string& extra) {
    if (!Engine::MainThread::IsMainThread()) {
        Engine::MainThread::Post(
            [=] { GetInstance()->ClientReport(eventId, loadingStep, isKeyLoadingStep, loadingDesc, extra); });
        return;
    }
    try {
        ClientReportNow(eventId, loadingStep, isKeyLoadingStep, loadingDesc, extra);
    } catch (const std::exception& e) {
        Debug::LogError("EventTracingManager.ClientReport: " + Engine::Log::DescribeException(e));
    }
}

void EventTracingManager::ClientReport(int32_t eventId) {
    const std::optional<Modules::Update::ReportConfig> row =
        Modules::Update::ClientReportConfig::GetReportConfig(eventId);
    if (!row) return;
    ClientReport(std::to_string(eventId), row->loading_step, std::to_string(row->is_key_loading_step),
                 row->loading_type + ":" + row->extra_1, std::string());
}

void EventTracingManager::ClientReportNow(const std::string& eventId, const std::string& loadingStep,
                                          const std::string& isKeyLoadingStep, const std::string& loadingDesc,
                                          const std::string& extra) {
    m_LastEventId = eventId;
    ReportJsonPool::Lease lease(m_Pool);
    ReportJson& j = *lease;
    j.Begin();
    j.Text("log_type", "ClientReport");
    j.Text("event_id", eventId);
    j.Text("loading_step", loadingStep);
    j.Text("is_key_loading_step", isKeyLoadingStep);
    j.Int("extra_1", GameHelper::GetScreenOrientation());
    if (!extra.empty()) j.Text("extra_2", extra);
    j.Text("extra_9", loadingDesc);
    WriteSecondsSinceStart(j, "extra_5");

    const Engine::DeviceDescription& device = Engine::SystemInfo::Device();
    j.BeginObject("extra_6");
    j.Text("cpu_name", DeviceInfo::GetCPUName());
    j.Int("cpu_count", device.processorCount);
    j.Int("cpu_max_freq", device.processorFrequency);
    j.Text("battery_temperature", DeviceInfo::GetBatteryTemperature());
    j.Text("screen_inch", DeviceInfo::GetScreenInch());
    j.EndObject();
    j.BeginObject("extra_7");
    j.Text("graphicsDeviceName", device.graphicsDeviceName);
    j.Text("graphicsDeviceType", device.graphicsDeviceType);
    j.Text("isEmulator", DeviceInfo::IsEmulator() ? "1" : "0");
    j.Bool("astc", device.supportsAstc);
    j.Bool("gpuInstancing", device.supportsInstancing);
    j.EndObject();

    if (const std::shared_ptr<Modules::Update::IDeviceAgent> agent = DependencyInjection::DeviceAgent) {
        try {
            const int32_t avg = agent->getAvgFps();
            const int32_t min = agent->getMinFps();
            const int32_t period = agent->getPeriodFps();
            agent->resetCalulateFps();
            j.Open("extra_4");
            j.PieceInt(avg);
            j.Piece("_");
            j.PieceInt(min);
            j.Piece("_");
            j.PieceInt(period);
            j.Close();
        } catch (const std::exception& e) {
            HookWarning("the device agent's frame rates", e);
        }
        try {
            if (agent->IsDevicesGradingInited()) {
                const int32_t grade = RecommendDeviceGrade();
                const int32_t quality = agent->GetDeviceQuality();
                const int32_t target = agent->getTargetFps();
                const int32_t current = agent->getCurrentFps();
                j.Open("extra_8");
                j.PieceInt(grade);
                j.Piece("_");
                j.PieceInt(quality);
                j.Piece(", ");
                j.PieceInt(target);
                j.Piece("_");
                j.PieceInt(current);
                j.Close();
            }
        } catch (const std::exception& e) {
            HookWarning("the device agent's grading", e);
        }
    }

    j.Int("role_id", PlayerReportInfo::role_id);
    j.Text("role_name", PlayerReportInfo::role_name);
    j.Int("role_power", PlayerReportInfo::role_power);
    j.Int("role_level", PlayerReportInfo::role_level);
    j.Int("vip_level", PlayerReportInfo::vip_level);
    j.Int("role_paid", PlayerReportInfo::role_paid);
    j.Text("role_type", PlayerReportInfo::role_abTypes);
    j.Int("role_unionid", PlayerReportInfo::role_unionid);
    j.Int("city_level", PlayerReportInfo::city_level);
    j.Int("server_id", PlayerReportInfo::server_id);
    j.Int("server_type", PlayerReportInfo::server_type);
    j.Text("client_ip", PlayerReportInfo::client_ip);
    j.Text("account", PlayerReportInfo::account);
    j.Text("role_regtime", PlayerReportInfo::role_regtime);
    j.Text("account_regtime", PlayerReportInfo::account_regtime);
    j.Text("account_first_ingame_time", PlayerReportInfo::account_first_ingame_time);

    if (IsSdkBuild()) WriteStepSdkEntries(j);

    WriteClock(j);
    j.Text("ad_user", SDKManager::GetSdkCampaign());
    j.Text("channel_id", "");
    j.Text("qn_ad_id", "");
    j.Bare("device_id", DeviceIdObject());
    j.End();
    SendRequest(_clientReportUrl, j.Str(), eventId, true);
}

void EventTracingManager::WriteStepSdkEntries(ReportJson& j) {
    if (!hasInitSdkDeviceInfo) InitSdkDeviceInfo();
    if (hasInitSdkDeviceInfo) {
        j.Text("phone_number", DeviceReportInfo::phone_number);
        j.Text("factory", DeviceReportInfo::factory);
        j.Text("model", DeviceReportInfo::model);
        j.Text("jailbreak", DeviceReportInfo::jailbreak);
        j.Text("resolution", DeviceReportInfo::resolution);
        j.Text("package_name", DeviceReportInfo::package_name);
        j.Text("version", DeviceReportInfo::version);
        j.Text("net_operator", DeviceReportInfo::net_operator);
        j.Text("net_type", DeviceReportInfo::net_type);
        j.Text("is_vpn", DeviceReportInfo::is_vpn);
        j.Text("is_notify", DeviceReportInfo::is_notify);
    }
    const std::string memory = GetMemoryState();
    if (!memory.empty()) {
        std::string_view available, total, third;
        MemoryPart(memory, 0, available);
        MemoryPart(memory, 1, total);
        if (MemoryPart(memory, 2, third)) {
            j.Open("extra_10");
            j.Piece(third);
            j.Piece(",");
            j.PieceInt(SystemReportInfo::disconnect_cnt);
            j.Piece("_");
            j.PieceInt(SystemReportInfo::reconnect_cnt);
            j.Piece("_");
            j.PieceInt(SystemReportInfo::connected_cnt);
            j.Piece(",");
            j.Piece(GameHelper::GetResVersion());
            j.Close();
        }
        j.Text("availabel_mem_size", available);
        j.Text("total_mem_size", total);
        j.Int("availabel_disk_size", DeviceInfo::GetFreeDiskSize());
        j.Int("total_disk_size", DeviceReportInfo::total_disk_size);
        j.Text("battery_remain", DeviceInfo::GetBatteryRemain());
    }
    j.Text("is_harmony_os", "");
    j.Text("device_name", DeviceReportInfo::device_name);
    j.Text("os", Engine::SystemInfo::OperatingSystem());
    j.Text("language", GetGameLanguage());
    j.Text("country", SDKManager::GetCountry());
    j.Text("op_id", SDKManager::GetOpId());
    j.Text("opgame_id", SDKManager::GetOpGameId());
    j.Text("quendo_id", SDKManager::GetQNDeviceID());
    j.Text("gameid", SDKManager::GetGameId());
    j.Open("game_ver");
    j.Piece(GameHelper::GetAppVersion());
    j.Piece("_");
    j.Piece(GameHelper::GetResVersion());
    j.Close();
}

void EventTracingManager::WriteClock(ReportJson& j) {
    const Engine::WallClock::TimePoint local = Engine::WallClock::LocalNow();
    j.Open("createtime_local");
    ReportClock::AppendDateTime(j.Out(), local);
    j.Close();
    j.Int("timestamp", ReportClock::UnixSeconds());
    j.Text("time_zone", Engine::WallClock::LocalZoneName());
    j.Open("ds");
    ReportClock::AppendDate(j.Out(), local);
    j.Close();
}

void EventTracingManager::WriteSecondsSinceStart(ReportJson& j, std::string_view key) {
    j.Open(key);
    j.Piece(_gameStartTimestamp);
    j.Piece(" - ");
    j.PieceSeconds(Engine::Time::RealtimeSinceStartup());
    j.Close();
}

int32_t EventTracingManager::RecommendDeviceGrade() {
    if (recommendDeviceGrade != -1) return recommendDeviceGrade;
    const std::shared_ptr<Modules::Update::IDeviceAgent> agent = DependencyInjection::DeviceAgent;
    if (!agent) return -1;
    try {
        recommendDeviceGrade = agent->GetRecommondDeviceGrade();
    } catch (const std::exception& e) {
        HookWarning("the device agent's recommended grade", e);
        return -1;
    }
    return recommendDeviceGrade;
}

// ---- values ----

namespace {

// A JSON value as the reports write it: text as its characters, numbers in decimal, truth as True or False.
std::string TextForm(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_null()) return {};
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void EventTracingManager::InitSdkDeviceInfo() {
    const std::string text = SDKManager::GetDeviceInfo();
    if (text.empty()) return;
    const nlohmann::json info = nlohmann::json::parse(text, nullptr, false);
    if (!info.is_object()) {
        Debug::LogWarning("EventTracingManager: the SDK's device information is not a JSON object; asked again "
                          "with the next report");
        return;
    }
    struct Field {
        const char* key;
        std::string* target;
    };
    const Field fields[] = {
        {"device_id", &DeviceReportInfo::device_id},       {"device_name", &DeviceReportInfo::device_name},
        {"phone_number", &DeviceReportInfo::phone_number}, {"factory", &DeviceReportInfo::factory},
        {"model", &DeviceReportInfo::model},               {"os", &DeviceReportInfo::os},
        {"jailbreak", &DeviceReportInfo::jailbreak},       {"resolution", &DeviceReportInfo::resolution},
        {"package_name", &DeviceReportInfo::package_name}, {"version", &DeviceReportInfo::version},
        {"net_operator", &DeviceReportInfo::net_operator}, {"net_type", &DeviceReportInfo::net_type},
        {"is_vpn", &DeviceReportInfo::is_vpn},             {"is_notify", &DeviceReportInfo::is_notify},
        {"language", &DeviceReportInfo::language},
    };
    for (const Field& f : fields) {
        const auto it = info.find(f.key);
        if (it == info.end()) {
            Debug::LogWarning(std::string("EventTracingManager: the SDK's device information has no \"") + f.key +
                              "\"; asked again with the next report");
            return;
        }
        *f.target = f.target == &DeviceReportInfo::device_name ? GetSafeStr(TextForm(*it)) : TextForm(*it);
    }
    DeviceReportInfo::total_disk_size = DeviceInfo::GetAllDiskSize();
    hasInitSdkDeviceInfo = true;
}

std::string EventTracingManager::GetMemoryState() { return DeviceInfo::GetMemoryState(); }

namespace {

std::string ScriptText(const char* function) {
    if (!DependencyInjection::LuaFuncStr) return {};
    try {
        return DependencyInjection::LuaFuncStr("L_Store.loginData", function);
    } catch (const std::exception& e) {
        HookWarning(function, e);
        return {};
    }
}

}  // namespace

std::string EventTracingManager::GetGameLanguage() { return ScriptText("staticGetLanguageId"); }
std::string EventTracingManager::GetAccountInfo() { return ScriptText("staticGetSdkAccount"); }
std::string EventTracingManager::GetDeviceId() { return DeviceIdObject(); }

const std::string& EventTracingManager::DeviceIdObject() {
    const bool sdk = IsSdkBuild();
    std::string source = sdk ? SDKManager::GetDeviceIDGroup() : Engine::SystemInfo::DeviceUniqueIdentifier();
    if (m_DeviceIdChecks && sdk == m_DeviceIdFromSdk && source == m_DeviceIdChecked) return m_DeviceIdObject;
    if (!sdk) {
        m_DeviceIdObject = "{\"udid\":";
        Engine::JsonWriter::AppendQuoted(m_DeviceIdObject, source);
        m_DeviceIdObject += '}';
    } else if (source.empty()) {
        m_DeviceIdObject = "{}";
    } else {
        const std::size_t first = source.find_first_not_of(" \t\r\n");
        if (first != std::string::npos && source[first] == '{' && nlohmann::json::accept(source)) {
            m_DeviceIdObject = source;
        } else {
            Debug::LogWarning("EventTracingManager: the SDK's device-id group is not a JSON object; sent as {}");
            m_DeviceIdObject = "{}";
        }
    }
    m_DeviceIdChecked = std::move(source);
    m_DeviceIdFromSdk = sdk;
    m_DeviceIdChecks = true;
    return m_DeviceIdObject;
}

std::string EventTracingManager::GetSafeStr(const std::optional<std::string>& str) {
    return str ? GetSafeStr(*str) : std::string();
}

std::string EventTracingManager::GetSafeStr(const std::string& str) {
    std::string out;
    out.reserve(str.size());
    for (const char c : str)
        if (c != '"' && c != '\n') out += c;
    return out;
}

// ---- posting ----

void EventTracingManager::SetPost(PostFunction post) { PostOverride() = std::move(post); }

void EventTracingManager::Post(const std::string& url, const std::string& body, TextCallback onFailure) {
    if (const PostFunction& post = PostOverride()) {
        post(url, body, nullptr, std::move(onFailure));
        return;
    }
    Modules::Update::HttpManager::PostJson(url, body, nullptr, std::move(onFailure));
}

void EventTracingManager::SendRequest(const std::string& url, const std::string& json, const std::string& eventId,
                                      bool isSuppertResend) {
    TextCallback onFailure;
    if (isSuppertResend) {
        const std::weak_ptr<EventTracingManager> self = p_instance.get() == this ? p_instance : nullptr;
        onFailure = [self, eventId](const std::string& failure) {
            // The error report is posted without the flag: its own failure ends here.
            if (const std::shared_ptr<EventTracingManager> m = self.lock())
                m->UploadErrorNow("客户端打点上报失败", "[" + eventId + "] " + failure);
        };
    }
    Post(url, json, std::move(onFailure));
}

}  // namespace Travok::Manager
