// VyrCustomCheckAppVersion's per-address version-information document: a second way to learn the resource
// version and the version list, offered to callers; the chain itself uses the version-control document.
#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/player/WallClock.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/JsonUtility.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/HttpManager.h"
#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateFailure.h"
#include "launcher/update/UpdateSteps.h"
#include "launcher/steps/VyrCustomCheckAppVersion.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Rt::ResourceUpdate::VersionInfo;

// The document's record, member names as the server writes them.
struct VersionInfoSeriazable {
    // The plain members have initialisers, so one that the reader does not set is false or 0 and
    // not indeterminate.
    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int32_t InternalGameVersion = 0;
    std::string InternalResourceVersion;
    std::string UpdatePrefixUri;
    int32_t VersionListLength = 0;
    int32_t VersionListHashCode = 0;
    int32_t VersionListZipLength = 0;
    int32_t VersionListZipHashCode = 0;

    // The quoted names are the keys looked up in the document, so they must keep the server's
    // spelling even if a member is renamed. A new member needs a line here and another in
    // ParseAppVersionInfo.
    template <class V>
    void VisitFields(V& v) {
        v.Field("ForceUpdateGame", ForceUpdateGame);
        v.Field("LatestGameVersion", LatestGameVersion);
        v.Field("InternalGameVersion", InternalGameVersion);
        v.Field("InternalResourceVersion", InternalResourceVersion);
        v.Field("UpdatePrefixUri", UpdatePrefixUri);
        v.Field("VersionListLength", VersionListLength);
        v.Field("VersionListHashCode", VersionListHashCode);
        v.Field("VersionListZipLength", VersionListZipLength);
        v.Field("VersionListZipHashCode", VersionListZipHashCode);
    }
};

// 100-nanosecond intervals since 0001-01-01 (UTC), the usual cache-busting stamp of these addresses.
int64_t UtcTicks() {
    // The span from year 1 to the Unix epoch is 62135596800 seconds, here in 100-nanosecond units;
    // each millisecond adds 10000 of them.
    constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
    return kUnixEpochTicks + Engine::WallClock::UtcNowUnixMilliseconds() * 10000LL;
}

Rt::ResourceUpdate::ResourceUpdateComponent& Chain() {
    auto chain = Rt::ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    return *chain;
}

}  // namespace

// Needs the first content address in the data store, which OnCheckVersionSuccess writes, so a call
// before that ends in the missing-address failure. The result arrives through the two callbacks.
void VyrCustomCheckAppVersion::LoadRemoteVersion(const std::string& internalResourceVersion) {
    const std::optional<std::string> first = UpdateFailure::CdnAddress(0);
    if (!first) {
        UpdateFailure::NoCdnAddress();
        return;
    }
    // "CdnAddress0" already holds the first address with the channel and platform folders.
    m_updatePrefixUrl = *first;
    const std::string address =
        m_updatePrefixUrl + Engine::Format("versionInfo_{0}.json?t={1}", internalResourceVersion, UtcTicks());
    Rt::Log::Info("GetVersionUrl: " + address);
    // The step may be gone when the request completes; Lock then yields nothing and the completion
    // is dropped.
    Engine::WeakRef<VyrCustomCheckAppVersion> self(GetComponent<VyrCustomCheckAppVersion>());
    ::Travok::Modules::Update::HttpManager::Get(
        address,
        [self](const std::string& json) {
            if (auto step = self.Lock()) step->OnGetVersionInfoSuccess(json);
        },
        [self](const std::string& error) {
            if (auto step = self.Lock()) step->OnGetVersionInfoFailure(error);
        },
        10);
}

// Only one address is asked here, so nothing is counted: the first failure is reported at once.
void VyrCustomCheckAppVersion::OnGetVersionInfoFailure(const std::string& error) {
    UpdateFailure::VersionException("hotupdate_versioninfo_failure", {}, {}, error);
}

// The text is read into the local record and copied over only when that succeeded, so a caller
// gets a filled VersionInfo or null, never a partly read one. Exceptions from the reader stop
// here.
std::shared_ptr<VersionInfo> VyrCustomCheckAppVersion::ParseAppVersionInfo(const std::string& json) {
    VersionInfoSeriazable record;
    try {
        record = Engine::JsonUtility::FromJson<VersionInfoSeriazable>(json);
    } catch (const std::exception&) {
        return nullptr;
    }
    auto info = std::make_shared<VersionInfo>();
    info->ForceUpdateGame = record.ForceUpdateGame;
    info->LatestGameVersion = record.LatestGameVersion;
    info->InternalGameVersion = record.InternalGameVersion;
    info->InternalResourceVersion = record.InternalResourceVersion;
    info->UpdatePrefixUri = record.UpdatePrefixUri;
    info->VersionListLength = record.VersionListLength;
    info->VersionListHashCode = record.VersionListHashCode;
    info->VersionListZipLength = record.VersionListZipLength;
    info->VersionListZipHashCode = record.VersionListZipHashCode;
    return info;
}

// A null result is the only sign of an unreadable document. It is reported together with the text,
// and neither next step begins.
void VyrCustomCheckAppVersion::OnGetVersionInfoSuccess(const std::string& json) {
    std::shared_ptr<VersionInfo> info = ParseAppVersionInfo(json);
    if (!info) {
        Rt::Log::Error("Parse VersionInfo failure.");
        UpdateFailure::VersionException("hotupdate_versioninfo_parse_error", {}, {}, "版本解析异常：" + json);
        return;
    }
    Rt::Log::Info("本地版本号: " + ::Travok::Modules::Update::GameHelper::GetAppVersion() + "." + m_localResVersion);
    Rt::Log::Info("远程版本号: " + info->LatestGameVersion + "." + info->InternalResourceVersion);
    // A document that names no prefix takes the address it was fetched under, which
    // LoadRemoteVersion stored; one that names its own keeps it.
    if (info->UpdatePrefixUri.empty()) info->UpdatePrefixUri = m_updatePrefixUrl;
    UpdateResource(*info);
}

// Decides by comparing version lists through the resource component, not through VersionDecision,
// and then begins the same two next steps as the version-control path.
void VyrCustomCheckAppVersion::UpdateResource(const VersionInfo& info) {
    auto& chain = Chain();
    // Written before the comparison, so both outcomes leave the document's version under this key.
    // OnCheckVersionSuccess differs here: on a pass it puts the local version back.
    UpdateData::WriteString(chain, UpdateDataKeys::RemoteResourceVersion, info.InternalResourceVersion);
    auto resource = Rt::ResourceV2Entry::Resource();
    if (!resource) throw Engine::InvalidOperationException("No resource component is registered.");
    // Only NeedUpdate leads on to fetching the list; any other result counts as a pass.
    if (resource->CheckVersionList(info.InternalResourceVersion, std::nullopt) !=
        Managers::ResourceManagerV2::Framework::Resource::CheckVersionListResult::NeedUpdate) {
        if (nextStepPass) nextStepPass->Begin();
        return;
    }
    // These describe the list to be fetched, so they are written on this branch alone and ahead of
    // Begin, which hands control to the step that follows.
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListLength, info.VersionListLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListHashCode, info.VersionListHashCode);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipLength, info.VersionListZipLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipHashCode, info.VersionListZipHashCode);
    if (nextStepNotPass) nextStepNotPass->Begin();
}

}  // namespace Travok::Gameplay::Modules::Update
