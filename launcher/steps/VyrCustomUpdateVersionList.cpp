/*
 * Drives the part of the launcher that fetches the version list, compares local resources with it
 * and hands over to the download. The steps are linked by references: Begin runs a step's OnBegin,
 * and the step then begins the next one, either directly or from a result callback. Numbers pass
 * between steps through UpdateData on the shared update-step component, so the list's lengths and
 * hashes have to be written there before the list step begins. Content addresses are changed
 * through UpdateFailure, and a failed list fetch restarts the same step on another address.
 */
#include "launcher/steps/VyrCustomUpdateVersionList.h"

#include "engine/base/Exceptions.h"
#include "engine/core/Clone.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateFailure.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"

// The registered name is its own argument because it does not follow one pattern:
// VyrCustomCheckResourceVersion is registered without its namespace, the other two steps with it.
#define TRAVOK_LAUNCHER_STEP(Type, Name)                                                   \
    ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::Type, Name, "Assembly-CSharp") \
        .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase>();
TRAVOK_LAUNCHER_STEP(VyrCustomUpdateVersionList, "Travok.Gameplay.Modules.Update.VyrCustomUpdateVersionList")
TRAVOK_LAUNCHER_STEP(VyrCustomCheckResourceVersion, "VyrCustomCheckResourceVersion")
TRAVOK_LAUNCHER_STEP(DownloadWhilePlay, "Travok.Gameplay.Modules.Update.DownloadWhilePlay")
#undef TRAVOK_LAUNCHER_STEP
ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::VyrCustomVersionHelper,
                     "Travok.Gameplay.Modules.Update.VyrCustomVersionHelper", "Assembly-CSharp")
    .Interface<Travok::Managers::ResourceManagerV2::Framework::Version::IVersionHelper>();

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Managers::ResourceManagerV2::Runtime;
using Manager::E_TRACING_ID;
using Manager::LauncherTracing;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;

// Turns a missing registration into an exception, so callers need no null check. They look the
// component up again for each use instead of storing the reference.
Rt::ResourceUpdate::ResourceUpdateComponent& Chain() {
    auto chain = Rt::ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    return *chain;
}

Rt::ResourceComponent& Resources() {
    auto resource = Rt::ResourceV2Entry::Resource();
    if (!resource) throw Engine::InvalidOperationException("No resource component is registered.");
    return *resource;
}

// An unset reference ends the chain here without an error.
void BeginIfSet(const Engine::Ref<StepBase>& step) {
    if (step) step->Begin();
}

}  // namespace

// ---- VyrCustomUpdateVersionList ----

void VyrCustomUpdateVersionList::OnBegin() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_FILE);
    const auto& chain = Chain();
    // Read again on every Begin, so a retry uses the values stored at that moment.
    const int32_t length = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListLength);
    const int32_t hash = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListHashCode);
    const int32_t zipLength = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListZipLength);
    const int32_t zipHash = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListZipHashCode);
    // The fetch ends later and the step may be gone by then. The callbacks hold it weakly and drop
    // the result when Lock finds nothing.
    Engine::WeakRef<VyrCustomUpdateVersionList> self(GetComponent<VyrCustomUpdateVersionList>());
    auto callbacks = std::make_shared<Managers::ResourceManagerV2::Framework::Resource::UpdateVersionListCallbacks>(
        Managers::ResourceManagerV2::Framework::Resource::UpdateVersionListSuccessCallback(
            [self](const std::string& path, const std::string& uri) {
                if (auto step = self.Lock()) step->OnUpdateVersionListSuccess(path, uri);
            }),
        Managers::ResourceManagerV2::Framework::Resource::UpdateVersionListFailureCallback(
            [self](const std::string& uri, const std::string& error) {
                if (auto step = self.Lock()) step->OnUpdateVersionListFailure(uri, error);
            }));
    Resources().UpdateVersionList(length, hash, zipLength, zipHash, callbacks);
}

void VyrCustomUpdateVersionList::OnUpdateVersionListSuccess(const std::string&, const std::string&) {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_SUCCESS);
    BeginIfSet(nextStepPass);
}

// Reports the failure, then picks one of three ways on: no address at all, a next address, or back
// to the first with a question. With addresses 0, 1 and 2 and a start at 0, the first failure
// moves to 1, the second to 2, and the third returns to 0 and opens the dialog.
void VyrCustomUpdateVersionList::OnUpdateVersionListFailure(const std::string& downloadUri,
                                                            const std::string& errorMessage) {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_ERROR);
    LauncherTracing::UploadError("下载索引文件错误", errorMessage);
    Rt::Log::Error("Update version list from '{0}' failure, error message is '{1}'.", downloadUri, errorMessage);
    // Runs on every failure, including those the step then retries by itself.
    Chain().OnResourceFailedFinish();

    // Without a chosen address there is nothing to move to or back to.
    const std::optional<int32_t> index = UpdateFailure::CdnAddressIndex();
    if (!index || !UpdateFailure::CdnAddress(0)) {
        UpdateFailure::NoCdnAddress();
        return;
    }
    // At INT32_MAX the addition would overflow, so next stays equal to the index, which the test
    // below reads as "no next address".
    const int32_t next = *index < INT32_MAX ? *index + 1 : *index;
    // The first index without an address ends the walk: with 0 to 2 stored and index 2, address 3
    // is absent and the dialog follows. Addresses therefore have to be numbered without gaps.
    if (next != *index && UpdateFailure::CdnAddress(next)) {
        // The switch comes before Begin, so that the new fetch already goes to the new address.
        UpdateFailure::UseCdnAddress(next);
        LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_AUTO_RETRY);
        Begin();
        return;
    }
    // Done before the player answers, so the retry button only needs to call Begin, and a new
    // round can walk through all the addresses again.
    UpdateFailure::UseCdnAddress(0);
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_ALERT_CND_SETTING_ERROR);
    Engine::WeakRef<VyrCustomUpdateVersionList> self(GetComponent<VyrCustomUpdateVersionList>());
    Common::CommonDialogHelper::ShowTwoBtnTips(
        VyrHotUpdateLangConfig::GetLang("hotupdate_tip"),
        VyrHotUpdateLangConfig::GetLang("hotupdate_versiondata_failure"),
        [self] {
            // The trace is written even if the step has gone while the dialog was open; only the
            // restart depends on it.
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_ERROR_RETRY);
            if (auto step = self.Lock()) step->Begin();
        },
        [] {
            LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_ERROR_RETURN);
            UpdateFailure::Quit();
        },
        true);
}

// Points the copied reference at the counterpart of the next step in the clone. A step reference
// added to a class needs a line here as well as in VisitFields, or a cloned chain could go on into
// the original's steps.
void VyrCustomUpdateVersionList::RemapReferences(const Engine::CloneContext& context) {
    StepBase::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
}

// ---- VyrCustomCheckResourceVersion ----

void VyrCustomCheckResourceVersion::OnBegin() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_CHECK_RESOURCE);
    Resources().CheckResources(Engine::MakeDelegate(this, &VyrCustomCheckResourceVersion::OnCheckResourcesComplete));
}

// Only the number of resources to update decides the way: zero or less means that nothing has to
// be fetched. The moved and removed counts and the unzipped size are ignored.
void VyrCustomCheckResourceVersion::OnCheckResourcesComplete(int32_t, int32_t, int32_t updateCount, int64_t,
                                                             int64_t updateTotalZipLength) {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_CHECK_RESOURCE_COMPLETE);
    if (updateCount <= 0) {
        BeginIfSet(nextStepPass);
        return;
    }
    // Both values are written before the next step begins, since that step may read them at once.
    // The size is a 64-bit value because it can pass 2147483647 bytes.
    auto& chain = Chain();
    UpdateData::WriteLong(chain, UpdateDataKeys::UpdateResourceTotalZipLength, updateTotalZipLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::UpdateResourceCount, updateCount);
    BeginIfSet(nextStepNotPass);
}

void VyrCustomCheckResourceVersion::RemapReferences(const Engine::CloneContext& context) {
    StepBase::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
    nextStepNotPass = context.Remap(nextStepNotPass);
}

// ---- DownloadWhilePlay ----

void DownloadWhilePlay::OnBegin() {
    // A static flag, set before the next step begins and not cleared by this step.
    Launcher::ResourceUpdateHelper::NeedDownloadWhilePlaying = true;
    BeginIfSet(successStep);
}

void DownloadWhilePlay::RemapReferences(const Engine::CloneContext& context) {
    StepBase::RemapReferences(context);
    successStep = context.Remap(successStep);
}

// ---- VyrCustomVersionHelper ----

std::string VyrCustomVersionHelper::GameVersion() const { return Engine::Application::Version(); }
// Comes from the build configuration, not from the application. The first use may read the
// resource, and an unusable configuration raises AppConfigException here.
int32_t VyrCustomVersionHelper::InternalGameVersion() const {
    return Managers::ResourceManagement::AppConfig::BundleVersionCode();
}

}  // namespace Travok::Gameplay::Modules::Update
