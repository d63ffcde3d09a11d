#pragma once
// UpdateResult: one operator's entry of the version-control document, and the document reader.
//
// Member names match without regard to case, unknown members are ignored and absent ones keep their defaults.
// A text that is not JSON, a root that is not an object, a missing "clientVersionMap" or a member of the wrong
// type makes the whole document unreadable (an exception with the reason), never a half-filled entry.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Travok::Gameplay::Modules::Update {

struct UpdateResult {
    bool forceUpdateCheck = false;
    std::string forceUpdateUrl;
    std::string cdnAddress;
    std::string cdnAddressOne;
    std::string cdnAddressTwo;
    std::vector<std::string> otherCDNAddress;
    std::vector<std::string> cdnAddressList;  // rebuilt by the client, never read from the document
    std::string clientVersion;
    std::string opGameId;
    std::string opId;
    std::string extraVersion;
    std::string resLatestVersion;
    std::string resLimitVersion;
    int64_t wifiLimitDownloadSize = 0;
    int64_t carrierLimitDownloadSize = 0;
    bool showTipWhenWifiToCarrier = false;
    std::string customServiceUrl;
    int32_t VersionListLength = 0;
    int32_t VersionListHashCode = 0;
    int32_t VersionListZipLength = 0;
    int32_t VersionListZipHashCode = 0;
    std::string reviewVersion;
    std::string testServerListAddress;
};

// The version-control document: entries by "opGameId-opId".
struct VersionControlDocument {
    std::map<std::string, UpdateResult, std::less<>> clientVersionMap;

    // Raises ArgumentException for text that is not JSON and FormatException("...") naming the fault for a
    // document of the wrong shape; "clientVersionMap" absent or null gives NullReferenceException.
    static VersionControlDocument Parse(std::string_view json);
};

}  // namespace Travok::Gameplay::Modules::Update
