/*
 * Splits an absolute address into scheme, host, port, path and query, checking each part as it
 * goes. `Parse` trims the text, reads the scheme, cuts the authority from the rest and then takes
 * host and port before path and query. It throws at the first part that fails. The public
 * constructor and `TryCreate` both run it on a fresh object, which it needs because it never
 * resets the explicit-port flag.
 */
#include "engine/net/Uri.h"

#include <cctype>

#include "engine/net/IPAddress.h"

namespace Engine {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return -1;
}

// Bytes from 0x80 up pass, so UTF-8 host names are accepted; blanks, colons and '%' are not.
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

Uri::Uri(const std::string& text) { Parse(text); }

bool Uri::TryCreate(const std::string& text, Uri& out) {
    try {
        // Parsing into a temporary leaves `out` untouched when the text is refused, since `Parse`
        // fills members before it may throw.
        Uri u;
        u.Parse(text);
        out = std::move(u);
        return true;
    } catch (const UriFormatException&) {
        return false;
    }
}

std::string Uri::DnsSafeHost() const {
    if (m_Host.size() >= 2 && m_Host.front() == '[' && m_Host.back() == ']') return m_Host.substr(1, m_Host.size() - 2);
    return m_Host;
}

void Uri::Parse(const std::string& text) {
    m_Original = text;
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string s = text.substr(b, e - b);
    if (s.empty()) throw UriFormatException("Invalid URI: The URI is empty.");

    std::size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0])))
        throw UriFormatException("Invalid URI: The format of the URI could not be determined.");
    for (std::size_t i = 0; i < colon; ++i) {
        char c = s[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            throw UriFormatException("Invalid URI: The URI scheme is not valid.");
    }
    m_Scheme = Lower(s.substr(0, colon));
    std::string rest = s.substr(colon + 1);
    // Text shorter than two characters compares unequal here, so "http:" also ends up in this
    // branch.
    if (rest.compare(0, 2, "//") != 0) {
        if (m_Scheme == "http" || m_Scheme == "https" || m_Scheme == "file")
            throw UriFormatException("Invalid URI: The format of the URI could not be determined.");
        m_Path = rest;  // mailto:, data: and their kind carry no authority
        return;
    }
    rest.erase(0, 2);
    std::size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    std::string tail = end == std::string::npos ? "" : rest.substr(end);

    // User information before the last '@' is dropped and kept only in the original string.
    std::size_t at = authority.rfind('@');
    std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string host, port;
    // Brackets are handled apart because the colons inside are not port separators: "[::1]:8080"
    // splits into "[::1]" and "8080".
    if (!hostPort.empty() && hostPort.front() == '[') {
        std::size_t close = hostPort.find(']');
        if (close == std::string::npos) throw UriFormatException("Invalid URI: The hostname could not be parsed.");
        host = hostPort.substr(0, close + 1);
        std::string after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') throw UriFormatException("Invalid URI: The hostname could not be parsed.");
            port = after.substr(1);
            m_ExplicitPort = true;
        }
        IPAddress ignored;
        if (!IPAddress::TryParse(host.substr(1, host.size() - 2), ignored) ||
            ignored.Family() != AddressFamily::InterNetworkV6)
            throw UriFormatException("Invalid URI: The hostname could not be parsed.");
    } else {
        // With several colons the last one splits, and the host then fails on the colon left in
        // it, so an IPv6 address needs brackets.
        std::size_t pc = hostPort.rfind(':');
        host = pc == std::string::npos ? hostPort : hostPort.substr(0, pc);
        if (pc != std::string::npos) {
            port = hostPort.substr(pc + 1);
            m_ExplicitPort = true;
        }
        for (char c : host)
            if (!IsHostChar(c)) throw UriFormatException("Invalid URI: The hostname could not be parsed.");
    }
    if (host.empty() && m_Scheme != "file") throw UriFormatException("Invalid URI: The hostname could not be parsed.");
    m_Host = Lower(host);

    m_Port = DefaultPort(m_Scheme);
    if (m_ExplicitPort) {
        if (port.empty() || port.size() > 5) throw UriFormatException("Invalid URI: Invalid port specified.");
        int value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) throw UriFormatException("Invalid URI: Invalid port specified.");
            value = value * 10 + (c - '0');
        }
        if (value > 65535) throw UriFormatException("Invalid URI: Invalid port specified.");
        m_Port = value;
        if (value == DefaultPort(m_Scheme)) m_ExplicitPort = false;
    }

    // The fragment goes first, because a '?' inside it starts no query: "/a#b?c" gives the path
    // "/a" and an empty query.
    std::size_t hash = tail.find('#');
    if (hash != std::string::npos) tail.erase(hash);
    std::size_t q = tail.find('?');
    m_Path = q == std::string::npos ? tail : tail.substr(0, q);
    m_Query = q == std::string::npos ? "" : tail.substr(q);
    // push_back, not = "/": GCC 12 warns falsely (-Wrestrict) on assigning a literal here.
    if (m_Path.empty()) m_Path.push_back('/');
}

}  // namespace Engine
