#include "platform/sdk/bridge/SdkPayload.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"

namespace Travok::Daxel::SDK::Payload {

Json Parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        throw Engine::FormatException("The payload is not JSON.");
    }
}

bool Has(const Json& p, const char* key) noexcept { return p.is_object() && p.contains(key); }

const Json& Member(const Json& p, const char* key) {
    if (!p.is_object()) throw Engine::InvalidOperationException(std::string("Cannot read member '") + key +
                                                                "' of a value that is not an object.");
    auto it = p.find(key);
    if (it == p.end()) throw Engine::KeyNotFoundException(std::string("The given key '") + key +
                                                          "' was not present in the dictionary.");
    return *it;
}

int32_t AsInt(const Json& value) {
    if (value.is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
    if (value.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
    throw Engine::InvalidCastException("Cannot cast " + std::string(value.type_name()) + " to a 32-bit integer.");
}

std::string Text(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string JsonOf(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

int Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string Base64Bytes(std::string_view code) {
    std::string clean;
    clean.reserve(code.size());
    for (unsigned char c : code)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(static_cast<char>(c));
    const auto invalid = [] { return Engine::FormatException("The input is not a valid Base-64 string."); };
    if (clean.size() % 4 != 0) throw invalid();
    std::size_t padding = 0;
    while (padding < clean.size() && padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        const int v = Sextet(static_cast<unsigned char>(clean[i]));
        if (v < 0) throw invalid();
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    if (count == 3) {
        out.push_back(static_cast<char>((bits >> 10) & 0xFF));
        out.push_back(static_cast<char>((bits >> 2) & 0xFF));
    } else if (count == 2) {
        out.push_back(static_cast<char>((bits >> 4) & 0xFF));
    } else if (count == 1) {
        throw invalid();
    }
    return out;
}

}  // namespace

std::string DecodeBase64(std::string_view codeType, std::string_view code) {
    std::string bytes = Base64Bytes(code);
    std::string name;
    for (char c : codeType)
        if (c != '-' && c != '_') name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (name == "utf8") return Engine::Utf8::Sanitize(bytes);
    return std::string(code);
}

}  // namespace Travok::Daxel::SDK::Payload
