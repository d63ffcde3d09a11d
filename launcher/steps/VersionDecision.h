#pragma once
// VersionDecision: may this application run, and must the resource list be fetched. A pure function of the
// document's entry, the local application and resource versions, the build's version and channel; the step
// only routes its answer (traces, dialogs, data store).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/update/UpdateResult.h"

namespace Travok::Gameplay::Modules::Update {

enum class VersionVerdict {
    NoEntry,                   // no entry for this operator
    WrongAppVersion,           // a version text that is not three numbers within range
    VersionNotAdmitted,        // local major-minor above the remote one, not listed in extraVersion
    ForceUpdate,               // local major-minor below the remote one
    UnreadableResourceVersion, // a resource version that is not a decimal integer
    NoCdnAddress,              // the resource list is needed but there is no content address
    Pass,                      // local resources are current (or a build under review)
    NotPass,                   // the resource version list must be fetched
};

struct VersionDecisionInput {
    const UpdateResult* entry = nullptr;
    std::string localAppVersion;  // the application's version name
    std::string localResVersion;  // the installed internal resource version
    std::string buildVersion;     // the build's own version, compared with the entry's review version
    std::string channel;
    std::string platform = "Android";
    std::string devCdnAddress;    // the only content address of the development channel
};

struct VersionDecisionResult {
    VersionVerdict verdict = VersionVerdict::NoEntry;
    int32_t localAppNumber = 0;
    int32_t remoteAppNumber = 0;
    bool review = false;
    int64_t localResNumber = 0;
    int64_t remoteResNumber = 0;
    std::vector<std::string> cdnAddressList;  // the bare addresses, in order
    std::vector<std::string> cdnPaths;        // address + channel + "/" + platform + "/", slashes regular
};

class VersionDecision {
public:
    static VersionDecisionResult Decide(const VersionDecisionInput& input);

    // Three dot-separated decimal numbers, the first at least 0, the others 0..99: first*10000+second*100+third.
    static bool TryParseVersion(std::string_view version, int32_t& number);
    // The entry's further admitted versions hold the local version as a whole token.
    static bool IsAdmittedByExtraVersion(std::string_view extraVersion, std::string_view localVersion);
    // cdnAddress, cdnAddressOne, cdnAddressTwo, then otherCDNAddress, empty ones left out; Dev: the build's own.
    static std::vector<std::string> BuildCdnAddressList(const UpdateResult& entry, std::string_view channel,
                                                        std::string_view devCdnAddress);
    // A decimal integer, optionally signed, nothing else; none otherwise.
    static std::optional<int64_t> ParseResourceVersion(std::string_view text);
};

}  // namespace Travok::Gameplay::Modules::Update
