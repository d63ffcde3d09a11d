/*
 * Converts IPv4 and IPv6 addresses between text and bytes, leaving the address grammar to
 * `inet_pton` and `inet_ntop`. `TryParse` does the checking and builds its result through the two
 * factories; `Parse` only turns its failure into an exception. The scope after '%' is handled
 * here, since it is cut off before conversion and appended again afterwards.
 */
#include "engine/net/IPAddress.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstring>

#include "engine/base/Exceptions.h"

namespace Engine {

IPAddress IPAddress::FromV4(const std::array<uint8_t, 4>& bytes) {
    IPAddress a;
    a.m_Family = AddressFamily::InterNetwork;
    // The other twelve bytes stay zero, which `operator==` relies on, as it compares all sixteen.
    std::memcpy(a.m_Bytes.data(), bytes.data(), 4);
    return a;
}

IPAddress IPAddress::FromV6(const std::array<uint8_t, 16>& bytes, uint32_t scopeId) {
    IPAddress a;
    a.m_Family = AddressFamily::InterNetworkV6;
    a.m_Bytes = bytes;
    a.m_ScopeId = scopeId;
    return a;
}

// `out` is written only on success.
bool IPAddress::TryParse(std::string_view text, IPAddress& out) {
    if (text.empty() || text.size() > 100 || text.find('\0') != std::string_view::npos) return false;
    std::string s(text);
    std::array<uint8_t, 16> bytes{};
    if (s.find(':') == std::string::npos) {
        if (inet_pton(AF_INET, s.c_str(), bytes.data()) != 1) return false;
        out = FromV4({bytes[0], bytes[1], bytes[2], bytes[3]});
        return true;
    }
    uint32_t scope = 0;
    std::size_t pct = s.find('%');
    if (pct != std::string::npos) {
        std::string zone = s.substr(pct + 1);
        s.erase(pct);
        if (zone.empty()) return false;
        bool numeric = zone.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) {
            // Nine digits give at most 999999999, which fits 32 bits, so `stoul` can't throw.
            if (zone.size() > 9) return false;
            scope = static_cast<uint32_t>(std::stoul(zone));
        } else {
            // An interface name is resolved on this machine; 0 means that none has it.
            scope = if_nametoindex(zone.c_str());
            if (scope == 0) return false;
        }
    }
    if (inet_pton(AF_INET6, s.c_str(), bytes.data()) != 1) return false;
    out = FromV6(bytes, scope);
    return true;
}

IPAddress IPAddress::Parse(std::string_view text) {
    IPAddress a;
    if (!TryParse(text, a)) throw FormatException("An invalid IP address was specified.");
    return a;
}

bool IPAddress::IsLoopback() const {
    if (m_Family == AddressFamily::InterNetwork) return m_Bytes[0] == 127;
    static const std::array<uint8_t, 16> kLoop{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return m_Bytes == kLoop;
}

std::string IPAddress::ToString() const {
    char buffer[INET6_ADDRSTRLEN + 16] = {};
    if (m_Family == AddressFamily::InterNetwork) {
        inet_ntop(AF_INET, m_Bytes.data(), buffer, sizeof buffer);
        return buffer;
    }
    inet_ntop(AF_INET6, m_Bytes.data(), buffer, sizeof buffer);
    std::string s = buffer;
    if (m_ScopeId != 0) s += "%" + std::to_string(m_ScopeId);
    return s;
}

}  // namespace Engine
