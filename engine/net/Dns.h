#pragma once
// Host-name resolution through the system resolver.
//
//   Dns::GetHostAddresses        blocks the caller for the lookup (for the few callers that must)
//   Dns::GetHostAddressesAsync   looks up on a resolver thread; the result arrives on the main thread
//
// Both give the addresses in the resolver's order, each once. An address literal is answered as itself
// without a lookup (and without waiting for a resolver thread). A failed lookup raises (or reports)
// SocketException with the resolver's message.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/base/Exceptions.h"
#include "engine/net/IPAddress.h"

namespace Engine {

class SocketException : public SystemException {
public:
    SocketException(int errorCode, const std::string& message) : SystemException(message), m_ErrorCode(errorCode) {}
    const char* TypeName() const noexcept override { return "SocketException"; }
    // 11001 host not found, 11002 try again, 11003 no recovery, 11004 no data, 10022 invalid argument.
    int ErrorCode() const noexcept { return m_ErrorCode; }

private:
    int m_ErrorCode;
};

// One asynchronous lookup: an AsyncOperation that completes on the main thread. It stays alive until it
// completes even when dropped.
class HostLookup : public AsyncOperation {
public:
    explicit HostLookup(std::string hostName) : m_HostName(std::move(hostName)) {}

    const std::string& HostName() const { return m_HostName; }
    // Empty until done, and when the lookup failed.
    const std::vector<IPAddress>& Addresses() const { return m_Addresses; }
    // The failure (a SocketException), or null.
    const std::shared_ptr<const SocketException>& Error() const { return m_Error; }

private:
    friend class Dns;
    std::string m_HostName;
    std::vector<IPAddress> m_Addresses;
    std::shared_ptr<const SocketException> m_Error;
};

class Dns {
public:
    static std::vector<IPAddress> GetHostAddresses(const std::string& hostNameOrAddress);
    static std::shared_ptr<HostLookup> GetHostAddressesAsync(const std::string& hostNameOrAddress);
    // Lookups that may run at once, each on its own resolver thread; further names wait for a free one.
    static constexpr std::size_t kResolverThreads = 8;

    // Names under the special-use "invalid" domain never resolve; they are answered here without asking the
    // network's resolver, as resolvers are meant to.
    static bool IsReservedInvalidName(std::string_view host);

    // ---- test table: answers for names, asked before the system resolver, so lookups are deterministic ----
    struct TestAnswer {
        std::vector<IPAddress> addresses;
        std::string error;                    // non-empty: the lookup fails with this message (11001)
        std::chrono::milliseconds delay{0};   // the resolver thread waits this long first
    };
    static void SetTestAnswer(const std::string& host, TestAnswer answer);
    static void ClearTestAnswers();

private:
    static void PostAnswer(const std::shared_ptr<HostLookup>& lookup, std::vector<IPAddress> addresses,
                           std::shared_ptr<const SocketException> error);
};

}  // namespace Engine
