#pragma once
// Absolute addresses as the web client and the host lookups need them: scheme, host, port, path and query.
// Text that is not an absolute address raises UriFormatException with the usual "Invalid URI: ..." text.
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine {

class UriFormatException : public FormatException {
public:
    using FormatException::FormatException;
    const char* TypeName() const noexcept override { return "UriFormatException"; }
};

class Uri {
public:
    // Leading and trailing blanks are ignored.
    explicit Uri(const std::string& text);
    static bool TryCreate(const std::string& text, Uri& out);

    const std::string& OriginalString() const { return m_Original; }
    const std::string& Scheme() const { return m_Scheme; }  // lower-case
    // Lower-case; an IPv6 address keeps its brackets. Empty for a file address without host.
    const std::string& Host() const { return m_Host; }
    // The host as a resolver takes it (IPv6 without brackets).
    std::string DnsSafeHost() const;
    // The given port, or the scheme's default (80, 443, 21), or -1 when the scheme has none.
    int Port() const { return m_Port; }
    bool IsDefaultPort() const { return !m_ExplicitPort; }
    const std::string& AbsolutePath() const { return m_Path; }  // "/" at least for web addresses
    const std::string& Query() const { return m_Query; }        // with its '?', or empty
    std::string PathAndQuery() const { return m_Path + m_Query; }
    bool IsFile() const { return m_Scheme == "file"; }

private:
    Uri() = default;
    void Parse(const std::string& text);

    std::string m_Original;
    std::string m_Scheme;
    std::string m_Host;
    int m_Port = -1;
    bool m_ExplicitPort = false;
    std::string m_Path;
    std::string m_Query;
};

}  // namespace Engine
