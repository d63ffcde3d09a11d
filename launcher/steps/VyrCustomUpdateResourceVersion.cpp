#include "launcher/steps/VyrCustomUpdateResourceVersion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/base/Saturate.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "launcher/update/UpdateData.h"
#include "launcher/update/UpdateFailure.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"

ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::VyrCustomUpdateResourceVersion,
                     "Travok.Gameplay.Modules.Update.VyrCustomUpdateResourceVersion", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateResourceVersion>();

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Managers::ResourceManagerV2::Runtime;
using Common::CommonDialogHelper;
using Manager::E_TRACING_ID;
using Manager::LauncherTracing;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;

constexpr float kProgressKey[VyrCustomUpdateResourceVersion::kProgressMarks] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
                                                                                0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
constexpr E_TRACING_ID kTracingId[VyrCustomUpdateResourceVersion::kProgressMarks] = {
    E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_0,  E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_10, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_20,
    E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_30, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_40, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_50,
    E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_60, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_70, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_80,
    E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_90, E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_100};

constexpr double kOfflineTipSeconds = 10.0;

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

std::string Lang(const char* key) { return VyrHotUpdateLangConfig::GetLang(key); }

// Equal within a relative 1e-6, or both next to zero.
bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

std::string PreDownloadFolder(const Rt::ResourceComponent& resource) { return resource.ReadWritePath() + "/pd"; }

void QuitByPlayer() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_CANCEL_DOWNLOAD);
    UpdateFailure::Quit();
}

}  // namespace

std::string VyrCustomUpdateResourceVersion::PreDownloadMarker(int32_t zipHashCode) {
    return Engine::Format("pd/{0:x8}.dat", zipHashCode);
}

// ---- begin ----

void VyrCustomUpdateResourceVersion::OnBegin() {
    m_keyIndex = 0;
    preDownloadedSize = 0;
    Rt::ResourceComponent& resource = Resources();
    auto& chain = Chain();
    const std::string readWrite = resource.ReadWritePath();
    for (const auto& info : resource.GetUpdateResources()) {
        if (!Engine::File::Exists(readWrite + "/" + PreDownloadMarker(info.ZipHashCode))) continue;
        resource.MarkResourcePreDownloaded(info.ResourceName);
        preDownloadedSize += info.ZipLength;
    }

    const int64_t total = UpdateData::ReadLong(chain, UpdateDataKeys::UpdateResourceTotalZipLength);
    downloadSize = total;
    if (preDownloadedSize > 0) {
        resource.SetPreDownloadPrefixUri(PreDownloadFolder(resource));
        if (total == preDownloadedSize) {
            Rt::Log::Info("【HOTUPDATE】 download: {0}, pre-download: {1}", downloadSize, preDownloadedSize);
            DoBegin();
            return;
        }
        downloadSize -= preDownloadedSize;
    }

    wifiLimitDownloadSize = UpdateData::ReadLong(chain, UpdateDataKeys::WifiLimitDownloadSize);
    carrierLimitDownloadSize = UpdateData::ReadLong(chain, UpdateDataKeys::CarrierLimitDownloadSize);
    showTipWhenWifiToCarrier = UpdateData::ReadBool(chain, UpdateDataKeys::ShowTipWhenWifiToCarrier);
    if (wifiLimitDownloadSize == 0) wifiLimitDownloadSize = DefaultDownloadSize;
    if (carrierLimitDownloadSize == 0) carrierLimitDownloadSize = DefaultDownloadSize;

    std::string network;
    switch (Engine::Application::InternetReachability()) {
        case Engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            network = Lang("hotupdate_network_wifi");
            m_StartDownloadWithWifi = true;
            limitDownloadSize = wifiLimitDownloadSize;
            break;
        case Engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            network = Lang("hotupdate_network_mobile");
            limitDownloadSize = carrierLimitDownloadSize;
            break;
        default:
            network = "None";
            break;
    }
    Rt::Log::Info("【HOTUPDATE】 download: {0}, pre-download: {1}, limit:{2}", downloadSize, preDownloadedSize,
                  limitDownloadSize);

    if (limitDownloadSize < 0 || downloadSize < limitDownloadSize) {
        LauncherTracing::Trace(E_TRACING_ID::CS_ON_AUTO_DOWNLOAD);
        DoBegin();
        return;
    }
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_ALERT_DOWNLOAD);
    std::string size = GetByteLengthString(total);
    if (preDownloadedSize > 0)
        size = GetByteLengthString(downloadSize) + "(" + GetByteLengthString(preDownloadedSize) + " pre-downloaded)";
    Engine::WeakRef<VyrCustomUpdateResourceVersion> self(GetComponent<VyrCustomUpdateResourceVersion>());
    CommonDialogHelper::ShowOneBtnTips(Lang("hotupdate_tip"),
                                       VyrHotUpdateLangConfig::GetLang("hotupdate_resversion_download_confirm", network,
                                                                       size),
                                       [self] {
                                           LauncherTracing::Trace(E_TRACING_ID::CS_ON_PLAYER_SELECT_DOWNLOAD);
                                           if (auto step = self.Lock()) step->DoBegin();
                                       });
}

void VyrCustomUpdateResourceVersion::DoBegin() {
    if (!updateComponent) {
        if (auto root = Engine::SceneObject::Find("RootCanvas")) updateComponent = root->GetComponentInChildren<UpdateComponent>();
    }
    if (updateComponent) updateComponent->OnUpdateBegin();
    Base::OnBegin();
    StopRoutines();
    m_updateRoutine = StartCoroutine(_Update());
    m_watchRoutine = StartCoroutine(_CheckNetState());
}

// ---- display ----

Engine::Routine VyrCustomUpdateResourceVersion::_Update() {
    while (true) {
        if (m_carrierQuestionWaiting) AskCarrier();
        if (UpdateResourceTotalZipLength() <= 0) co_return;
        ShowFrame();
        co_await Engine::NextFrame{};
    }
}

void VyrCustomUpdateResourceVersion::ShowFrame() {
    const int64_t total = UpdateResourceTotalZipLength();
    const float speed = CurrentSpeed();
    if (preDownloadedSize > 0 && (speed == 0.0f || downloadSize == 0 || downloadSize == preDownloadedSize)) {
        if (updateComponent)
            updateComponent->OnProgressChanged(ProgressTotal(), GetByteLengthString(CurrentTotalUpdateLength()),
                                               GetByteLengthString(total));
        return;
    }
    if (!(speed > 0.0f) && Approximately(speed, m_loadedSpeed)) return;
    m_loadedSpeed = speed;
    if (!updateComponent) return;
    updateComponent->OnProgressChanged(ProgressTotal(), GetByteLengthString(Engine::SaturateCast<int64_t>(speed)),
                                       GetByteLengthString(CurrentDownloadLength()), GetByteLengthString(total),
                                       UpdateSuccessCount(), UpdateResourceCount());
}

// ---- agent events ----

void VyrCustomUpdateResourceVersion::OnProgressChanged() {
    const int64_t loaded = CurrentTotalUpdateLength();
    if (loaded > m_loadedBytes && m_isDownloadError) {
        m_isDownloadError = false;
        HideNetTip();
    }
    m_loadedBytes = loaded;
    const float progress = ProgressTotal();
    while (m_keyIndex < kProgressMarks && progress >= kProgressKey[m_keyIndex]) {
        LauncherTracing::Trace(kTracingId[m_keyIndex]);
        ++m_keyIndex;
    }
}

void VyrCustomUpdateResourceVersion::OnFailure() {
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_DOWNLOAD_ERROR);
    m_isDownloadError = true;
    ShowNetTip(true);
}

void VyrCustomUpdateResourceVersion::OnUpdateCompleteWithErrors() {
    // The update has ended: nothing will bring progress that could close the tip, so only its OK goes on.
    m_isDownloadError = true;
    m_restartOnOk = true;
    ShowNetTip(true);
}

void VyrCustomUpdateResourceVersion::OnRetry(int32_t, int32_t, int32_t) {
    if (m_isShowNetTip) {
        m_isDownloadError = false;
        m_WaitingRetry = false;
        HideNetTip();
    }
    m_isShowNetTip = true;
    m_WaitingRetry = true;
    Engine::WeakRef<VyrCustomUpdateResourceVersion> self(GetComponent<VyrCustomUpdateResourceVersion>());
    CommonDialogHelper::ShowTwoBtnTips(
        Lang("hotupdate_tip"), Lang("hotupdate_network_unstable"),
        [self] {
            auto step = self.Lock();
            if (!step) return;
            step->m_isShowNetTip = false;
            step->m_isDownloadError = false;
            step->m_WaitingRetry = false;
            Resources().RetryResourceUpdate();
        },
        [] { QuitByPlayer(); }, true);
}

void VyrCustomUpdateResourceVersion::OnFinish() {
    // With every file in, a network tip has nothing left to ask, and its Cancel would quit behind the next step.
    if (m_isShowNetTip) {
        m_WaitingRetry = false;
        m_isDownloadError = false;
        HideNetTip();
    }
    m_restartOnOk = false;
    if (auto resource = Rt::ResourceV2Entry::Resource()) {
        // Only the folder this step named: a prefix set elsewhere is not ours to delete.
        const std::string prefix = resource->PreDownloadPrefixUri();
        if (!prefix.empty() && prefix == PreDownloadFolder(*resource) && Engine::Directory::Exists(prefix)) {
            try {
                Engine::Directory::Delete(prefix, true);
            } catch (const std::exception& e) {
                Rt::Log::Warning("Delete pre-download folder '{0}' failure: {1}", prefix, e.what());
            }
        }
    }
    StopRoutines();
    Base::OnFinish();
}

// ---- tips ----

void VyrCustomUpdateResourceVersion::ShowNetTip(bool switchCdn) {
    if (m_isShowNetTip) return;
    // Checked before the tip: from inside its OK the failure dialog would be refused and answered at once.
    if (switchCdn && (!UpdateFailure::CdnAddressIndex() || !UpdateFailure::CdnAddress(0))) {
        UpdateFailure::NoCdnAddress();
        return;
    }
    m_isShowNetTip = true;
    Engine::WeakRef<VyrCustomUpdateResourceVersion> self(GetComponent<VyrCustomUpdateResourceVersion>());
    CommonDialogHelper::ShowTwoBtnTips(
        Lang("hotupdate_tip"), Lang("hotupdate_network_unstable"),
        [self, switchCdn] {
            auto step = self.Lock();
            if (!step) return;
            step->m_isShowNetTip = false;
            step->m_isDownloadError = false;
            step->networkNotReachableTime = -1.0;
            if (switchCdn) {
                const int32_t index = UpdateFailure::CdnAddressIndex().value_or(-1);
                int32_t next = index < INT32_MAX ? index + 1 : 0;
                if (!UpdateFailure::CdnAddress(next)) next = 0;
                if (!UpdateFailure::UseCdnAddress(next)) return;
            }
            if (step->m_restartOnOk) {
                step->m_restartOnOk = false;
                // A group still being updated refuses the call; that update goes on by itself.
                try {
                    if (step->Agent()) step->Agent()->StartUpdateResources();
                } catch (const std::exception& e) {
                    Rt::Log::Warning("Restart resource update failure: {0}", e.what());
                }
            }
        },
        [] { QuitByPlayer(); }, true);
}

void VyrCustomUpdateResourceVersion::HideNetTip() {
    if (m_WaitingRetry || m_isDownloadError || !m_isShowNetTip) return;
    m_isShowNetTip = false;
    networkNotReachableTime = -1.0;
    if (auto dialogs = CommonDialogHelper::Instance()) dialogs->CloseTwoBtnTips();
}

// ---- network watch ----

Engine::Routine VyrCustomUpdateResourceVersion::_CheckNetState() {
    co_await Engine::WaitForSeconds(1.0f);
    while (true) {
        CheckNetTick();
        co_await Engine::WaitForSeconds(1.0f);
    }
}

void VyrCustomUpdateResourceVersion::CheckNetTick() {
    const Engine::NetworkReachability network = Engine::Application::InternetReachability();
    if (network != Engine::NetworkReachability::NotReachable) {
        HideNetTip();
    } else if (networkNotReachableTime < 0) {
        networkNotReachableTime = Engine::Time::RealtimeSinceStartupAsDouble();
    } else if (Engine::Time::RealtimeSinceStartupAsDouble() - networkNotReachableTime > kOfflineTipSeconds) {
        ShowNetTip(false);
    }

    if (!showTipWhenWifiToCarrier || network != Engine::NetworkReachability::ReachableViaCarrierDataNetwork ||
        !m_StartDownloadWithWifi || m_PauseDownload || m_ConfirmDownloadWithCarrier)
        return;
    const int64_t rest = UpdateResourceTotalZipLength() - CurrentTotalUpdateLength();
    if (carrierLimitDownloadSize <= 0 || rest < carrierLimitDownloadSize) return;
    Resources().PauseResourceUpdate();
    m_PauseDownload = true;
    m_carrierQuestionWaiting = true;
    AskCarrier();
}

void VyrCustomUpdateResourceVersion::AskCarrier() {
    // Another two-button tip would answer the question for the player; it waits (downloads paused) instead.
    auto dialogs = CommonDialogHelper::Instance();
    if (dialogs && dialogs->IsTwoBtnTipsOpen()) return;
    m_carrierQuestionWaiting = false;
    const int64_t rest = std::max<int64_t>(0, UpdateResourceTotalZipLength() - CurrentTotalUpdateLength());
    Engine::WeakRef<VyrCustomUpdateResourceVersion> self(GetComponent<VyrCustomUpdateResourceVersion>());
    CommonDialogHelper::ShowTwoBtnTips(
        Lang("hotupdate_tip"),
        VyrHotUpdateLangConfig::GetLang("hotupdate_wifi_to_carrier", Lang("hotupdate_network_mobile"),
                                        GetByteLengthString(rest)),
        [self] {
            Resources().ResumeResourceUpdate();
            if (auto step = self.Lock()) {
                step->m_PauseDownload = false;
                step->m_ConfirmDownloadWithCarrier = true;
            }
        },
        [] { QuitByPlayer(); }, false);
}

void VyrCustomUpdateResourceVersion::StopRoutines() {
    if (m_updateRoutine) StopCoroutine(m_updateRoutine);
    if (m_watchRoutine) StopCoroutine(m_watchRoutine);
    m_updateRoutine = {};
    m_watchRoutine = {};
}

void VyrCustomUpdateResourceVersion::RemapReferences(const Engine::CloneContext& context) {
    Base::RemapReferences(context);
    updateComponent = context.Remap(updateComponent);
}

}  // namespace Travok::Gameplay::Modules::Update
