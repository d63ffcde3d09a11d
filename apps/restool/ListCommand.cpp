// restool list: version lists as JSON and back.
//
//   restool list dump FILE                       the list as JSON on standard output
//   restool list build IN.json OUT [--version N] writes the list IN.json describes
//
// The JSON names the kind ("GFP", "GFU", "GFR", "GFW", "GFK") and the version, then the list's
// fields in lowerCamelCase; a none string is null. Without --version, build uses the "version"
// member of the input, else the latest version of the kind.
#include "apps/restool/Restool.h"

#include "engine/base/Exceptions.h"
#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/base/UtilityZipUtil.h"
#include "resource/runtime/helpers/DefaultZipHelper.h"
#include "resource/tools/ReadTrackingStream.h"
#include "resource/tools/ToolVersionListSerializers.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

using json = nlohmann::ordered_json;
using namespace Travok::Managers::ResourceManagerV2;
using Framework::Resource::LocalVersionList;
using Framework::Resource::PackageVersionList;
using Framework::Resource::ResourcePackVersionList;
using Framework::Resource::UpdatableVersionList;

const char* const kUsage =
    "  restool list dump FILE\n"
    "  restool list build IN.json OUT [--version N]";

// Refuses the input by throwing. Since it does not return, callers such as OptionalText can use
// the value straight after their check without an else branch.
[[noreturn]] void Bad(const std::string& message) { throw Restool::UsageError{message}; }

// ---- to JSON -------------------------------------------------------------------------------------------------

json Text(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

json Indexes(const std::vector<int32_t>& indexes) { return json(indexes); }

// Serves both package and updatable lists, whose accessors agree except for a few resource fields.
// The JSON type keeps insertion order, so the order of the statements here is the order of the
// output. ListFromJson is the reverse.
template <typename List>
json ListToJson(const List& list) {
    json out;
    out["applicableGameVersion"] = list.ApplicableGameVersion();
    out["internalResourceVersion"] = list.InternalResourceVersion();
    out["variantPrefixUrl"] = list.VariantPrefixUrl();
    json assets = json::array();
    for (const auto& a : list.GetAssets())
        assets.push_back({{"name", a.Name()}, {"dependencyAssetIndexes", Indexes(a.GetDependencyAssetIndexes())}});
    out["assets"] = std::move(assets);
    json resources = json::array();
    for (const auto& r : list.GetResources()) {
        json j = {{"name", r.Name()},         {"rawName", r.RawName()},   {"variant", Text(r.Variant())},
                  {"extension", Text(r.Extension())}, {"loadType", r.LoadType()}, {"length", r.Length()},
                  {"hashCode", r.HashCode()}};
        // This has to be if constexpr: the branch not taken is not instantiated, so each list type
        // needs only the accessors it really has.
        if constexpr (std::is_same_v<List, UpdatableVersionList>) {
            j["zipLength"] = r.ZipLength();
            j["zipHashCode"] = r.ZipHashCode();
        } else {
            j["packIndex"] = r.GetPackIndex();
        }
        j["assetIndexes"] = Indexes(r.GetAssetIndexes());
        resources.push_back(std::move(j));
    }
    out["resources"] = std::move(resources);
    json fileSystems = json::array();
    for (const auto& f : list.GetFileSystems())
        fileSystems.push_back({{"name", f.Name()}, {"resourceIndexes", Indexes(f.GetResourceIndexes())}});
    out["fileSystems"] = std::move(fileSystems);
    json groups = json::array();
    for (const auto& g : list.GetResourceGroups())
        groups.push_back({{"name", g.Name()}, {"resourceIndexes", Indexes(g.GetResourceIndexes())}});
    out["resourceGroups"] = std::move(groups);
    return out;
}

// Used for both GFR and GFW. These lists have a status per resource and a ready flag, but no
// assets, resource groups or game version.
json LocalToJson(const LocalVersionList& list) {
    json out;
    out["internalResourceVersion"] = list.InternalResourceVersion();
    out["isReady"] = list.IsReady;
    json resources = json::array();
    for (const auto& r : list.GetResources())
        resources.push_back({{"name", r.Name()},           {"rawName", r.RawName()},   {"variant", Text(r.Variant())},
                             {"extension", Text(r.Extension())}, {"loadType", r.LoadType()}, {"length", r.Length()},
                             {"hashCode", r.HashCode()},   {"status", r.Status()}});
    out["resources"] = std::move(resources);
    json fileSystems = json::array();
    for (const auto& f : list.GetFileSystems())
        fileSystems.push_back({{"name", f.Name()}, {"resourceIndexes", Indexes(f.GetResourceIndexes())}});
    out["fileSystems"] = std::move(fileSystems);
    return out;
}

// The list's own offset, length and hashCode stand beside the resources, and each resource has
// members with the same names for itself.
json PackToJson(const ResourcePackVersionList& list) {
    json out;
    out["offset"] = list.Offset();
    out["length"] = list.Length();
    out["hashCode"] = list.HashCode();
    json resources = json::array();
    for (const auto& r : list.GetResources())
        resources.push_back({{"name", r.Name()},           {"rawName", r.RawName()},     {"variant", Text(r.Variant())},
                             {"extension", Text(r.Extension())}, {"loadType", r.LoadType()},   {"offset", r.Offset()},
                             {"length", r.Length()},       {"hashCode", r.HashCode()},   {"zipLength", r.ZipLength()},
                             {"zipHashCode", r.ZipHashCode()}});
    out["resources"] = std::move(resources);
    return out;
}

// ---- from JSON -------------------------------------------------------------------------------------------------

// A member as a whole number within [low, high]; a missing member is an error unless a default is given.
int64_t Number(const json& object, const char* key, int64_t low, int64_t high, std::optional<int64_t> fallback = {}) {
    auto it = object.find(key);
    // An explicit null counts as missing, here and in the other readers below.
    if (it == object.end() || it->is_null()) {
        // The default is returned as it is, without the range check, so callers must pass one that
        // fits.
        if (fallback) return *fallback;
        Bad(std::string("missing number '") + key + "'");
    }
    // A number written as 3.0 is parsed as floating point and refused here, even though its value
    // is whole.
    if (!it->is_number_integer()) Bad(std::string("'") + key + "' is not a whole number");
    // Must come before the signed read. 18446744073709551615 would otherwise turn into -1 and
    // could pass the range check below.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        Bad(std::string("'") + key + "' is out of range");
    int64_t v = it->get<int64_t>();
    if (v < low || v > high) Bad(std::string("'") + key + "' is out of range");
    return v;
}
// The range check in Number makes the cast lossless. Hash codes are signed here, so a CRC of
// 0xffffffff has to be given as -1; 4294967295 is out of range.
int32_t Int32(const json& o, const char* key, std::optional<int64_t> fallback = {}) {
    return static_cast<int32_t>(Number(o, key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), fallback));
}
// 256 is refused instead of wrapping round to 0.
uint8_t Byte(const json& o, const char* key, std::optional<int64_t> fallback = {}) {
    return static_cast<uint8_t>(Number(o, key, 0, 255, fallback));
}

// Keeps "no text" apart from "empty text": a missing member or null gives nullopt, while "" stays
// a string. This mirrors Text on the way out.
std::optional<std::string> OptionalText(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) Bad(std::string("'") + key + "' is not a string or null");
    return it->get<std::string>();
}
// With allowMissing, a missing or null member becomes an empty string. A member of the wrong type
// is an error either way.
std::string RequiredText(const json& object, const char* key, bool allowMissing = false) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (allowMissing) return {};
        Bad(std::string("missing string '") + key + "'");
    }
    if (!it->is_string()) Bad(std::string("'") + key + "' is not a string");
    return it->get<std::string>();
}

// Returns a reference into the caller's JSON, or to one shared empty array when the member is
// missing or null. The input must therefore outlive the use of the result.
const json& Array(const json& object, const char* key) {
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) Bad(std::string("'") + key + "' is not an array");
    // Both record arrays and index arrays come through here, so objects and whole numbers are let
    // through alike. CheckObjects and IndexList then narrow that to the one kind they need.
    for (const auto& e : *it)
        if (!e.is_object() && !e.is_number_integer()) Bad(std::string("'") + key + "' holds an entry of the wrong kind");
    return *it;
}

std::vector<int32_t> IndexList(const json& object, const char* key) {
    std::vector<int32_t> indexes;
    for (const auto& e : Array(object, key)) {
        if (!e.is_number_integer()) Bad(std::string("'") + key + "' holds something other than whole numbers");
        // The element has no key of its own, so it is put into a one-member object to reuse the
        // range check of Int32.
        json wrapper = {{"i", e}};
        indexes.push_back(Int32(wrapper, "i"));
    }
    return indexes;
}

// Array also lets whole numbers through, so this is what turns away input such as "assets": [1, 2]
// before a record is read from it.
void CheckObjects(const json& array, const char* key) {
    for (const auto& e : array)
        if (!e.is_object()) Bad(std::string("'") + key + "' must hold objects");
}

// Builds a package or updatable list from its JSON. Build runs Validate first, so unknown keys and
// indexes out of range have been refused by then; this function deals with types, number ranges
// and defaults.
template <typename List>
List ListFromJson(const json& in) {
    std::vector<typename List::Asset> assets;
    const json& ja = Array(in, "assets");
    CheckObjects(ja, "assets");
    for (const auto& a : ja) assets.emplace_back(RequiredText(a, "name"), IndexList(a, "dependencyAssetIndexes"));
    std::vector<typename List::Resource> resources;
    const json& jr = Array(in, "resources");
    CheckObjects(jr, "resources");
    for (const auto& r : jr) {
        std::string name = RequiredText(r, "name");
        // rawName falls back to name when it is missing or null. The contains test must come
        // first, because operator[] on a const object may not be used with an absent key.
        std::string rawName = r.contains("rawName") && !r["rawName"].is_null() ? RequiredText(r, "rawName") : name;
        // The two resource types take different constructor arguments: the updatable one ends with
        // the asset indexes, the package one has the pack index after them.
        if constexpr (std::is_same_v<List, UpdatableVersionList>) {
            resources.emplace_back(name, rawName, OptionalText(r, "variant"), OptionalText(r, "extension"),
                                   Byte(r, "loadType", 0), Int32(r, "length", 0), Int32(r, "hashCode", 0),
                                   Int32(r, "zipLength", 0), Int32(r, "zipHashCode", 0), IndexList(r, "assetIndexes"));
        } else {
            resources.emplace_back(name, rawName, OptionalText(r, "variant"), OptionalText(r, "extension"),
                                   Byte(r, "loadType", 0), Int32(r, "length", 0), Int32(r, "hashCode", 0),
                                   IndexList(r, "assetIndexes"), Byte(r, "packIndex", 0));
        }
    }
    std::vector<typename List::FileSystem> fileSystems;
    const json& jf = Array(in, "fileSystems");
    CheckObjects(jf, "fileSystems");
    // Unlike assets and resources, file systems and groups may leave out their name, which then
    // becomes an empty string.
    for (const auto& f : jf) fileSystems.emplace_back(RequiredText(f, "name", true), IndexList(f, "resourceIndexes"));
    std::vector<typename List::ResourceGroup> groups;
    const json& jg = Array(in, "resourceGroups");
    CheckObjects(jg, "resourceGroups");
    for (const auto& g : jg) groups.emplace_back(RequiredText(g, "name", true), IndexList(g, "resourceIndexes"));
    return List(RequiredText(in, "applicableGameVersion", true), RequiredText(in, "internalResourceVersion", true),
                std::move(assets), std::move(resources), std::move(fileSystems), std::move(groups),
                RequiredText(in, "variantPrefixUrl", true));
}

// Builds the list for both GFR and GFW; Build picks the serializer that decides which of the two
// is written.
LocalVersionList LocalFromJson(const json& in) {
    std::vector<LocalVersionList::Resource> resources;
    const json& jr = Array(in, "resources");
    CheckObjects(jr, "resources");
    for (const auto& r : jr) {
        std::string name = RequiredText(r, "name");
        std::string rawName = r.contains("rawName") && !r["rawName"].is_null() ? RequiredText(r, "rawName") : name;
        resources.emplace_back(name, rawName, OptionalText(r, "variant"), OptionalText(r, "extension"),
                               Byte(r, "loadType", 0), Int32(r, "length", 0), Int32(r, "hashCode", 0), Byte(r, "status", 0));
    }
    std::vector<LocalVersionList::FileSystem> fileSystems;
    const json& jf = Array(in, "fileSystems");
    CheckObjects(jf, "fileSystems");
    for (const auto& f : jf) fileSystems.emplace_back(RequiredText(f, "name", true), IndexList(f, "resourceIndexes"));
    // A list that does not mention isReady is taken as not ready. Text or a number in its place is
    // refused, not converted.
    bool isReady = false;
    if (auto it = in.find("isReady"); it != in.end() && !it->is_null()) {
        if (!it->is_boolean()) Bad("'isReady' is not true or false");
        isReady = it->get<bool>();
    }
    return LocalVersionList(RequiredText(in, "internalResourceVersion", true), std::move(resources),
                            std::move(fileSystems), isReady);
}

// Offsets differ in width here. The list's own offset is limited to 32 bits, while its length and
// the offset of each resource may use the full 64.
ResourcePackVersionList PackFromJson(const json& in) {
    std::vector<ResourcePackVersionList::Resource> resources;
    const json& jr = Array(in, "resources");
    CheckObjects(jr, "resources");
    for (const auto& r : jr) {
        std::string name = RequiredText(r, "name");
        std::string rawName = r.contains("rawName") && !r["rawName"].is_null() ? RequiredText(r, "rawName") : name;
        resources.emplace_back(name, rawName, OptionalText(r, "variant"), OptionalText(r, "extension"),
                               Byte(r, "loadType", 0),
                               Number(r, "offset", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0),
                               Int32(r, "length", 0), Int32(r, "hashCode", 0), Int32(r, "zipLength", 0),
                               Int32(r, "zipHashCode", 0));
    }
    return ResourcePackVersionList(Int32(in, "offset", 0),
                                   Number(in, "length", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0),
                                   Int32(in, "hashCode", 0), std::move(resources));
}

// ---- commands --------------------------------------------------------------------------------------------------

// The server keeps its lists gzip-compressed; a list is dumped either way.
std::vector<uint8_t> Unpacked(std::vector<uint8_t> bytes, const std::string& path) {
    // 0x1f 0x8b opens every gzip file. A version list starts with the letter G, 0x47, so the two
    // cannot be confused. Anything else, including a file of fewer than two bytes, is passed on
    // unchanged for Dump to judge.
    if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) return bytes;
    // Decompress works through a helper that has to be installed first. One that is already set is
    // kept.
    if (!Framework::Utility::ZipUtil::ZipHelper())
        Framework::Utility::ZipUtil::SetZipHelper(std::make_shared<Runtime::DefaultZipHelper>());
    std::optional<std::vector<uint8_t>> unpacked;
    // The reason given when Decompress returns no data without throwing; an exception replaces it
    // with its own text.
    std::string why = "the helper declined";
    try {
        unpacked = Framework::Utility::ZipUtil::Decompress(bytes);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!unpacked) Bad("'" + path + "' is gzip data that cannot be unpacked: " + why);
    return std::move(*unpacked);
}

// Unpacks the file if needed, reads its kind and version from the first four bytes, lets the
// matching serializer read it and prints the result as JSON. Nothing is printed until the whole
// list has been read, so a damaged file gives an error and no partial output.
int Dump(const std::string& path) {
    std::vector<uint8_t> bytes = Unpacked(Engine::File::ReadAllBytes(path), path);
    // Three bytes of kind and one of version make up the header, so the reads below need at least
    // four. A file starting with G, F, U and the byte 2 is an updatable list of version 2.
    if (bytes.size() < 4) Bad("'" + path + "' is too short to be a version list");
    std::string kind(bytes.begin(), bytes.begin() + 3);
    int version = bytes[3];
    Runtime::ToolVersionListSerializers s;
    // The stream reads from the memory of bytes, which must stay alive and unchanged until the
    // list has been read.
    Engine::MemoryStream memory(bytes.data(), bytes.size());
    // The readers close their stream when they fail; this one keeps where the failing read began.
    Runtime::ReadTrackingStream in(memory);
    json body;
    // Checked before reading, so that some other file is reported as not being a version list
    // instead of as a damaged one.
    if (kind != "GFP" && kind != "GFU" && kind != "GFR" && kind != "GFW" && kind != "GFK")
        Bad("'" + path + "' is not a version list (its kind is not GFP, GFU, GFR, GFW or GFK)");
    try {
        // The reader gets the complete data, header included; the kind taken above only chooses
        // which serializer to call.
        if (kind == "GFP") body = ListToJson(s.package.Deserialize(in));
        else if (kind == "GFU") body = ListToJson(s.updatable.Deserialize(in));
        else if (kind == "GFR") body = LocalToJson(s.readOnly.Deserialize(in));
        else if (kind == "GFW") body = LocalToJson(s.readWrite.Deserialize(in));
        else body = PackToJson(s.resourcePack.Deserialize(in));
    } catch (const std::exception& e) {
        // Where the reader stopped, and in which record, tells a damaged file from a wrong one.
        const bool cut = dynamic_cast<const Engine::EndOfStreamException*>(&e) != nullptr;
        // A negative offset means there is no position to report, and the phrase is then left out.
        // A full message can run like this: 'a.dat' (GFU version 2, 40 bytes) is truncated at byte
        // 36 while reading, then the record and the reader's own text.
        std::string at = in.LastReadOffset() >= 0 ? " at byte " + std::to_string(in.LastReadOffset()) : "";
        const std::string place = Runtime::BuiltinVersionListSerializer::LastReadPlace();
        if (!place.empty()) at += " while reading " + place;
        Bad("'" + path + "' (" + kind + " version " + std::to_string(version) + ", " + std::to_string(bytes.size()) +
            " bytes) is " + (cut ? "truncated" : "damaged") + at + ": " + e.what());
    }
    // kind and version go in first so that they lead the output; update then appends the members
    // of body, none of which uses those two keys. Build accepts both, so a dump can be fed back to
    // it.
    json out = {{"kind", kind}, {"version", version}};
    out.update(body);
    // The replace handler puts a substitute character in place of bytes that are not valid UTF-8.
    // The default would throw, and a list with one odd name could not be dumped.
    std::string text = out.dump(2, ' ', false, json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// ---- strict input --------------------------------------------------------------------------------------------

// Every key a record of the kind may carry; anything else is a typo that would silently change what ships.
struct Shape {
    // top holds the keys of the list object itself, and the other sets those of one record in the
    // array of that sort.
    std::set<std::string> top, asset, resource, fileSystem, group;
};

// Starts from the resource keys that all kinds share and adds what each kind has on top. These
// sets must agree with what the ToJson functions write and the FromJson functions read: a key
// missing here makes build refuse it, even in the output of dump.
Shape ShapeOf(const std::string& kind) {
    const std::set<std::string> common = {"name", "rawName", "variant", "extension", "loadType", "length", "hashCode"};
    Shape shape;
    // The group and asset sets are filled for kinds without such arrays too. They go unused there,
    // because the check of the top keys refuses the array itself.
    shape.fileSystem = shape.group = {"name", "resourceIndexes"};
    shape.asset = {"name", "dependencyAssetIndexes"};
    shape.resource = common;
    if (kind == "GFP" || kind == "GFU") {
        shape.top = {"kind", "version", "applicableGameVersion", "internalResourceVersion", "variantPrefixUrl",
                     "assets", "resources", "fileSystems", "resourceGroups"};
        shape.resource.insert("assetIndexes");
        // A packIndex in a GFU list, or a zipLength in a GFP list, is thus refused as unknown
        // instead of being dropped.
        if (kind == "GFU") shape.resource.insert({"zipLength", "zipHashCode"});
        else shape.resource.insert("packIndex");
    } else if (kind == "GFR" || kind == "GFW") {
        shape.top = {"kind", "version", "internalResourceVersion", "resources", "fileSystems", "isReady"};
        shape.resource.insert("status");
    } else {
        // Build validates known kinds only, so GFK is the one kind that gets here.
        shape.top = {"kind", "version", "offset", "length", "hashCode", "resources"};
        shape.resource.insert({"offset", "zipLength", "zipHashCode"});
    }
    return shape;
}

// Names a record for messages, such as resources[3] ('ui/icon'). It runs on records not yet
// checked, so a name that is missing or not a string is simply left out.
std::string Where(const char* array, std::size_t i, const json& record) {
    std::string where = std::string(array) + "[" + std::to_string(i) + "]";
    if (auto it = record.find("name"); it != record.end() && it->is_string())
        where += " ('" + it->get<std::string>() + "')";
    return where;
}

// Stops at the first unknown key. Keys are compared exactly, so "rawname" is refused where
// "rawName" is meant.
void CheckKeys(const json& record, const std::set<std::string>& allowed, const std::string& where) {
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!allowed.count(it.key())) Bad(where + ": unknown key '" + it.key() + "'");
}

// Checks that each index points into an array of count entries. With two resources, index 2 is
// refused with the message that there are 2 resources (0 to 1). A missing member or one that is
// not an array passes, as the conversion deals with those.
void CheckIndexes(const json& record, const char* key, std::size_t count, const char* of, const std::string& where) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return;
    for (const auto& e : *it) {
        if (!e.is_number_integer()) continue;  // the conversion names the wrong kind
        const long long v = e.get<long long>();
        // The sign is tested first, so that the cast to unsigned sees only values it keeps
        // unchanged.
        if (v < 0 || static_cast<unsigned long long>(v) >= count)
            Bad(where + ": '" + key + "' holds " + std::to_string(v) + ", but there are " + std::to_string(count) +
                " " + of + " (0 to " + std::to_string(static_cast<long long>(count) - 1) + ")");
    }
}

// The lenient counterpart of Array: a member of the wrong type counts as empty here, and the
// conversion that follows reports it.
const json& Records(const json& in, const char* key) {
    static const json empty = json::array();
    auto it = in.find(key);
    return it == in.end() || !it->is_array() ? empty : *it;
}

// Checks what the conversion alone would let through: unknown keys, repeated asset names,
// resources without a length and indexes that point nowhere. It works on the raw JSON, so its
// messages can name the array position of the bad record.
void Validate(const json& in, const std::string& kind) {
    const Shape shape = ShapeOf(kind);
    CheckKeys(in, shape.top, "the list");
    const json& assets = Records(in, "assets");
    const json& resources = Records(in, "resources");
    // Maps each asset name to the position where it was first seen. Only asset names are checked
    // for repeats.
    std::map<std::string, std::size_t> assetNames;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const json& a = assets[i];
        // Entries that are not objects are skipped here and in the loops below; CheckObjects
        // refuses them during the conversion.
        if (!a.is_object()) continue;
        const std::string where = Where("assets", i, a);
        CheckKeys(a, shape.asset, where);
        CheckIndexes(a, "dependencyAssetIndexes", assets.size(), "assets", where);
        if (auto it = a.find("name"); it != a.end() && it->is_string()) {
            // emplace leaves an existing entry alone, so on a repeat the iterator leads to the
            // earlier asset and the message can name both places.
            auto [at, fresh] = assetNames.emplace(it->get<std::string>(), i);
            if (!fresh) Bad(where + ": the name is also the name of assets[" + std::to_string(at->second) + "]");
        }
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const json& r = resources[i];
        if (!r.is_object()) continue;
        const std::string where = Where("resources", i, r);
        CheckKeys(r, shape.resource, where);
        // The conversion would fill in 0 for a missing length, so a forgotten one has to be caught
        // here.
        if (!r.contains("length")) Bad(where + ": missing 'length'");
        // Has an effect for GFP and GFU only. In the other kinds the key check just above has
        // already refused assetIndexes.
        CheckIndexes(r, "assetIndexes", assets.size(), "assets", where);
    }
    // Both arrays hold a name and resource indexes, so one loop covers them; the first letter of
    // the key picks the set of allowed keys.
    for (const char* key : {"fileSystems", "resourceGroups"}) {
        const json& records = Records(in, key);
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!records[i].is_object()) continue;
            const std::string where = Where(key, i, records[i]);
            CheckKeys(records[i], key[0] == 'f' ? shape.fileSystem : shape.group, where);
            CheckIndexes(records[i], "resourceIndexes", resources.size(), "resources", where);
        }
    }
}

// Quoted texts in a message are cut to their first 80 characters, so an over-long name stays readable.
std::string Shortened(const std::string& message) {
    std::string out;
    std::size_t pos = 0;
    while (pos < message.size()) {
        const std::size_t open = message.find('\'', pos);
        const std::size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
        // No complete pair of quotes is left, so the rest of the message is copied whole,
        // including a single unmatched quote.
        if (close == std::string::npos) {
            out += message.substr(pos);
            break;
        }
        // Copies up to and including the opening quote; the closing one is added back after the
        // text.
        out += message.substr(pos, open + 1 - pos);
        const std::string quoted = message.substr(open + 1, close - open - 1);
        // A quoted name of 100 characters becomes its first 80, followed by "... (100
        // characters)". One of exactly 80 is kept whole.
        out += quoted.size() > 80 ? quoted.substr(0, 80) + "... (" + std::to_string(quoted.size()) + " characters)"
                                  : quoted;
        out += '\'';
        pos = close + 1;
    }
    return out;
}

// Parses, validates, converts and serializes into memory, and only then writes the file. Input
// that is refused at one of the earlier steps leaves outPath untouched.
int Build(const std::string& inPath, const std::string& outPath, std::optional<int> versionFlag) {
    json in;
    try {
        in = json::parse(Engine::File::ReadAllText(inPath));
    } catch (const json::exception& e) {
        Bad("'" + inPath + "' is not valid JSON: " + e.what());
    }
    if (!in.is_object()) Bad("the list must be a JSON object");
    std::string kind = RequiredText(in, "kind");
    // GFK has version 0 only, the other kinds 0 to 3. An unknown kind gets 3 as well and is
    // refused further down.
    int latest = kind == "GFK" ? 0 : 3;
    // With the flag given, the "version" member is not read at all, not even to check its type.
    int version = versionFlag ? *versionFlag : static_cast<int>(Number(in, "version", 0, 255, latest));
    // Number allows a full byte, and this narrows it to the versions of the kind: 4 is refused for
    // GFU, and so is 1 for GFK.
    if (version < 0 || version > latest) Bad("kind " + kind + " has no version " + std::to_string(version));
    Runtime::ToolVersionListSerializers s;
    Engine::MemoryStream out;
    auto v = static_cast<uint8_t>(version);
    try {
        // An unknown kind must skip validation. ShapeOf would treat it as GFK and complain about
        // its keys, hiding the real message about the kind at the end of the chain.
        if (kind == "GFP" || kind == "GFU" || kind == "GFR" || kind == "GFW" || kind == "GFK") Validate(in, kind);
        if (kind == "GFP") s.package.Serialize(out, ListFromJson<PackageVersionList>(in), v);
        else if (kind == "GFU") s.updatable.Serialize(out, ListFromJson<UpdatableVersionList>(in), v);
        else if (kind == "GFR") s.readOnly.Serialize(out, LocalFromJson(in), v);
        else if (kind == "GFW") s.readWrite.Serialize(out, LocalFromJson(in), v);
        else if (kind == "GFK") s.resourcePack.Serialize(out, PackFromJson(in), v);
        else Bad("unknown kind '" + kind + "' (GFP, GFU, GFR, GFW or GFK)");
    } catch (const Restool::UsageError& e) {
        // Caught apart from std::exception because its text is in the message member. Throwing
        // again from here does not enter the handler below.
        Bad(Shortened(e.message));
    } catch (const std::exception& e) {
        // Errors raised by the serializers end up as the same kind of refusal, with long quoted
        // names cut short.
        Bad(Shortened(e.what()));
    }
    // Reached only once the whole list has been serialized.
    Engine::File::WriteAllBytesAtomic(outPath, out.ToArray());
    return 0;
}

// args starts at the subcommand; the word "list" is not part of it. BadCommandLine is used for a
// wrongly shaped command line, Bad for a value that is wrong.
int ListMain(const Restool::Args& args) {
    if (args.empty()) Restool::BadCommandLine("missing subcommand");
    if (args[0] == "dump") {
        if (args.size() != 2) Restool::BadCommandLine("dump takes one file");
        return Dump(args[1]);
    }
    if (args[0] == "build") {
        std::vector<std::string> positional;
        std::optional<int> version;
        for (size_t i = 1; i < args.size(); ++i) {
            // The flag may stand before, between or after the two file names. If it is given
            // twice, the last one counts.
            if (args[i] == "--version") {
                if (i + 1 >= args.size()) Restool::BadCommandLine("--version needs a number");
                // Stepping i past the number keeps it from being taken as a file name.
                const std::string& n = args[++i];
                // At most three digits keeps std::stoi within range. 999 passes here and is
                // refused by Build, while "-1" fails on its dash.
                if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos)
                    Bad("--version needs a number, not '" + n + "'");
                version = std::stoi(n);
            } else {
                positional.push_back(args[i]);
            }
        }
        if (positional.size() != 2) Restool::BadCommandLine("build takes an input and an output file");
        return Build(positional[0], positional[1], version);
    }
    Restool::BadCommandLine("unknown subcommand '" + args[0] + "'");
}

// Built during static initialisation, before main runs. It ties the word "list" to the usage text
// and to ListMain, which nothing else here calls.
const Restool::RestoolCommand kListCommand("list", kUsage, ListMain);

}  // namespace
