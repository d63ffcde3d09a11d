#pragma once
// EventTracingManager: the tracing singleton. It reports every traced start-up, update, login and payment step
// to the publisher's report service, and sends the role-extra, role-behaviour, error, quality, download and
// ping reports; it also switches the frame-rate sampler and is its door for the game code.
//
//   tracing        Start, Trace, ClientReport (loading-step report), LastEventId, RecommendDeviceGrade
//   values         InitSdkDeviceInfo, GetMemoryState, GetGameLanguage, GetAccountInfo, GetDeviceId, GetSafeStr
//   posting        SendRequest; SetPost replaces the HTTP post (benchmarks)
//   role reports   ClientRoleExtra, ClientRoleBehavior, ClientReportError/DnsError, UploadError, quality, download
//   loading, ping  ClientReportLoading, SetNeedLoadingReport, PingReport, GetDeviceInfoByKey
//   sampling       SwitchCollectionClientPerformanceActive, Start/StopCollectClientPerformance, the two results
//
// Every body is valid JSON: values are escaped as they are written (ReportJson). Main thread: calls of the
// launcher's seam made on another thread are posted to it. A failing hook of the game code (device agent, script
// function, quality getter, crash hook) costs its field or call and one warning; Trace never throws.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/player/WallClock.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/Singleton.h"
#include "launcher/support/TracingId.h"
#include "platform/tracing/ReportJson.h"

namespace Travok::Manager {

class EventTracingManager : public Framework::Core::Singleton<EventTracingManager>, public IEventTracing {
public:
    using TextCallback = std::function<void(const std::string&)>;
    // url, body, success, failure ("responseCode:{0} errorMsg:{1}").
    using PostFunction = std::function<void(const std::string&, const std::string&, TextCallback, TextCallback)>;

    static constexpr const char* _clientReportVersion = "20241014";

    EventTracingManager();

    // ---- tracing ----
    void Start();
    void Trace(E_TRACING_ID eventId, const std::string& extra) override;
    void ClientReport(const std::string& eventId, const std::string& loadingStep, const std::string& isKeyLoadingStep,
                      const std::string& loadingDesc, const std::string& extra);
    // The row of the client report configuration (taken, so a second call sends nothing).
    void ClientReport(int32_t eventId);
    const std::string& LastEventId() const noexcept { return m_LastEventId; }
    void SetLastEventId(std::string id) { m_LastEventId = std::move(id); }
    // The agent's recommended grade, asked until it answers other than -1; -1 without an agent.
    int32_t RecommendDeviceGrade();

    // ---- values the reports read ----
    void InitSdkDeviceInfo();
    bool HasInitSdkDeviceInfo() const noexcept { return hasInitSdkDeviceInfo; }
    std::string GetMemoryState();
    std::string GetGameLanguage();
    std::string GetAccountInfo();
    // A JSON object text: the SDK's device-id group in an SDK build, else {"udid":"..."}; "{}" when empty or when
    // the SDK's text is not an object (one warning).
    std::string GetDeviceId();
    // Without double quotes and line feeds (carriage returns stay); none gives the empty text.
    static std::string GetSafeStr(const std::optional<std::string>& str);
    static std::string GetSafeStr(const std::string& str);

    // ---- posting ----
    // A failed post with isSuppertResend sends one error report; nothing is posted again.
    void SendRequest(const std::string& url, const std::string& json, const std::string& eventId,
                     bool isSuppertResend);
    // Replaces HttpManager::PostJson; none restores it.
    static void SetPost(PostFunction post);

    // ---- role reports ----
    // json must be one JSON object; anything else is an error line and nothing is sent.
    void ClientRoleExtra(const std::string& json, bool isApm);
    void ClientRoleBehavior(const std::string& json);
    void ClientReportError(const std::string& desc, const std::string& errorCode, const std::string& errorMsg,
                           const std::string& args);
    void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) override;
    void UploadError(const std::string& name, const std::string& args) override;
    void ClientReportQuality(const std::string& avgFps, const std::string& behavior, const std::string& quality);
    void ClientReportDownloadStart(const std::string& resourceName);
    void ClientReportDownloadSuccess(const std::string& resourceName);
    void ClientReportDownloadFailed(const std::string& resourceName);
    void ClientReportDownloadLoading(const std::string& actionName);
    // Each tenth once, rising.
    void ClientReportDownloadWhilePlaying(float progress);

    // ---- loading tasks and ping ----
    void ClientReportLoading(const std::string& taskName);
    void SetNeedLoadingReport(bool needReport) noexcept { needReportLoading = needReport; }
    // pingInfo: a JSON object; a text that is not one, or that lacks a required key, raises and sends nothing.
    void PingReport(const std::string& pingInfo);
    // The text form of data[key]; empty when there is no such key.
    static std::string GetDeviceInfoByKey(const nlohmann::json& data, const std::string& key);

    // ---- sampling (a PerformanceHitPointManager must exist, else InvalidOperationException) ----
    void SwitchCollectionClientPerformanceActive(bool active);
    bool CollectionClientPerformanceActive() const noexcept { return collectionClientPerformanceActive; }
    // -1 while sampling is off.
    int32_t StartCollectClientPerformance(bool isSelfDestory, float sampleTimeInterval, const std::string& sceneName,
                                          const std::string& sceneArg, const std::string& loadingTime);
    void StopCollectClientPerformance(int32_t id);
    float GetOverFrame18Percent();
    float GetAverageFps();

    // ---- addresses fixed at construction ----
    const std::string& ClientReportUrl() const noexcept { return _clientReportUrl; }
    const std::string& RoleServerUrl() const noexcept { return _roleServerUrl; }
    const std::string& RoleBehaviorUrl() const noexcept { return _roleBehaviorUrl; }
    const std::string& LogServerUrl() const noexcept { return _logServerUrl; }

    // The writer pool of every report (the sampler's record too).
    ReportJsonPool& Pool() noexcept { return m_Pool; }

private:
    void ClientReportNow(const std::string& eventId, const std::string& loadingStep,
                         const std::string& isKeyLoadingStep, const std::string& loadingDesc,
                         const std::string& extra);
    void UploadErrorNow(const std::string& name, const std::string& args);
    void ClientReportErrorNow(const std::string& desc, const std::string& errorCode, const std::string& errorMsg,
                              const std::string& args);
    void WriteRoleEnvelope(ReportJson& json, bool isApm);
    void WriteBehaviorEnvelope(ReportJson& json);
    void WriteStepSdkEntries(ReportJson& json);
    void WriteClock(ReportJson& json);
    void WriteSecondsSinceStart(ReportJson& json, std::string_view key);
    // Appends the caller's object after the envelope; false (an error line) when it is not one object.
    bool SpliceCaller(ReportJson& json, std::string_view caller, const char* report);
    void Post(const std::string& url, const std::string& body, TextCallback onFailure);
    void PostRoleRecord(ReportJson& record);
    // One "加载日志" record: the name, and the stage text unless it is null.
    void PostLoadingLog(const std::string& name, const char* stage);
    const std::string& DeviceIdObject();

    std::map<std::string, E_TRACING_ID> _loadingConfig;
    std::string _clientReportUrl, _roleServerUrl, _roleBehaviorUrl, _logServerUrl;
    Engine::WallClock::TimePoint _gameStartTime{};
    Engine::WallClock::TimePoint m_StartUtc{};
    std::string _gameStartTimestamp;
    std::string _deviceId;
    bool hasInitSdkDeviceInfo = false;
    int32_t recommendDeviceGrade = -1;
    std::string m_LastEventId;
    bool collectionClientPerformanceActive = false;
    int32_t downloadWhilePlayingProgress = -1;
    bool needReportLoading = true;

    ReportJsonPool m_Pool;
    // The last device-id text checked, and whether it was an object.
    std::string m_DeviceIdChecked, m_DeviceIdObject;
    bool m_DeviceIdChecks = false;
    bool m_DeviceIdFromSdk = false;
};

// Makes the tracing singleton the launcher's tracing seam; the player calls it before the boot. With `alsoTo`, every
// seam call reaches that tracer too (after the reports), so a player's own timeline keeps its lines.
void InstallTracing(std::shared_ptr<IEventTracing> alsoTo = nullptr);

}  // namespace Travok::Manager
