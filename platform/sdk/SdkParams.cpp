/*
 * Holds named SDK parameters in insertion order and renders them as compact JSON. Add, Set and
 * operator[] look for the key before appending, so none of them makes a second entry for it.
 * ToJson goes through ToObject, which builds an ordered JSON object, repairs invalid UTF-8 and
 * calls itself for nested parameters.
 */
#include "platform/sdk/SdkParams.h"

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"
#include "platform/sdk/SdkLog.h"

namespace VelkitV4 {

namespace {

// The caller passes the same flag for an entry's key and its value, so an entry with both broken
// logs one warning. The line names the key but not the value.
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
        // When two keys are repaired to the same name this finds the existing member, so the later
        // value lands at the earlier position. The reference holds because nothing else is
        // inserted into the object before the value is assigned.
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

}  // namespace

// Goes through Add, so a key repeated in the list throws.
SdkParams::SdkParams(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
        Add(e.first, e.second);
}

SdkParams& SdkParams::Add(std::string key, Value value) {
    if (ContainsKey(key))
        throw Engine::ArgumentException("An item with the same key has already been added. Key: " + key);
    m_Entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Replacing a value keeps the entry's place, and with it the order of the JSON output.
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

// A missing key is created with an empty string. The reference points into the list, so use it
// before adding or removing entries.
SdkParams::Value& SdkParams::operator[](const std::string& key) {
    for (Entry& e : m_Entries)
        if (e.first == key) return e.second;
    m_Entries.emplace_back(key, Value(std::string()));
    return m_Entries.back().second;
}

const SdkParams::Value* SdkParams::Find(std::string_view key) const noexcept {
    for (const Entry& e : m_Entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

// Returning straight after the erase means the invalidated iterator is not advanced.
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
    // Two keys may become one after repair; the later value then wins, as JSON readers would read it anyway.
    return ToObject(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace VelkitV4
