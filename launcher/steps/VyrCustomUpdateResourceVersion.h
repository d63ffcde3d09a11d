#pragma once
// VyrCustomUpdateResourceVersion: the chain's resource download with the player's prompts. It takes files
// fetched earlier in the background ("pd/{0:x8}.dat" markers under the read-write folder) instead of
// downloading them, compares the rest with the Wi-Fi or carrier limit and asks when it is larger, shows
// progress and speed on the loading screen every frame, traces every tenth of the progress once, and watches
// the network every second (a tip after more than 10 s without it; a question when Wi-Fi falls to the carrier
// network with much left). A failed download opens the network tip, whose OK moves to the next content address.
//
// The network, retry and carrier tips share the one two-button dialog. The carrier question is never answered
// for the player: while another two-button tip shows, downloads stay paused and the question waits for it to
// close. A completion with errors opens the network tip too; its OK starts the update again (finished files
// keep their entries).
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "launcher/update/ResourceUpdateAgent.h"

namespace Travok::Gameplay::Modules::Update {

class UpdateComponent;

class VyrCustomUpdateResourceVersion
    : public ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateResourceVersion {
public:
    using Base = ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateResourceVersion;

    // The limit used when the document gives 0.
    static constexpr int64_t DefaultDownloadSize = 10485760;
    static constexpr int kProgressMarks = 11;

    void OnBegin() override;
    // Starts the downloads, the display routine and the network watch.
    void DoBegin();
    static std::string GetByteLengthString(int64_t byteLength) {
        return ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::GetByteLengthString(byteLength);
    }
    void ShowNetTip(bool switchCdn);
    void HideNetTip();

    // The marker of a pre-downloaded file, relative to the read-write folder.
    static std::string PreDownloadMarker(int32_t zipHashCode);

    // ---- what tests and views look at ----
    int64_t PreDownloadedSize() const noexcept { return preDownloadedSize; }
    int64_t DownloadSize() const noexcept { return downloadSize; }
    int64_t LimitDownloadSize() const noexcept { return limitDownloadSize; }
    bool IsShowNetTip() const noexcept { return m_isShowNetTip; }
    bool IsDownloadError() const noexcept { return m_isDownloadError; }
    bool WaitingRetry() const noexcept { return m_WaitingRetry; }
    bool PauseDownload() const noexcept { return m_PauseDownload; }
    bool ConfirmDownloadWithCarrier() const noexcept { return m_ConfirmDownloadWithCarrier; }
    bool CarrierQuestionWaiting() const noexcept { return m_carrierQuestionWaiting; }
    double NetworkNotReachableTime() const noexcept { return networkNotReachableTime; }

protected:
    void OnRetry(int32_t retryCount, int32_t fileCount, int32_t fileSize) override;
    void OnProgressChanged() override;
    void OnFailure() override;
    void OnFinish() override;
    void OnUpdateCompleteWithErrors() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    Engine::Routine _Update();
    Engine::Routine _CheckNetState();
    void ShowFrame();
    void CheckNetTick();
    void AskCarrier();
    void StopRoutines();

    Engine::Ref<UpdateComponent> updateComponent;
    bool m_isShowNetTip = false;
    bool m_isDownloadError = false;
    bool m_WaitingRetry = false;
    float m_loadedSpeed = 0.0f;
    int64_t m_loadedBytes = 0;
    bool m_StartDownloadWithWifi = false;
    bool m_PauseDownload = false;
    bool m_ConfirmDownloadWithCarrier = false;
    int m_keyIndex = 0;
    int64_t preDownloadedSize = 0;
    double networkNotReachableTime = -1.0;
    int64_t limitDownloadSize = 0;
    bool showTipWhenWifiToCarrier = false;
    int64_t carrierLimitDownloadSize = 0;
    int64_t wifiLimitDownloadSize = 0;
    int64_t downloadSize = 0;
    // Additions: the carrier question waiting for another two-button tip to close; a completion with errors
    // whose network tip restarts the update on OK.
    bool m_carrierQuestionWaiting = false;
    bool m_restartOnOk = false;
    Engine::RoutineHandle m_updateRoutine;
    Engine::RoutineHandle m_watchRoutine;
};

}  // namespace Travok::Gameplay::Modules::Update
