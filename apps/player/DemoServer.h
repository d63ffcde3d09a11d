#pragma once
// DemoServer: the player's embedded content network on 127.0.0.1, built on the loopback server.
//
//   /vc1/version.json /vc2/... /vc3/...   the three version-control addresses; the document is made per request
//                                         with the server's base address and the content build's list values
//   /cdnA/ /cdnB/ /cdnC/                  content mounts of one folder, below "<channel>/<platform>/"
//   POST /api                             the client reports; answered 200 "ok"
//
// Every address and mount has a fault switch (a version-control address answers 503, a mount 404), and the
// request log shows what the run asked for.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/net/LoopbackServer.h"

namespace Player {

class DemoServer {
public:
    // What the version-control document says.
    struct Document {
        std::string clientVersion;     // the application version admitted
        std::string resLatestVersion;  // the resource version on the content network
        int64_t wifiLimitDownloadSize = 0;
        int64_t carrierLimitDownloadSize = 0;
        bool showTipWhenWifiToCarrier = false;
        std::string opKey = "123-456";  // "opGameId-opId" of the entry
    };

    // `cdnFolder` holds what `restool content build` made (its version.json gives the list values).
    DemoServer(const std::filesystem::path& cdnFolder, const std::string& channel, const std::string& platform,
               Document document);

    std::string BaseUrl() const { return m_Server.BaseUrl(); }
    // The three version-control addresses.
    std::array<std::string, 3> VersionControlUrls() const;
    // The report address: the reports append "api?action=..." to it.
    std::string ReportBaseUrl() const { return m_Server.BaseUrl() + "/"; }
    static constexpr const char* kReportPath = "/api";

    // 0..2: version-control address 1..3; a mount "A".."C" through ToggleMount.
    void SetVersionControlFault(int index, bool on);
    void SetMountFault(int index, bool on);
    bool VersionControlFault(int index) const;
    bool MountFault(int index) const;
    // Answers below "<mount><channel>/<platform>/<subPath>" drop their body, the next `times` of them (a flaky
    // network), then they come whole again.
    void SetMountFlaky(int index, int times, const std::string& subPath = {});

    // Paths of every request so far, in order.
    std::vector<std::string> RequestPaths() const;
    Testing::LoopbackServer& Server() noexcept { return m_Server; }

    static constexpr const char* kMounts[3] = {"/cdnA/", "/cdnB/", "/cdnC/"};

private:
    std::string MakeDocument() const;
    void ApplyFaults();

    Testing::LoopbackServer m_Server;
    std::filesystem::path m_Cdn;
    std::string m_Channel, m_Platform;
    Document m_Document;
    std::array<bool, 3> m_VcFault{};
    std::array<bool, 3> m_MountFault{};
    std::array<int, 3> m_MountFlaky{};
    std::array<std::string, 3> m_FlakyPath;
};

}  // namespace Player
