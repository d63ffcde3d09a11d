/*
 * Serves one built content folder over loopback HTTP below three mounts, and answers the
 * version-control addresses with JSON that points back at those mounts. The constructor sets up
 * the routes; the JSON is made inside the route callback, so it follows the folder's version.json
 * as it stands at that moment. The fault setters only store a switch per index and then call
 * ApplyFaults, which turns the stored switches into the server's fault list.
 */
#include "apps/player/DemoServer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Player {

DemoServer::DemoServer(const std::filesystem::path& cdnFolder, const std::string& channel, const std::string& platform,
                       Document document)
    : m_Cdn(cdnFolder), m_Channel(channel), m_Platform(platform), m_Document(std::move(document)) {
    // With channel "Demo" and platform "Android", texts.dat in the folder is answered at
    // /cdnA/Demo/Android/texts.dat, and likewise below the other two mounts.
    for (const char* mount : kMounts)
        m_Server.ServeFolder(m_Cdn, std::string(mount) + m_Channel + "/" + m_Platform);
    // The callback captures `this`, so the object must stay at its address for as long as the
    // server can answer. Addresses count from 1 but the fault switches from 0: /vc2 belongs to
    // index 1.
    for (int i = 1; i <= 3; ++i)
        m_Server.Route("GET", "/vc" + std::to_string(i) + "/version.json",
                       [this](const Testing::RecordedRequest&, Testing::ServerResponse& response) {
                           response.contentType = "application/json";
                           response.body = MakeDocument();
                       });
    m_Server.Route("POST", kReportPath, [](const Testing::RecordedRequest&, Testing::ServerResponse& response) {
        response.body = "ok";
    });
}

std::array<std::string, 3> DemoServer::VersionControlUrls() const {
    return {m_Server.Url("/vc1/version.json"), m_Server.Url("/vc2/version.json"), m_Server.Url("/vc3/version.json")};
}

std::string DemoServer::MakeDocument() const {
    // The list values are the content build's; read per request, as the content may be rebuilt between runs.
    nlohmann::json built = nlohmann::json::object();
    // If the file is missing the stream tests false, `built` stays an empty object, and the
    // document still goes out with its list values at 0.
    std::ifstream in(m_Cdn / "version.json", std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns parse exceptions off: malformed text gives a discarded value,
        // which is no object and so becomes an empty one below.
        built = nlohmann::json::parse(text.str(), nullptr, false);
        if (!built.is_object()) built = nlohmann::json::object();
    }
    // A key that is absent or holds anything but an integer reads as 0, so the string "5" gives 0
    // while -7 passes through.
    auto value = [&](const char* key) -> int64_t {
        auto it = built.find(key);
        return it != built.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
    };
    // The base address ends without a slash, because each mount brings its own: base + "/cdnA/".
    // Channel and platform are not part of the addresses sent.
    const std::string base = m_Server.BaseUrl();
    nlohmann::json entry = {
        {"forceUpdateCheck", false},
        {"forceUpdateUrl", "https://store.demo.invalid/travok"},
        {"cdnAddress", base + kMounts[0]},
        {"cdnAddressOne", base + kMounts[1]},
        {"cdnAddressTwo", base + kMounts[2]},
        {"otherCDNAddress", nlohmann::json::array()},
        {"clientVersion", m_Document.clientVersion},
        {"opGameId", "123"},
        {"opId", "456"},
        {"extraVersion", ""},
        {"resLatestVersion", m_Document.resLatestVersion},
        {"resLimitVersion", "0"},
        {"wifiLimitDownloadSize", m_Document.wifiLimitDownloadSize},
        {"carrierLimitDownloadSize", m_Document.carrierLimitDownloadSize},
        {"showTipWhenWifiToCarrier", m_Document.showTipWhenWifiToCarrier},
        {"customServiceUrl", "https://service.demo.invalid/help"},
        {"VersionListLength", value("VersionListLength")},
        {"VersionListHashCode", value("VersionListHashCode")},
        {"VersionListZipLength", value("VersionListZipLength")},
        {"VersionListZipHashCode", value("VersionListZipHashCode")},
        {"reviewVersion", ""},
        {"testServerListAddress", ""},
    };
    // The inner double braces make an object with one member, the entry under opKey; readers must
    // look it up by that exact key.
    nlohmann::json doc = {{"clientVersionMap", {{m_Document.opKey, entry}}}};
    return doc.dump();
}

// Starting from an empty list means a switch turned off needs no removal: its fault is just not
// added again. m_MountFlaky is not counted down here, so a change to any switch adds the flaky
// fault again with its full count.
void DemoServer::ApplyFaults() {
    m_Server.ClearFaults();
    for (int i = 0; i < 3; ++i) {
        if (m_VcFault[static_cast<size_t>(i)]) {
            Testing::Fault f;
            f.status = 503;
            m_Server.AddFault("/vc" + std::to_string(i + 1) + "/", f);
        }
        // A count of zero or less adds no flaky fault.
        if (m_MountFlaky[static_cast<size_t>(i)] > 0) {
            Testing::Fault f;
            f.dropBody = true;
            f.times = m_MountFlaky[static_cast<size_t>(i)];
            // For mount 0 and subPath "hotdll/" this gives "/cdnA/Demo/Android/hotdll/"; an empty
            // subPath covers the whole platform folder.
            m_Server.AddFault(
                std::string(kMounts[i]) + m_Channel + "/" + m_Platform + "/" + m_FlakyPath[static_cast<size_t>(i)], f);
        }
        if (m_MountFault[static_cast<size_t>(i)]) {
            Testing::Fault f;
            f.status = 404;
            m_Server.AddFault(kMounts[i], f);
        }
    }
}

void DemoServer::SetVersionControlFault(int index, bool on) {
    // An index outside 0 to 2 is ignored and leaves the server's faults as they are.
    if (index < 0 || index > 2) return;
    m_VcFault[static_cast<size_t>(index)] = on;
    ApplyFaults();
}

void DemoServer::SetMountFault(int index, bool on) {
    if (index < 0 || index > 2) return;
    m_MountFault[static_cast<size_t>(index)] = on;
    ApplyFaults();
}

// Each mount has one slot, so a second call replaces the earlier count and path, and `times` 0
// ends the flakiness.
void DemoServer::SetMountFlaky(int index, int times, const std::string& subPath) {
    if (index < 0 || index > 2) return;
    m_MountFlaky[static_cast<size_t>(index)] = times;
    m_FlakyPath[static_cast<size_t>(index)] = subPath;
    ApplyFaults();
}

// The range check comes first so that && never indexes outside the array; a bad index reads as no
// fault.
bool DemoServer::VersionControlFault(int index) const {
    return index >= 0 && index <= 2 && m_VcFault[static_cast<size_t>(index)];
}
bool DemoServer::MountFault(int index) const {
    return index >= 0 && index <= 2 && m_MountFault[static_cast<size_t>(index)];
}

// Queries are left out: a report to "/api?action=..." is listed as "/api".
std::vector<std::string> DemoServer::RequestPaths() const {
    std::vector<std::string> paths;
    for (const Testing::RecordedRequest& r : m_Server.Requests())
        paths.push_back(r.path);
    return paths;
}

}  // namespace Player
