/*
 * Carries the version check from reading the local resource version to beginning one of two next
 * steps, or to a dialog that stops the launch. OnBegin starts the local read, whose completion
 * collects the addresses and sends the requests, and each request comes back through OnReply or
 * OnFailure with its slot and attempt number. Those two and CountFailure share m_attempt,
 * versionControlUrlCount and isRequestSuccess, which decide whether a completion still matters. A
 * document that parses gives one entry, and OnCheckVersionSuccess turns its verdict into
 * data-store keys, which must be written before the next step begins.
 */
#include "launcher/steps/VyrCustomCheckAppVersion.h"

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/player/WallClock.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DebugAgent.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/HttpManager.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateFailure.h"
#include "launcher/steps/VersionDecision.h"
#include "log/Debug.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"

ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::VyrCustomCheckAppVersion,
                     "Travok.Gameplay.Modules.Update.VyrCustomCheckAppVersion", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase>();

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = ::Travok::Managers::ResourceManagerV2::Runtime;
using Manager::E_TRACING_ID;
using Manager::LauncherTracing;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using ::Travok::Managers::ResourceManagement::AppConfig;

// Callers get a reference and need no null check of their own; a chain without its component ends
// in this exception.
Rt::ResourceUpdate::ResourceUpdateComponent& Chain() {
    auto chain = Rt::ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    return *chain;
}

// 100-nanosecond intervals since 1601-01-01 UTC.
std::string FileTimeUtcNow() {
    // The span from 1601 to the Unix epoch is 11644473600 seconds, here in 100-nanosecond units.
    // One millisecond is 10000 such units, hence the factor below.
    constexpr int64_t kEpochDifference = 116444736000000000LL;
    const int64_t ms = Engine::WallClock::UtcNowUnixMilliseconds();
    return std::to_string(kEpochDifference + ms * 10000);
}

// Gives only the part below a full second: a reply after 2345 ms yields 345. The clock is a steady
// one, so a change of the system time does not disturb the difference.
int64_t MillisecondsPart(VyrCustomCheckAppVersion::Clock::time_point since) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(VyrCustomCheckAppVersion::Clock::now() - since);
    return ms.count() % 1000;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Ends the check without a next step: callers return straight after it, and the button quits. The
// callback captures nothing, so it does not depend on the step still existing.
void QuitTip(const std::string& content) {
    Common::CommonDialogHelper::ShowOneBtnTips(VyrHotUpdateLangConfig::GetLang("hotupdate_tip"), content,
                                               [] { UpdateFailure::Quit(); });
}

// Opens the store address only through the checked opener; the step quits either way.
void OpenForceUpdateUrl(const std::string& url) {
    if (!Common::CommonDialogHelper::OpenAllowedUrl(url))
        Debug::LogWarning("【HOTUPDATE】 forceUpdateUrl refused: " + url);
}

}  // namespace

// The setting lives in a function-local static, created on first use, so it can be assigned
// through the returned reference from another static initialiser. It starts empty, and OnBegin
// tests it before calling it.
std::function<std::string()>& VyrCustomCheckAppVersion::DeviceIdSource() {
    static std::function<std::string()> source;
    return source;
}
std::string& VyrCustomCheckAppVersion::DevCdnAddress() {
    static std::string address;
    return address;
}
std::string& VyrCustomCheckAppVersion::DefaultOpGameId() {
    static std::string id = "123";
    return id;
}
std::string& VyrCustomCheckAppVersion::DefaultOpId() {
    static std::string id = "456";
    return id;
}

void VyrCustomCheckAppVersion::OnBegin() {
    // Without a device id source the session id simply starts with "-". It has to be complete
    // before the first trace, because nearly every trace of this step carries it.
    const std::string device = DeviceIdSource() ? DeviceIdSource()() : std::string();
    sessionId = device + "-" + FileTimeUtcNow();
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_RUN_UPDATE, sessionId);
    m_platform = GetPlatformPath();
    auto resource = Rt::ResourceV2Entry::Resource();
    // A missing resource manager does not stop the check: it goes on as if the read had failed,
    // with the local resource version left as it was.
    if (!resource || !resource->ResourceManager()) {
        OnReadLocalInternalResourceVersion(false);
        return;
    }
    // The read may finish after the step is gone. The weak reference lets the callback do nothing
    // then, where a captured this would dangle.
    Engine::WeakRef<VyrCustomCheckAppVersion> self(GetComponent<VyrCustomCheckAppVersion>());
    resource->ResourceManager()->ReadLocalInternalResourceVersion([self](bool status) {
        if (auto step = self.Lock()) step->OnReadLocalInternalResourceVersion(status);
    });
}

// A failed read keeps the value already held, which is "0" on a first run, and the version check
// still takes place.
void VyrCustomCheckAppVersion::OnReadLocalInternalResourceVersion(bool status) {
    if (status) m_localResVersion = ::Travok::Modules::Update::GameHelper::GetResVersion();
    // Looked up once and kept for later runs. A scene without the canvas or the component leaves
    // it empty and the check goes on without it.
    if (!updateComponent) {
        if (auto root = Engine::SceneObject::Find("RootCanvas")) {
            updateComponent = root->GetComponentInChildren<UpdateComponent>();
            if (updateComponent) updateComponent->OnUpdateVersion();
        }
    }
    primaryVersionControlUrl = AppConfig::VersionControlUrl();
    secondaryVersionControlUrl1 = AppConfig::SecondaryVersionControlUrl1();
    secondaryVersionControlUrl2 = AppConfig::SecondaryVersionControlUrl2();
    // A debug address replaces all three configured ones. Were the secondary addresses kept, one
    // of them could answer first and its document would win over the override.
    const std::string overrideUrl = ::Travok::Gameplay::Managers::DebugAgent::GetInstance()->GetVersionControlUrl();
    if (!overrideUrl.empty()) {
        primaryVersionControlUrl = overrideUrl;
        secondaryVersionControlUrl1.clear();
        secondaryVersionControlUrl2.clear();
    }
    // The primary address is required even when a secondary one is configured, so slot 0 is in use
    // in each attempt started from here.
    if (primaryVersionControlUrl.empty()) {
        UpdateFailure::VersionException("hotupdate_versioncontrol_noexist", {}, {}, "缺少versionControlUrl配置");
        return;
    }
    RequestVersionControlUrlV2();
}

// Opens a new attempt. The number goes up before anything is sent, so that completions of earlier
// requests no longer match it. The timeout is not reset, which lets an attempt after a failed one
// wait longer.
void VyrCustomCheckAppVersion::RequestVersionControlUrlV2() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT, sessionId);
    ++m_attempt;
    isRequestSuccess = false;
    m_unreadable = false;
    // Counted before sending: a request that fails inside the call must not end the attempt early.
    versionControlUrlCount =
        1 + (secondaryVersionControlUrl1.empty() ? 0 : 1) + (secondaryVersionControlUrl2.empty() ? 0 : 1);
    // A slot keeps its index even when another is empty: with no second address the count is 2 and
    // the requests use slots 0 and 2, so the tracing ids and start times still belong to the right
    // address.
    const std::string urls[3] = {primaryVersionControlUrl, secondaryVersionControlUrl1, secondaryVersionControlUrl2};
    for (int i = 0; i < 3; ++i)
        if (!urls[i].empty()) Send(i, urls[i]);
}

void VyrCustomCheckAppVersion::Send(int which, const std::string& url) {
    static constexpr E_TRACING_ID kSent[3] = {E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_1,
                                              E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_2,
                                              E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_3};
    Rt::Log::Info("【HOTUPDATE】RequestVersionControlUrl: {0}, timeout: {1}", url, requestVersionControlUrlTimeOut);
    LauncherTracing::Trace(kSent[which], sessionId);
    // Stamped before the request goes out, because OnReply reads it and a completion may arrive
    // inside the call.
    requestTime[which] = Clock::now();
    Engine::WeakRef<VyrCustomCheckAppVersion> self(GetComponent<VyrCustomCheckAppVersion>());
    // Copied by value into the callbacks. Reading m_attempt when the reply arrives would compare
    // the number with itself, and an old reply would pass as current.
    const int attempt = m_attempt;
    ::Travok::Modules::Update::HttpManager::GetBinaryStrUseClient(
        url,
        [self, which, attempt](const std::string& json) {
            if (auto step = self.Lock()) step->OnReply(which, attempt, json);
        },
        [self, which, attempt](const std::string& failedUrl, const std::string& error) {
            if (auto step = self.Lock()) step->OnFailure(which, attempt, failedUrl, error);
        },
        requestVersionControlUrlTimeOut);
}

// Each reply is traced first, even one that is then dropped. Only a reply of the current attempt,
// with no document accepted yet and requests still counted, gets as far as the parser.
void VyrCustomCheckAppVersion::OnReply(int which, int attempt, const std::string& json) {
    static constexpr E_TRACING_ID kReply[3] = {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_1,
                                               E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_2,
                                               E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_3};
    LauncherTracing::Trace(kReply[which], sessionId + "-" + std::to_string(MillisecondsPart(requestTime[which])));
    if (isRequestSuccess && attempt == m_attempt) return;  // a later reply loses
    // What remains here is a reply of an earlier attempt, or one that arrives when nothing is left
    // to count. It is traced with the current state and changes nothing.
    if (attempt != m_attempt || versionControlUrlCount == 0) {
        LauncherTracing::Trace(
            E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_SP,
            Engine::Format("{0}-{1}-{2}", sessionId, TrueFalse(isRequestSuccess), versionControlUrlCount));
        return;
    }
    // The time runs from the request of slot 0, whichever address answered; the last number names
    // that address, counted from 1.
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS,
                           Engine::Format("{0}-{1}-{2}", sessionId, MillisecondsPart(requestTime[0]), which + 1));
    // Handlers are tried in order, so the null case gets its own reason text ahead of the general
    // one. After either, isRequestSuccess is still false and another address can supply the
    // document.
    VersionControlDocument doc;
    try {
        doc = VersionControlDocument::Parse(json);
    } catch (const Engine::NullReferenceException&) {
        OnParseVersionError(json, "VersionInfo is null!");
        return;
    } catch (const Engine::Exception&) {
        OnParseVersionError(json, "VersionInfo Deserialize Exception!");
        return;
    }
    // Set only once the text has parsed. From here on other replies of this attempt are dropped
    // and CountFailure ignores their failures, so no second verdict or retry dialog can follow.
    isRequestSuccess = true;
    Launcher::ResourceUpdateHelper::VersionAndMaintenanceJson = json;

    Rt::Log::Info("【HOTUPDATE】OnCheckVersionSuccess: {0}", json);
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_PARSE_SUCC, sessionId);
    std::string opId = ::Travok::Gameplay::Managers::DebugAgent::GetInstance()->GetOpId();
    std::string opGameId = ::Travok::Gameplay::Managers::DebugAgent::GetInstance()->GetOpGameId();
    // The debug ids count only as a pair: if one of them is empty, both are replaced.
    if (opId.empty() || opGameId.empty()) {
        const std::string& channel = AppConfig::Channel();
        // Tested ahead of the SDK, so an SDK build on one of these two channels still uses the
        // fixed pair.
        if (channel == "Dev" || channel == "HotUpdate") {
            opId = "456";
            opGameId = "123";
        } else if (AppConfig::IsSDK()) {
            opGameId = Managers::LauncherSdk::Get().GetOpGameId();
            opId = Managers::LauncherSdk::Get().GetOpId();
            Rt::Log::Info("OpGameId:" + opGameId + " OpId:" + opId);
        } else {
            opGameId = DefaultOpGameId();
            opId = DefaultOpId();
        }
    }
    // Game id first, then operator id: "123" and "456" give "123-456".
    const std::string key = opGameId + "-" + opId;
    auto found = doc.clientVersionMap.find(key);
    // The document was already accepted, so the other addresses are not consulted for the absent
    // entry; the step reports the key and quits.
    if (found == doc.clientVersionMap.end()) {
        LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_NO_CHANNEL, sessionId);
        UpdateFailure::UploadError("{error = 版控数据不含有渠道数据, msg = " + key + "}");
        QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_versioninfo_failure"));
        return;
    }
    // The entry is copied out because doc ends with this call, while the force-update dialog reads
    // updateResult.
    updateResult = found->second;
    OnCheckVersionSuccess(&updateResult);
}

// Calls Decide once and acts on its verdict. AppForceUpdateTip reads updateResult and not this
// pointer, which is why OnReply stores the entry there first.
void VyrCustomCheckAppVersion::OnCheckVersionSuccess(const UpdateResult* entry) {
    VersionDecisionInput in;
    in.entry = entry;
    in.localAppVersion = ::Travok::Managers::ResourceManagerV2::Framework::Version::GameVersion();
    in.localResVersion = m_localResVersion;
    in.buildVersion = AppConfig::Version();
    in.channel = AppConfig::Channel();
    in.platform = m_platform.empty() ? GetPlatformPath() : m_platform;
    in.devCdnAddress = DevCdnAddress();
    const VersionDecisionResult r = VersionDecision::Decide(in);
    // Has to come before the entry is dereferenced: a null entry yields NoEntry, and the call then
    // ends without a dialog or a next step.
    if (r.verdict == VersionVerdict::NoEntry) return;
    const UpdateResult& e = *entry;
    updateResult.cdnAddressList = r.cdnAddressList;
    Common::CommonDialogHelper::SetCustomServiceUrl(e.customServiceUrl);
    Launcher::ResourceUpdateHelper::CustomServiceUrl = e.customServiceUrl;
    Rt::Log::Info("【HOTUPDATE】 appVersion: local: " + in.localAppVersion + ", remote: " + e.clientVersion);

    // The cases listed here end the check before anything is written to the data store. Pass,
    // NotPass and NoCdnAddress fall through to the writes they share.
    switch (r.verdict) {
        // One of the two texts is not a version, such as local "1.2" or remote "1.2.100", so the
        // texts are reported and not their numbers.
        case VersionVerdict::WrongAppVersion:
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_WRONG_APP_VERSION, sessionId);
            UpdateFailure::UploadError("{error = 版控数据版本号错误, local = " + in.localAppVersion +
                                       ", remote = " + e.clientVersion + "}");
            QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_version_noexist", in.localAppVersion, e.clientVersion));
            return;
        case VersionVerdict::ForceUpdate:
            AppForceUpdateTip();
            return;
        case VersionVerdict::VersionNotAdmitted:
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_VERSION_NOT_EXISTS, sessionId);
            UpdateFailure::UploadError(
                "{error = 版控数据本地版本不在版控内, local = " + std::to_string(r.localAppNumber) +
                ", remote = " + std::to_string(r.remoteAppNumber) + "}");
            QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_version_noexist", r.localAppNumber, r.remoteAppNumber));
            return;
        case VersionVerdict::UnreadableResourceVersion:
            // The document was taken, so the attempt is over: the unreadable-document end at once.
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_PARSE_ERROR,
                                   sessionId + "-Resource version is not a number!-" + e.resLatestVersion);
            UpdateFailure::UploadError("{error = 版控数据解析错误, msg = " + e.resLatestVersion + "}");
            QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_versioninfo_failure"));
            return;
        default:
            break;
    }

    // The flag is only ever raised here, and the review server path changes only when the entry
    // names one.
    if (r.review) {
        if (!e.testServerListAddress.empty()) AppConfig::SetReviewServerPath(e.testServerListAddress);
        ::Travok::Modules::Update::GameHelper::isReviewVersion = true;
    }
    // Fetched after the ending verdicts, so those can show their dialogs even when no update
    // component is registered.
    auto& chain = Chain();
    UpdateData::WriteLong(chain, UpdateDataKeys::WifiLimitDownloadSize, e.wifiLimitDownloadSize);
    UpdateData::WriteLong(chain, UpdateDataKeys::CarrierLimitDownloadSize, e.carrierLimitDownloadSize);
    UpdateData::WriteBool(chain, UpdateDataKeys::ShowTipWhenWifiToCarrier, e.showTipWhenWifiToCarrier);
    Rt::Log::Info("【HOTUPDATE】 resVersion: local: {0}, remote: {1}", r.localResNumber, r.remoteResNumber);
    UpdateData::WriteString(chain, UpdateDataKeys::RemoteResourceVersion, e.resLatestVersion);
    for (std::size_t i = 0; i < r.cdnPaths.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        UpdateData::WriteString(chain, UpdateDataKeys::CdnAddress(index), r.cdnPaths[i]);
        if (m_updatePrefixUrl.empty()) {
            UpdateData::WriteInt(chain, UpdateDataKeys::CdnAddressIndex, index);
            m_updatePrefixUrl = r.cdnPaths[i];
            if (auto resource = Rt::ResourceV2Entry::Resource()) resource->SetUpdatePrefixUri(m_updatePrefixUrl);
        }
    }
    if (r.verdict == VersionVerdict::NoCdnAddress) {
        UpdateFailure::NoCdnAddress();
        return;
    }
    if (r.verdict == VersionVerdict::Pass) {
        // Replaces the remote version written above, since nothing is to be fetched. A review
        // entry with remote "200" and local "105" passes and leaves "105" under this key.
        UpdateData::WriteString(chain, UpdateDataKeys::RemoteResourceVersion, m_localResVersion);
        if (nextStepPass) nextStepPass->Begin();
        return;
    }
    // The list's lengths and hash codes go in before Begin, since a step that reads them as it
    // starts would miss later writes. Pass skips them because it fetches no list.
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListLength, e.VersionListLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListHashCode, e.VersionListHashCode);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipLength, e.VersionListZipLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipHashCode, e.VersionListZipHashCode);
    if (nextStepNotPass) nextStepNotPass->Begin();
}

// The failure is traced and uploaded for any attempt, but only one of the current attempt reaches
// the count.
void VyrCustomCheckAppVersion::OnFailure(int which, int attempt, const std::string& url, const std::string& error) {
    static constexpr E_TRACING_ID kError[3] = {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_1,
                                               E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_2,
                                               E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_3};
    LauncherTracing::Trace(kError[which],
                           Engine::Format("{0}-{1}-{2}-{3}-{4}", sessionId, requestVersionControlUrlTimeOut,
                                          TrueFalse(isRequestSuccess), versionControlUrlCount, error));
    Debug::LogWarning(
        LogSystem::LogModule::EventTrace(),
        Engine::Format("【HOTUPDATE】OnCheckVersionFailure{0}: error = {1}, url = {2}", which + 1, error, url));
    UpdateFailure::UploadError("{error = " + error + ", msg = hotupdate_versioncontrol_failure, url = " + url + "}");
    if (attempt != m_attempt) return;  // an earlier attempt's request changes nothing now
    CountFailure(error);
}

// Takes one request off the attempt and acts only when the last is gone: with three addresses the
// count goes 3, 2, 1, 0, and only the step to 0 opens a dialog. After an accepted document it does
// nothing, so a slow address that fails later cannot undo the success.
void VyrCustomCheckAppVersion::CountFailure(const std::string& error) {
    if (isRequestSuccess || versionControlUrlCount <= 0) return;
    --versionControlUrlCount;
    Debug::LogWarning(LogSystem::LogModule::EventTrace(),
                      Engine::Format("OnCheckVersionFailureV2: count = {0}", versionControlUrlCount));
    if (versionControlUrlCount > 0) return;
    if (m_unreadable) {
        // Every address answered or failed, and one answer did not read: nothing to retry into.
        QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_versioninfo_failure"));
        return;
    }
    // Three seconds more for each attempt that fails this way: 3, then 6, then 9. The value stays
    // in the step, so the next attempt sends its requests with it.
    requestVersionControlUrlTimeOut += 3;
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR, sessionId + "-" + error);
    UpdateFailure::VersionException(
        "hotupdate_versioncontrol_failure", [] { LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_RETRY); },
        [] { LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_RETURN); }, error);
}

void VyrCustomCheckAppVersion::OnParseVersionError(const std::string& json, const std::string& reason) {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_HTTP_PARSE_ERROR, sessionId + "-" + reason + "-" + json);
    UpdateFailure::UploadError("{error = 版控数据解析错误, msg = " + json + "}");
    // Must be set before CountFailure, which reads it when the count reaches 0. With two
    // addresses, an unreadable first reply lowers the count to 1 and shows nothing; if the second
    // then fails, the quit dialog opens, and if it reads, its document is used.
    m_unreadable = true;
    if (versionControlUrlCount > 0) {
        CountFailure(reason);
        return;
    }
    QuitTip(VyrHotUpdateLangConfig::GetLang("hotupdate_versioninfo_failure"));
}

// Both buttons quit, so no next step begins after this verdict; the first one also tries to open
// the store address.
void VyrCustomCheckAppVersion::AppForceUpdateTip() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_ALERT_FOUND_NEWVERSION, sessionId);
    // Copied for the button callback, which may run after this call has returned and then needs
    // neither the step nor its entry.
    const std::string url = updateResult.forceUpdateUrl;
    Common::CommonDialogHelper::ShowTwoBtnTips(
        VyrHotUpdateLangConfig::GetLang("hotupdate_tip"),
        VyrHotUpdateLangConfig::GetLang("hotupdate_appversion_new", updateResult.clientVersion),
        [url] {
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_UPDATE_NEWVERSION);
            // The chain is told that it has failed before the address is opened, and quitting
            // comes last so that both calls before it still run.
            Chain().OnResourceFailedFinish();
            OpenForceUpdateUrl(url);
            UpdateFailure::Quit();
        },
        [] {
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_NOUPDATE_NEWVERSION);
            UpdateFailure::Quit();
        },
        false);
}

// A cloned step must lead to the steps of its own copy; without the remap it would begin those of
// the original. Another step reference added to the class needs a line here as well as in
// VisitFields.
void VyrCustomCheckAppVersion::RemapReferences(const Engine::CloneContext& context) {
    Step::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
    nextStepNotPass = context.Remap(nextStepNotPass);
}

}  // namespace Travok::Gameplay::Modules::Update
