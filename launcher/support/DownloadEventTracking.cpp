/*
 * Turns event values into text and holds the table from download milestone to megabytes.
 */
#include "launcher/support/DownloadEventTracking.h"

namespace ResFramework::Tool {

std::string EventTrackingEnumName(EventTrackingEnum value) {
    switch (value) {
#define TRAVOK_EVENT_TRACKING_NAME(name, number) \
    case EventTrackingEnum::name: return #name;
        // The cases come from the same list as the enumerators, so a new member gets its name
        // without an edit here; the table below has to be extended by hand.
        TRAVOK_EVENT_TRACKING_MEMBERS(TRAVOK_EVENT_TRACKING_NAME)
#undef TRAVOK_EVENT_TRACKING_NAME
    }
    // Reached when no case matches, for instance by a cast number: 99 gives "99".
    return std::to_string(static_cast<int32_t>(value));
}

std::map<EventTrackingEnum, float> DownloadEventTracking::downloadSize = {
    {EventTrackingEnum::ResourceUpdateDownload_1M, 1},     {EventTrackingEnum::ResourceUpdateDownload_5M, 5},
    {EventTrackingEnum::ResourceUpdateDownload_10M, 10},   {EventTrackingEnum::ResourceUpdateDownload_50M, 50},
    {EventTrackingEnum::ResourceUpdateDownload_100M, 100}, {EventTrackingEnum::ResourceUpdateDownload_250M, 250},
    {EventTrackingEnum::ResourceUpdateDownload_400M, 400}, {EventTrackingEnum::ResourceUpdateDownload_550M, 550},
    {EventTrackingEnum::ResourceUpdateDownload_700M, 700}, {EventTrackingEnum::ResourceUpdateDownload_850M, 850},
    {EventTrackingEnum::ResourceUpdateDownload_1000M, 1000},
};

}  // namespace ResFramework::Tool
