/*
 * Keeps the tracked events in one list macro and expands it wherever a form of the list is needed:
 * here into the enumerators, and in the source file into the switch that yields their names.
 * Numbers and names therefore cannot drift apart. The megabyte table is keyed by the same
 * enumerators but is written out separately.
 */
#pragma once
// EventTrackingEnum: the download and login milestones the game code tracks; DownloadEventTracking: the download
// milestones in megabytes. Offered to the game code; nothing in the system reads them.
#include <cstdint>
#include <map>
#include <string>

namespace ResFramework::Tool {

// X receives a member's name and its number. The numbers are spelled out rather than taken from
// the position, so an entry inserted in the middle leaves the others unchanged. Each number must
// stay unique, because two equal ones would give the name switch a duplicate case, which does not
// compile.
#define TRAVOK_EVENT_TRACKING_MEMBERS(X)                          \
    X(GamePreProcessBegins, 1)                                    \
    X(FinishReadingTheUpdateServerConfigurationAddressFileLocally, 2) \
    X(FailedToReachVersion, 3)                                    \
    X(NeedToChangePackage, 4)                                     \
    X(NO_NeedToChangePackage, 5)                                  \
    X(UpdateNeeded, 6)                                            \
    X(NoNeedUpdate, 7)                                            \
    X(TipsForResourceDownlaod, 8)                                 \
    X(PlayersChooseToDownload, 9)                                 \
    X(PlayersChoosesToAbandonDownload, 10)                        \
    X(ResourceUpdateDownload_1M, 11)                              \
    X(ResourceUpdateDownload_5M, 12)                              \
    X(ResourceUpdateDownload_10M, 13)                             \
    X(ResourceUpdateDownload_50M, 14)                             \
    X(ResourceUpdateDownload_100M, 15)                            \
    X(ResourceUpdateDownload_250M, 16)                            \
    X(ResourceUpdateDownload_400M, 17)                            \
    X(ResourceUpdateDownload_550M, 18)                            \
    X(ResourceUpdateDownload_700M, 19)                            \
    X(ResourceUpdateDownload_850M, 20)                            \
    X(ResourceUpdateDownload_1000M, 21)                           \
    X(UpdateSuccessful, 22)                                       \
    X(UpdateFailed, 23)                                           \
    X(DownloadRetry, 24)                                          \
    X(CheckResources, 25)                                         \
    X(AccountPromptSucceed, 26)                                   \
    X(UserLoginSuccessful, 27)                                    \
    X(UserLoginFailed, 28)                                        \
    X(GetAnnouncementSuccessful, 29)                              \
    X(FailedToGetAnnouncement, 30)                                \
    X(AnnouncementPromptConfirmation, 31)                         \
    X(ClickStartGame, 32)                                         \
    X(CreateRole, 33)                                             \
    X(RoleLogin, 34)

enum class EventTrackingEnum : int32_t {
#define TRAVOK_EVENT_TRACKING_MEMBER(name, value) name = value,
    // The first entry becomes "GamePreProcessBegins = 1,"; the comma after the last entry is
    // allowed in an enumerator list.
    TRAVOK_EVENT_TRACKING_MEMBERS(TRAVOK_EVENT_TRACKING_MEMBER)
#undef TRAVOK_EVENT_TRACKING_MEMBER
};

// The member's name; the number as text outside the enumeration.
std::string EventTrackingEnumName(EventTrackingEnum value);

class DownloadEventTracking {
public:
    // Filled during static initialisation of its source file, so static initialisers elsewhere
    // cannot count on it. The keys are the ResourceUpdateDownload members alone; look others up
    // with find, since operator[] would insert them with 0.
    static std::map<EventTrackingEnum, float> downloadSize;
    // Reads as true until something assigns it.
    static inline bool isFinish = true;
};

}  // namespace ResFramework::Tool
