#pragma once
// SdkParams: the named parameters of one SDK request, kept in the order they were added, and their JSON text.
//
// Values are text, 32-bit or 64-bit integers, booleans, nested maps of the same kind, or JSON copied as it came;
// each keeps the type the caller gave (a number given as text stays text). Add refuses a key that is already
// there, as the request builders rely on; Set and operator[] replace a value in place, keeping its position.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace VelkitV4 {

// A value passed on as it came: compact JSON text of any JSON value (a copied member of a caller's object).
struct SdkJsonText {
    std::string text;
    friend bool operator==(const SdkJsonText& a, const SdkJsonText& b) { return a.text == b.text; }
};

class SdkParams {
public:
    using Value = std::variant<std::string, int32_t, int64_t, bool, SdkParams, SdkJsonText>;
    using Entry = std::pair<std::string, Value>;

    SdkParams() = default;
    SdkParams(std::initializer_list<Entry> entries);

    // ArgumentException "An item with the same key has already been added. Key: <key>" when present.
    SdkParams& Add(std::string key, Value value);
    SdkParams& Add(std::string key, const char* text) { return Add(std::move(key), Value(std::string(text))); }
    // Replaces the value of a present key where it stands, or appends the key.
    SdkParams& Set(std::string key, Value value);
    SdkParams& Set(std::string key, const char* text) { return Set(std::move(key), Value(std::string(text))); }
    // The value under the key, appended as empty text when absent.
    Value& operator[](const std::string& key);

    bool ContainsKey(std::string_view key) const noexcept { return Find(key) != nullptr; }
    const Value* Find(std::string_view key) const noexcept;
    bool Remove(std::string_view key);
    std::size_t Count() const noexcept { return m_Entries.size(); }
    bool Empty() const noexcept { return m_Entries.empty(); }
    const std::vector<Entry>& Entries() const noexcept { return m_Entries; }

    // Compact JSON, members in insertion order, strings escaped so the text reads back to the same values.
    // Text that is not valid UTF-8 (in a key or a value) is repaired with U+FFFD, one warning per key under the
    // SDK log module; this never raises.
    std::string ToJson() const;
    // The parameter text of a request: "" for no map at all, "{}" for an empty one.
    static std::string Text(const SdkParams* params) { return params == nullptr ? std::string() : params->ToJson(); }

    friend bool operator==(const SdkParams& a, const SdkParams& b) { return a.m_Entries == b.m_Entries; }

private:
    std::vector<Entry> m_Entries;
};

}  // namespace VelkitV4
