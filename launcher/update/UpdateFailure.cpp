/*
 * Ends or redirects an update run on behalf of the steps. A failure raises the chain's failure
 * event, asks the player to retry or quit, and is reported; the answer arrives later through the
 * dialog's callbacks. Switching the content address uses the same failure path when the address
 * cannot be applied.
 */
#include "launcher/update/UpdateFailure.h"

#include "engine/base/Exceptions.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateData.h"
#include "resource/runtime/components/ComponentRegistry.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/variables/VarTypes.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;

// Looked up on each call and never cached; throws rather than handing back a null reference.
Rt::ResourceUpdate::ResourceUpdateComponent& Chain() {
    auto chain = Rt::ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    return *chain;
}

}  // namespace

// The chain hears of the failure before the dialog is requested, and the report goes last. errMsg
// appears only in the report, while the player sees the text looked up for msgKey.
void UpdateFailure::VersionException(const std::string& msgKey, Action onOK, Action onCancel,
                                     const std::string& errMsg) {
    Chain().OnResourceFailedFinish();
    OnResourceFailedFinish(msgKey, std::move(onOK), std::move(onCancel));
    UploadError("{error = " + msgKey + ", msg = " + errMsg + "}");
}

// Shows and logs the tip only; unlike the chain's method of the same name, it does not raise the
// failure event. Both actions are captured by value because the buttons may be pressed after this
// call returns.
void UpdateFailure::OnResourceFailedFinish(const std::string& msgKey, Action onOK, Action onCancel) {
    const std::string title = VyrHotUpdateLangConfig::GetLang("hotupdate_tip");
    const std::string content = VyrHotUpdateLangConfig::GetLang(msgKey);
    Rt::Log::Error("OnResourceFailedFinish, error message is '{0}'.", content);
    Common::CommonDialogHelper::ShowTwoBtnTips(
        title, content,
        [onOK] {
            // An empty action is allowed. It runs before the restart, so whatever it changes is in
            // place when the first step begins.
            if (onOK) onOK();
            Chain().Begin();
        },
        [onCancel] {
            if (onCancel) onCancel();
            Quit();
        },
        true);
}

void UpdateFailure::UploadError(const std::string& error) { Manager::LauncherTracing::UploadError("热更错误", error); }

void UpdateFailure::Quit() { Rt::ResourceV2Entry::Shutdown(Rt::ShutdownType::Quit); }

// Index 1 reads the key "CdnAddress1". A variable without text counts as none, but a stored empty
// text is returned as an address.
std::optional<std::string> UpdateFailure::CdnAddress(int32_t index) {
    auto value = Chain().GetData<Rt::VarString>(UpdateDataKeys::CdnAddress(index));
    if (!value || !value->Value()) return std::nullopt;
    return *value->Value();
}

std::optional<int32_t> UpdateFailure::CdnAddressIndex() {
    auto value = Chain().GetData<Rt::VarInt>(UpdateDataKeys::CdnAddressIndex);
    if (!value) return std::nullopt;
    return value->Value();
}

bool UpdateFailure::UseCdnAddress(int32_t index) {
    const std::optional<std::string> address = CdnAddress(index);
    auto resource = Rt::ResourceV2Entry::Resource();
    // A missing resource component ends in the same failure as a missing address.
    if (!address || !resource) {
        NoCdnAddress();
        return false;
    }
    resource->SetUpdatePrefixUri(*address);
    // Recorded only after the prefix is set, so a refused switch leaves the earlier index and
    // prefix in place.
    UpdateData::WriteInt(Chain(), UpdateDataKeys::CdnAddressIndex, index);
    return true;
}

void UpdateFailure::NoCdnAddress() { VersionException("hotupdate_cdn_noexist", {}, {}, "CDN地址不存在"); }

}  // namespace Travok::Gameplay::Modules::Update
