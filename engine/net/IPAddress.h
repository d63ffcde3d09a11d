#pragma once
// An IPv4 or IPv6 address with its canonical text form (dotted quad; RFC 5952 compressed lower-case hex,
// with "%<scope>" for scoped addresses).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class AddressFamily { Unspecified = 0, InterNetwork = 2, InterNetworkV6 = 23 };

class IPAddress {
public:
    IPAddress() = default;  // 0.0.0.0
    static IPAddress FromV4(const std::array<uint8_t, 4>& bytes);
    static IPAddress FromV6(const std::array<uint8_t, 16>& bytes, uint32_t scopeId = 0);

    // Strict forms only ("1.2.3.4", "::1", "fe80::1%2"); raises FormatException
    // "An invalid IP address was specified." otherwise.
    static IPAddress Parse(std::string_view text);
    static bool TryParse(std::string_view text, IPAddress& out);

    AddressFamily Family() const { return m_Family; }
    const std::array<uint8_t, 16>& Bytes() const { return m_Bytes; }  // IPv4 uses the first four
    uint32_t ScopeId() const { return m_ScopeId; }
    bool IsLoopback() const;
    std::string ToString() const;

    friend bool operator==(const IPAddress& a, const IPAddress& b) {
        return a.m_Family == b.m_Family && a.m_Bytes == b.m_Bytes && a.m_ScopeId == b.m_ScopeId;
    }

private:
    AddressFamily m_Family = AddressFamily::InterNetwork;
    std::array<uint8_t, 16> m_Bytes{};
    uint32_t m_ScopeId = 0;
};

}  // namespace Engine
