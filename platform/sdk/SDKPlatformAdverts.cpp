// The SDKPlatform advert tracking events ("advert"/"track") and the advertising campaign.
#include "platform/sdk/SDKPlatform.h"

#include "platform/sdk/bridge/Velkit.h"

namespace Travok::Daxel::SDK {

using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {

// The events below without extra members end here through the two overloads after it: an id alone
// travels as event_id, and an id with a value adds event_value, so Track("ad_login", "u1") sends
// both members. Values are passed on as the text the caller gave, with no parsing or range check.
// Nothing is remembered between calls, so an event named for a first time or a retention day is
// sent on each call, and choosing the moment is left to the caller.
void Track(SdkParams params) { Velkit::getInstance().Invoke("advert", "track", params); }
void Track(const std::string& id) { Track(SdkParams{{"event_id", id}}); }
void Track(const std::string& id, const std::string& value) {
    Track(SdkParams{{"event_id", id}, {"event_value", value}});
}

}  // namespace

void SDKPlatform::VelkitTrackKInit() { Track("ad_SDK_Load_SDK"); }
void SDKPlatform::VelkitGAdOpenGame() { Track("ad_open"); }
void SDKPlatform::VelkitGAdLogin(const std::string& uid) { Track("ad_login", uid); }
void SDKPlatform::VelkitGAdCreateRole(const std::string& uid) { Track("ad_createrole", uid); }
void SDKPlatform::VelkitGAdLevenUp(const std::string& lv) { Track("ad_levelup", lv); }
void SDKPlatform::VelkitGAdEffectiveLevel(const std::string& lv) { Track("ad_effectivelevel", lv); }
void SDKPlatform::VelkitGAdFB() { Track("ad_fb_open"); }
void SDKPlatform::VelkitGAd2Day() { Track("ad_2retention"); }
void SDKPlatform::VelkitGAd3Day() { Track("ad_3retention"); }
void SDKPlatform::VelkitGAd7Day() { Track("ad_7retention"); }
void SDKPlatform::VelkitGAdFirstPay() { Track("ad_firstpay"); }
void SDKPlatform::VelkitGAdPay(const std::string& price) { Track("ad_pay", price); }
void SDKPlatform::VelkitGAdSmallPay() { Track("ad_smallpay"); }
void SDKPlatform::VelkitGAdMiddlePay() { Track("ad_middlepay"); }
void SDKPlatform::VelkitGAdHighPay() { Track("ad_highpay"); }
void SDKPlatform::VelkitGAdCustom(const std::string& customId) { Track(customId); }
void SDKPlatform::VelkitAdCustom(const std::string& customId) { Track(customId); }
void SDKPlatform::VelkitAdRegistered() { Track("ad_register"); }

void SDKPlatform::VelkitAdPay() {
    Track(SdkParams{{"event_id", std::string("ad_pay")},
                    {"orderId", std::string("10000000000000001")},
                    {"amount", std::string("0.99")},
                    {"way", 0},
                    {"currency", std::string("RMB")},
                    {"type", 1},
                    {"discount", 0},
                    {"itemId", std::string("itemId")}});
}

void SDKPlatform::VelkitAdLevelUp() { Track(SdkParams{}); }
void SDKPlatform::VelkitAdExitGame() { Track(SdkParams{}); }
void SDKPlatform::VelkitFirstOpenFirstPay() { Track("ad_shouchong"); }
void SDKPlatform::VelkitFirstOpenBusiness() { Track("ad_shangye"); }
void SDKPlatform::VelkitCastleLevel5() { Track("ad_levelup5"); }
void SDKPlatform::VelkitFirstOpenVip() { Track("ad_vipboard"); }
void SDKPlatform::VelkitTrackFirstCreateRole() { Track("ad_SDK_first_CreateRole"); }
void SDKPlatform::VelkitTrackRegister() { Track("ad_SDK_Register"); }
void SDKPlatform::VelkitTrackLoadLanguage() { Track("ad_SDK_Load_Language"); }
void SDKPlatform::VelkitTrackLoadUI() { Track("ad_SDK_Load_UI"); }
// The method name gives only the start of the window; the event id carries both ends, here hours
// 24 to 48.
void SDKPlatform::VelkitTrackRetention24() { Track("ad_SDK_Retention_24_48_Hour"); }
void SDKPlatform::VelkitTrackRetention48() { Track("ad_SDK_Retention_48_72_Hour"); }
void SDKPlatform::VelkitTrackJoinAlliance() { Track("ad_SDK_JoinAlliance"); }
void SDKPlatform::VelkitTrackLeaderLevel7() { Track("ad_SDK_Leader_Level_7"); }
// The level becomes part of the event id, not its value: 5 sends "ad_levelup5", the same id as
// VelkitCastleLevel5, while VelkitGAdLevenUp("5") sends "ad_levelup" with the value 5.
void SDKPlatform::VelkitTrackMainBuildingLv(int32_t lv) { Track("ad_levelup" + std::to_string(lv)); }

// Splits event_param at each bar and reads the pieces as key, value, key, value: "a|1|b|2" adds
// a=1 and b=2 after event_id. An odd number of pieces, as in "a|1|b", drops them all, yet the
// event itself is still sent.
void SDKPlatform::VelkitAdTrigger(const std::string& event_id, const std::string& event_param) {
    SdkParams params{{"event_id", event_id}};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = event_param.find('|', start);
        // The last piece has no bar after it and runs to the end of the text. An empty event_param
        // therefore gives one empty piece, an odd count that adds nothing, while "a|" gives two
        // pieces and adds a with an empty value.
        pieces.push_back(event_param.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Add raises on a repeated key before anything is sent.
    if (pieces.size() % 2 == 0)
        for (std::size_t i = 0; i < pieces.size(); i += 2)
            params.Add(pieces[i], pieces[i + 1]);
    Track(std::move(params));
}

void SDKPlatform::VelkitOpenCMPWindow() { Velkit::getInstance().Invoke("advert", "startCmp"); }

void SDKPlatform::VelkitGetCampaign() { Velkit::getInstance().Invoke("advert", "getCampaign"); }

// Strips every leading and trailing quote before looking for the tag. A text of quotes alone
// shrinks to empty, because both loops stop where begin meets end.
void SDKPlatform::OnVelkitGetCampaignSuccess(const std::string& data) {
    std::size_t begin = 0, end = data.size();
    while (begin < end && data[begin] == '"')
        ++begin;
    while (end > begin && data[end - 1] == '"')
        --end;
    std::string text = data.substr(begin, end - begin);
    // An answer without the tag leaves the campaign stored earlier in place.
    if (text.find(campaignTag) != std::string::npos) campaign = std::move(text);
}

// The counter rises before the test, so failures one to three ask again and the fourth does not:
// one request that keeps failing is sent four times. Once it has passed three, a later failing
// request gets no retry.
void SDKPlatform::OnVelkitGetCampaignError() {
    // Never reset: at most three retries for the whole process.
    if (++campaignRetryTime <= 3) VelkitGetCampaign();
}

}  // namespace Travok::Daxel::SDK
