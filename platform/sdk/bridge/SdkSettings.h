#pragma once
// SdkSettings: the product's SDK configuration values, from the built-in text resource "sdkConfig" (a JSON
// object of text members, and "channelOpIds": an object of channel name -> list of operator ids). An absent
// resource or key gives ""; a member of the wrong JSON type is an error line naming the key, and its default
// stays. The application key is never logged.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VelkitV4 {

struct SdkSettingsValues {
    std::string appId;               // "appId": the SDK application id, 14 hexadecimal digits
    std::string appKey;              // "appKey": the SDK application key, 19 characters
    std::string reportHost;          // "reportHost": the SDK's report host of the network reports
    std::string loginHost;           // "loginHost": the development login server's address
    std::string gameId;              // "gameId": the build's fixed game id
    std::string opGameIdWithoutSdk;  // "opGameIdWithoutSdk": operator game id of builds without the SDK
    std::string opIdWithoutSdk;      // "opIdWithoutSdk": operator id of builds without the SDK
    std::string eventLogHost;        // "eventLogHost": the publisher's event-log host (ping lines)
    std::string messageTemplateId;   // "messageTemplateId": the share message template id
    // "channelOpIds": operator ids of each channel predicate, by the predicate's name ("IsJapanChannel", ...).
    std::map<std::string, std::vector<std::string>> channelOpIds;

    // The ids of a channel; empty for a channel the settings do not name.
    const std::vector<std::string>& ChannelOpIds(const std::string& channel) const;
};

class SdkSettings {
public:
    static constexpr const char* kResourcePath = "sdkConfig";

    // The values in force: read from the resource on first use, or those set by Set. The first use belongs on
    // the main thread (resources are read there); later reads are safe from any thread.
    static std::shared_ptr<const SdkSettingsValues> Current();
    // Replaces the values (tests, tools).
    static void Set(SdkSettingsValues values);
    // The values of one settings text; faults are logged as described above.
    static SdkSettingsValues Parse(std::string_view json);
    // Forgets the values, so the next use reads the resource again.
    static void Reset();
};

}  // namespace VelkitV4
