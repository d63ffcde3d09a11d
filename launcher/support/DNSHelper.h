#pragma once
// DNSHelper: host resolution for the game's script code, answered through the script hook
// "L_Net.onIpDataCallback" with the JSON of an IpData. A dotted-decimal IPv4 literal is answered as itself; a
// failed local lookup falls back to the platform SDK's resolution when the SDK is enabled.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Travok::Framework::Network::Helpers {

struct IpData {
    std::vector<std::string> ipv6;
    std::vector<std::string> ipv4;
    std::optional<std::string> host;

    bool HasAddress() const noexcept { return !ipv6.empty() || !ipv4.empty(); }
    // {"ipv6": [...], "ipv4": [...], "host": ...} (null host when absent).
    std::string ToJson() const;
};

class DNSHelper {
public:
    static constexpr const char* LUAFunctionName_GetServerIpInfo = "L_Net.onIpDataCallback";

    static void ParseIp(const std::string& domainName);
    static void ParseIpToLua(std::optional<IpData> ipData);
    static void GetLocalHostEntryAsync(const std::string& hostname);
    // The SDK's answer; none or an answer without any address becomes an empty answer.
    static void OnGetServerIpInfo(std::optional<IpData> ipData);
    // Four dot-separated decimal parts, each 0 to 255.
    static bool IsDottedDecimalIPv4(const std::string& text);

    static const std::string& LastDomainName();
    static const std::map<std::string, IpData>& Cache();
    static void Reset();
};

}  // namespace Travok::Framework::Network::Helpers
