/*
 * Resolves host names and passes each answer as JSON to the script hook. ParseIp tries the cache,
 * then an IPv4 literal, then an asynchronous local lookup; if that lookup fails and the SDK is
 * enabled, the SDK is asked, and OnGetServerIpInfo takes in an SDK answer. These answers all go
 * through ParseIpToLua, which also fills the cache, so later requests for a cached name need no
 * lookup. The cache and the last requested name are process-wide and are dropped by Reset.
 */
#include "launcher/support/DNSHelper.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/net/Dns.h"
#include "engine/reflect/Box.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"

namespace Travok::Framework::Network::Helpers {
namespace {

struct State {
    std::string lastDomainName;
    std::map<std::string, IpData> cache;
};
State& S() {
    static State state;
    return state;
}
void ForgetDns() { DNSHelper::Reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetDns);

}  // namespace

std::string IpData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["ipv6"] = ipv6;
    j["ipv4"] = ipv4;
    // An absent host is written as null, so the key is present either way.
    j["host"] = host ? nlohmann::ordered_json(*host) : nlohmann::ordered_json(nullptr);
    return j.dump();
}

bool DNSHelper::IsDottedDecimalIPv4(const std::string& text) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        // Reading stops after four digits, which keeps the value small and still lets the check
        // below see that a part is too long.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        if (i == text.size()) return parts == 4;
        // A dot after the fourth part, as in "1.2.3.4.5", is refused.
        if (text[i] != '.' || parts == 4) return false;
        ++i;
    }
}

void DNSHelper::ParseIp(const std::string& domainName) {
    State& s = S();
    s.lastDomainName = domainName;
    if (auto hit = s.cache.find(domainName); hit != s.cache.end()) {
        ParseIpToLua(hit->second);
        return;
    }
    if (IsDottedDecimalIPv4(domainName)) {
        IpData literal;
        literal.host = domainName;
        literal.ipv4 = {domainName};
        ParseIpToLua(literal);
        return;
    }
    try {
        GetLocalHostEntryAsync(domainName);
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Log::DescribeException(e));
        ParseIpToLua(IpData{});
    }
}

void DNSHelper::GetLocalHostEntryAsync(const std::string& hostname) {
    std::shared_ptr<Engine::HostLookup> lookup = Engine::Dns::GetHostAddressesAsync(hostname);
    // The lookup is captured because its error and addresses are read only on completion.
    lookup->AddCompleted([lookup, hostname](Engine::AsyncOperation&) {
        if (!lookup->Error()) {
            IpData data;
            data.host = hostname;
            for (const Engine::IPAddress& address : lookup->Addresses()) {
                if (address.Family() == Engine::AddressFamily::InterNetwork) data.ipv4.push_back(address.ToString());
                else if (address.Family() == Engine::AddressFamily::InterNetworkV6) data.ipv6.push_back(address.ToString());
            }
            ParseIpToLua(data);
            return;
        }
        Engine::Log::Error(Engine::Format("本地DNS解析{0}异常，尝试SDK解析", hostname));
        Travok::Manager::LauncherTracing::ClientReportDnsError("DNSHelper", hostname, "本地DNS解析异常，尝试SDK解析");
        if (Travok::Managers::ResourceManagement::AppConfig::IsSDK()) {
            // Written with the JSON writer: a host name never breaks the request's quotes.
            const std::string params = nlohmann::json({{"host", hostname}}).dump();
            Travok::Gameplay::Managers::LauncherSdk::Get().Invoke("stats", "httpDNSParse", params);
        }
    });
}

void DNSHelper::OnGetServerIpInfo(std::optional<IpData> ipData) {
    if (!ipData || !ipData->HasAddress()) ipData = IpData{};
    ParseIpToLua(std::move(ipData));
}

void DNSHelper::ParseIpToLua(std::optional<IpData> ipData) {
    IpData data = ipData ? std::move(*ipData) : IpData{};
    // Answers without an address are not cached, so the next request for that name tries again.
    if (data.HasAddress()) S().cache[data.host.value_or(std::string())] = data;
    const auto& hook = Travok::Modules::Update::DependencyInjection::LuaAction;
    if (hook) hook(LUAFunctionName_GetServerIpInfo, {Engine::Box(data.ToJson())});
}

const std::string& DNSHelper::LastDomainName() { return S().lastDomainName; }
const std::map<std::string, IpData>& DNSHelper::Cache() { return S().cache; }
void DNSHelper::Reset() { S() = State{}; }

}  // namespace Travok::Framework::Network::Helpers
