/*
 * Keeps named SDK parameters in insertion order and writes them as compact JSON by one of two
 * routes. ToJson first tries AppendObject, which writes straight into a string. If a key at any
 * depth is not valid UTF-8 it starts over with ToObject, which builds a JSON document where
 * colliding names can be merged. Both routes keep the entry order and repair invalid string values
 * through Repaired, so a change to the handling of a value type has to be made in both.
 */
#include "platform/sdk/bridge/SdkParams.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"
#include "platform/sdk/bridge/SdkLog.h"

namespace VelkitV4 {

namespace {

// The flag belongs to the caller and limits the warnings to one for each entry, even when its key
// and value both need repair.
std::string Repaired(std::string_view text, const std::string& key, bool& warned) {
    if (Engine::Utf8::IsValid(text)) return std::string(text);
    if (!warned) {
        warned = true;
        SdkLog::Warning("SDK parameter '" + Engine::Utf8::Sanitize(key) +
                        "' is not valid UTF-8; the invalid bytes are sent as U+FFFD.");
    }
    return Engine::Utf8::Sanitize(text);
}

nlohmann::ordered_json ToObject(const SdkParams& params) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const SdkParams::Entry& entry : params.Entries()) {
        const std::string& key = entry.first;
        bool warned = false;
        std::string name = Repaired(key, key, warned);
        // A name that already exists after repair yields the same slot, so its value is
        // overwritten in place. Nothing else is inserted while the reference is in use.
        nlohmann::ordered_json& slot = object[name];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    slot = Repaired(v, key, warned);
                else if constexpr (std::is_same_v<T, SdkParams>)
                    slot = ToObject(v);
                else if constexpr (std::is_same_v<T, SdkJsonText>)
                    slot = nlohmann::ordered_json::parse(v.text, nullptr, false);
                else
                    slot = v;
            },
            entry.second);
    }
    return object;
}

// The JSON escapes of a compact writer: quote, backslash, the short control forms, \u00xx for the other
// control characters; everything else, UTF-8 included, as it stands.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the plain bytes not yet copied. They are appended in one piece when a byte needs
    // escaping: for a"b the quote at index 1 flushes a, run becomes 2, and b is copied after the
    // loop.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and would pass for
        // control characters below 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
                out.append(escape, sizeof escape);
            }
        }
    }
    // Copies the tail after the last escape, or the whole text if there was none. For empty text
    // it adds nothing and the result is a pair of quotes.
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

// ASCII needs no decoding; only text with other bytes is checked in full.
bool IsValidText(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return Engine::Utf8::IsValid(text);
    return true;
}

template <typename Int>
void AppendNumber(std::string& out, Int value) {
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not read.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The direct writer; false (with out left partial) when a key had to be repaired, since two keys may then
// collide and the object form decides which value stays.
bool AppendObject(std::string& out, const SdkParams& params) {
    out.push_back('{');
    bool first = true;
    for (const SdkParams::Entry& entry : params.Entries()) {
        // Checked at every level, because nested parameters come through this function too.
        if (!IsValidText(entry.first)) return false;
        if (!first) out.push_back(',');
        first = false;
        AppendEscaped(out, entry.first);
        out.push_back(':');
        // A return inside the visitor leaves only the lambda, so the failure of a nested object is
        // carried out through this variable.
        bool ok = true;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (IsValidText(v)) {
                        AppendEscaped(out, v);
                    } else {
                        // The key has already passed its check, so only the value can cause a
                        // warning and the flag can start afresh here.
                        bool warned = false;
                        AppendEscaped(out, Repaired(v, entry.first, warned));
                    }
                } else if constexpr (std::is_same_v<T, SdkParams>) {
                    ok = AppendObject(out, v);
                } else if constexpr (std::is_same_v<T, SdkJsonText>) {
                    // Copied without parsing, so the text has to be one complete JSON value for
                    // the result to be valid JSON.
                    out += v.text;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // bool needs its own branch, because std::to_chars deletes its overload for
                    // bool.
                    out += v ? "true" : "false";
                } else {
                    AppendNumber(out, v);
                }
            },
            entry.second);
        if (!ok) return false;
    }
    out.push_back('}');
    return true;
}

}  // namespace

// Entries are added one by one through Add, so a duplicate key in the list throws.
SdkParams::SdkParams(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
        Add(e.first, e.second);
}

// The check runs before key is moved from, so the exception can still quote it.
SdkParams& SdkParams::Add(std::string key, Value value) {
    if (ContainsKey(key))
        throw Engine::ArgumentException("An item with the same key has already been added. Key: " + key);
    m_Entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

// An existing key gets the new value at its old position, and a new key goes to the end.
SdkParams& SdkParams::Set(std::string key, Value value) {
    for (Entry& e : m_Entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return *this;
        }
    }
    m_Entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

SdkParams::Value& SdkParams::operator[](const std::string& key) {
    for (Entry& e : m_Entries)
        if (e.first == key) return e.second;
    // Reading an absent key through this operator also adds it, as an empty string. Find looks a
    // key up without changing the list.
    m_Entries.emplace_back(key, Value(std::string()));
    return m_Entries.back().second;
}

// The pointer refers to the stored value and is null when the key is absent. Do not keep it across
// changes to the list.
const SdkParams::Value* SdkParams::Find(std::string_view key) const noexcept {
    for (const Entry& e : m_Entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

bool SdkParams::Remove(std::string_view key) {
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if (it->first == key) {
            m_Entries.erase(it);
            return true;
        }
    }
    return false;
}

std::string SdkParams::ToJson() const {
    std::string out;
    // A starting size to save regrowth, not a limit: 10 entries reserve 64 + 320 = 384 bytes.
    out.reserve(64 + m_Entries.size() * 32);
    // On false, out holds a partial object and is abandoned.
    if (AppendObject(out, *this)) return out;
    // Two keys may become one after repair; the later value then wins, as JSON readers would read it anyway.
    return ToObject(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace VelkitV4
