/*
 * Turns the version-control JSON into a map from client version keys to update settings. Parse
 * checks the document's outer shape, hands each map entry to ReadEntry, and that matches member
 * names without regard to ASCII case and picks a reader by field type. Malformed values raise
 * exceptions, so a caller gets a complete result or none.
 */
#include "launcher/update/UpdateResult.h"

#include <charconv>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/serial/JsonValue.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

using Engine::JsonValue;

// Folds only A to Z; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

[[noreturn]] void WrongType(std::string_view name, const JsonValue& v) {
    throw Engine::FormatException("Member '" + std::string(name) + "' is " + v.KindName() + ".");
}

// Null leaves the field at its default instead of failing; the list reader does the same, while
// booleans and integers reject null.
void Read(std::string_view name, const JsonValue& v, std::string& out) {
    if (v.IsNull()) return;
    if (!v.IsString()) WrongType(name, v);
    out = std::string(v.Text());
}

void Read(std::string_view name, const JsonValue& v, bool& out) {
    if (!v.IsBool()) WrongType(name, v);
    out = v.Bool();
}

// Serves the integer fields; for bool and string the non-template overloads win.
template <class Int>
void Read(std::string_view name, const JsonValue& v, Int& out) {
    if (!v.IsNumber()) WrongType(name, v);
    const std::string_view text = v.Text();
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "1.5" stops at the dot and is refused, as is a value too
    // large for Int.
    if (ec != std::errc() || end != text.data() + text.size())
        throw Engine::FormatException("Member '" + std::string(name) + "' is not an integer of its range.");
    out = value;
}

void Read(std::string_view name, const JsonValue& v, std::vector<std::string>& out) {
    if (v.IsNull()) return;
    if (!v.IsArray()) WrongType(name, v);
    // A member that appears twice replaces the earlier list rather than extending it.
    out.clear();
    for (const JsonValue& e : v) {
        if (e.IsNull()) {
            // A null element becomes an empty text, so later elements keep their positions.
            out.emplace_back();
            continue;
        }
        if (!e.IsString()) WrongType(name, e);
        out.emplace_back(e.Text());
    }
}

// Unknown members are skipped and absent ones keep their defaults. For a repeated member the later
// non-null value wins.
UpdateResult ReadEntry(const JsonValue& obj) {
    if (!obj.IsObject()) WrongType("clientVersionMap entry", obj);
    UpdateResult r;
    for (const JsonValue& m : obj) {
        const std::string_view k = m.Key();
// The field name serves as both the JSON name and the struct member. The continue moves on to the
// next JSON member, so the macro works only directly inside this loop.
#define TRAVOK_MEMBER(field)                 \
    if (SameName(k, #field)) {               \
        Read(#field, m, r.field);            \
        continue;                            \
    }
        TRAVOK_MEMBER(forceUpdateCheck)
        TRAVOK_MEMBER(forceUpdateUrl)
        TRAVOK_MEMBER(cdnAddress)
        TRAVOK_MEMBER(cdnAddressOne)
        TRAVOK_MEMBER(cdnAddressTwo)
        TRAVOK_MEMBER(otherCDNAddress)
        TRAVOK_MEMBER(clientVersion)
        TRAVOK_MEMBER(opGameId)
        TRAVOK_MEMBER(opId)
        TRAVOK_MEMBER(extraVersion)
        TRAVOK_MEMBER(resLatestVersion)
        TRAVOK_MEMBER(resLimitVersion)
        TRAVOK_MEMBER(wifiLimitDownloadSize)
        TRAVOK_MEMBER(carrierLimitDownloadSize)
        TRAVOK_MEMBER(showTipWhenWifiToCarrier)
        TRAVOK_MEMBER(customServiceUrl)
        TRAVOK_MEMBER(VersionListLength)
        TRAVOK_MEMBER(VersionListHashCode)
        TRAVOK_MEMBER(VersionListZipLength)
        TRAVOK_MEMBER(VersionListZipHashCode)
        TRAVOK_MEMBER(reviewVersion)
        TRAVOK_MEMBER(testServerListAddress)
#undef TRAVOK_MEMBER
    }
    return r;
}

}  // namespace

VersionControlDocument VersionControlDocument::Parse(std::string_view json) {
    const Engine::JsonDocument doc = Engine::JsonDocument::Parse(json);
    const JsonValue& root = doc.Root();
    if (!root.IsObject()) throw Engine::FormatException(std::string("The document is ") + root.KindName() + ".");
    const JsonValue* map = nullptr;
    // There is no early exit, so the last matching member is used. The pointer refers into doc,
    // which must stay alive until the entries are read.
    for (const JsonValue& m : root)
        if (SameName(m.Key(), "clientVersionMap")) map = &m;
    // Absent and null raise a different exception type from a map of the wrong kind, which is a
    // format error.
    if (map == nullptr || map->IsNull()) throw Engine::NullReferenceException("The document has no clientVersionMap.");
    if (!map->IsObject()) WrongType("clientVersionMap", *map);
    VersionControlDocument result;
    // A repeated version key replaces the whole earlier entry; the two are not merged.
    for (const JsonValue& e : *map) result.clientVersionMap.insert_or_assign(std::string(e.Key()), ReadEntry(e));
    return result;
}

}  // namespace Travok::Gameplay::Modules::Update
