#include "launcher/steps/VersionDecision.h"

#include <charconv>

#include "resource/framework/base/Utility.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

bool ParseInt(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') ++first;  // a leading plus sign parses as a decimal integer too
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

bool IsTokenChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

bool VersionDecision::TryParseVersion(std::string_view version, int32_t& number) {
    number = 0;
    int32_t parts[3] = {0, 0, 0};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (count == 3 || !ParseInt(part, parts[count])) return false;
        ++count;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count != 3 || parts[0] < 0 || parts[1] < 0 || parts[1] > 99 || parts[2] < 0 || parts[2] > 99) return false;
    if (parts[0] > (INT32_MAX - 9999) / 10000) return false;  // the number must fit
    number = parts[0] * 10000 + parts[1] * 100 + parts[2];
    return true;
}

bool VersionDecision::IsAdmittedByExtraVersion(std::string_view extraVersion, std::string_view localVersion) {
    if (localVersion.empty()) return false;
    std::size_t i = 0;
    while (i < extraVersion.size()) {
        while (i < extraVersion.size() && !IsTokenChar(extraVersion[i])) ++i;
        const std::size_t begin = i;
        while (i < extraVersion.size() && IsTokenChar(extraVersion[i])) ++i;
        if (i > begin && extraVersion.substr(begin, i - begin) == localVersion) return true;
    }
    return false;
}

std::vector<std::string> VersionDecision::BuildCdnAddressList(const UpdateResult& entry, std::string_view channel,
                                                              std::string_view devCdnAddress) {
    std::vector<std::string> list;
    if (channel == "Dev") {
        list.emplace_back(devCdnAddress);
        return list;
    }
    for (const std::string* a : {&entry.cdnAddress, &entry.cdnAddressOne, &entry.cdnAddressTwo})
        if (!a->empty()) list.push_back(*a);
    for (const std::string& a : entry.otherCDNAddress)
        if (!a.empty()) list.push_back(a);
    return list;
}

std::optional<int64_t> VersionDecision::ParseResourceVersion(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

VersionDecisionResult VersionDecision::Decide(const VersionDecisionInput& in) {
    VersionDecisionResult r;
    if (in.entry == nullptr) return r;
    const UpdateResult& e = *in.entry;
    r.cdnAddressList = BuildCdnAddressList(e, in.channel, in.devCdnAddress);
    for (const std::string& a : r.cdnAddressList) {
        r.cdnPaths.push_back(Managers::ResourceManagerV2::Framework::Utility::Path::GetRegularPath(
            a + in.channel + "/" + in.platform + "/"));
    }

    const bool localOk = TryParseVersion(in.localAppVersion, r.localAppNumber);
    const bool remoteOk = TryParseVersion(e.clientVersion, r.remoteAppNumber);
    if (!localOk || !remoteOk) {
        r.verdict = VersionVerdict::WrongAppVersion;
        return r;
    }
    const int32_t local = r.localAppNumber / 100;
    const int32_t remote = r.remoteAppNumber / 100;
    if (local < remote) {
        r.verdict = VersionVerdict::ForceUpdate;
        return r;
    }
    if (local > remote && !IsAdmittedByExtraVersion(e.extraVersion, in.localAppVersion)) {
        r.verdict = VersionVerdict::VersionNotAdmitted;
        return r;
    }

    r.review = !e.reviewVersion.empty() && e.reviewVersion == in.buildVersion;
    const std::optional<int64_t> g = ParseResourceVersion(in.localResVersion);
    const std::optional<int64_t> h = ParseResourceVersion(e.resLatestVersion);
    if (!g || !h) {
        // A build under review passes whatever the resource versions say.
        r.verdict = r.review ? VersionVerdict::Pass : VersionVerdict::UnreadableResourceVersion;
        return r;
    }
    r.localResNumber = *g;
    r.remoteResNumber = *h;
    if (*g >= *h || r.review) {
        r.verdict = VersionVerdict::Pass;
        return r;
    }
    r.verdict = r.cdnAddressList.empty() ? VersionVerdict::NoCdnAddress : VersionVerdict::NotPass;
    return r;
}

}  // namespace Travok::Gameplay::Modules::Update
