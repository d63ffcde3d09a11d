#pragma once
// UpdateFailure: the update steps' shared ends: the retry-or-quit failure (the chain's failure event, a
// two-button tip whose OK restarts the chain and whose Cancel quits, an error report), quitting, and the
// content-address switch that refuses to read a key no step wrote.
#include <functional>
#include <optional>
#include <string>

namespace Travok::Gameplay::Modules::Update {

class UpdateFailure {
public:
    using Action = std::function<void()>;

    static void VersionException(const std::string& msgKey, Action onOK, Action onCancel, const std::string& errMsg);
    // The two-button tip: OK runs onOK and restarts the chain, Cancel runs onCancel and quits.
    static void OnResourceFailedFinish(const std::string& msgKey, Action onOK, Action onCancel);
    // The hot-update error report.
    static void UploadError(const std::string& error);
    static void Quit();
    // The content address with that index ("CdnAddress" + index), none when no step wrote it.
    static std::optional<std::string> CdnAddress(int32_t index);
    // The index of the current content address; none when no step chose one.
    static std::optional<int32_t> CdnAddressIndex();
    // Makes the address of that index the update prefix; false (and the missing-address failure) when the
    // index or the address is missing.
    static bool UseCdnAddress(int32_t index);
    // The missing-address failure: "hotupdate_cdn_noexist".
    static void NoCdnAddress();
};

}  // namespace Travok::Gameplay::Modules::Update
