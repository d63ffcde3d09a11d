/*
 * Reads and writes the binary version lists: package and updatable lists through shared templates,
 * local lists and resource-pack lists through code of their own. A reader goes through its stream
 * once from front to back, so it must take the fields in exactly the order in which the matching
 * writer puts them out. Names are scrambled with a key stored near the start of the same stream.
 * Counts are checked against the bytes that remain before tables are sized. Readers report bad
 * data by throwing; writers return false for an invalid list before they write anything.
 */
#include "resource/runtime/helpers/BuiltinVersionListSerializer.h"
#include "resource/runtime/helpers/ListReadPlace.h"

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "resource/framework/base/BinaryExtension.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <unordered_map>

// Sections: shared primitives; package and updatable lists (version 0, versions 1 to 3, header);
// local lists; resource-pack list; version-0 asset-name order.

namespace Travok::Managers::ResourceManagerV2::Runtime {

using Framework::ResFrameworkException;
using Framework::Utility;
using Framework::Resource::LocalVersionList;
using Framework::Resource::PackageVersionList;
using Framework::Resource::ResourcePackVersionList;
using Framework::Resource::UpdatableVersionList;

namespace {

using Key = std::array<uint8_t, 4>;
using AssetPairs = std::vector<std::pair<std::string, std::vector<std::string>>>;

// ---- shared primitives ----------------------------------------------------------------------------------

// Closes the stream when a reader or writer leaves, by return or by error.
struct ReaderScope {
    Engine::BinaryReader reader;
    explicit ReaderScope(Engine::Stream& s) : reader(s) {}
    // The readers declare their scope first, so it is destroyed last, after the ListReadPlace that
    // was given its reader.
    ~ReaderScope() { reader.Close(); }
};

// Made anew for each write, so two writes of the same list generally differ in their bytes. The
// key has to be stored in the stream, or the names could not be read back.
Key NewKey() {
    Key key{};
    Utility::Random::GetRandomBytes(key);
    return key;
}

// Four raw bytes with no length in front, as the writers put them out with WriteBytes.
Key ReadKey(Engine::BinaryReader& r) {
    Key key;
    r.ReadExact(key.data(), key.size());
    return key;
}

// Lays the hash code out lowest byte first, whatever the byte order of the machine: 0x01020304
// gives 04 03 02 01. The unsigned cast keeps the shifts well defined for negative codes. Version 0
// scrambles asset names with this key, so reader and writer must both derive it here.
Key HashKey(int32_t hashCode) {
    auto v = static_cast<uint32_t>(hashCode);
    return Key{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
               static_cast<uint8_t>(v >> 24)};
}

// Keeps a string stored as none apart from text, which variants and extensions need. ReadEncText
// is for fields where an empty string will do.
std::optional<std::string> ReadEnc(Engine::BinaryReader& r, const Key& key) {
    return BinaryExtension::ReadEncryptedString(r, key);
}
// Unscrambles into a stack buffer and then makes the string at its final length, so there is no
// growing or second copy on the heap.
std::string ReadEncText(Engine::BinaryReader& r, const Key& key) {
    char buffer[BinaryExtension::CachedBytesLength];
    size_t n = BinaryExtension::ReadEncryptedBytes(r, key, buffer);
    return std::string(buffer, n);
}

// A scrambled file name held on the stack until its folder is known, so the whole name is made once.
struct FileName {
    char bytes[BinaryExtension::CachedBytesLength];
    size_t length = 0;
    void Read(Engine::BinaryReader& r, const Key& key) { length = BinaryExtension::ReadEncryptedBytes(r, key, bytes); }
    // Points into bytes, so it holds only until the next Read or the end of this object. ReadV123
    // uses one FileName for all its entries and therefore joins each name before reading the next.
    std::string_view View() const { return std::string_view(bytes, length); }
};
void WriteEnc(Engine::BinaryWriter& w, std::string_view value, const Key& key) {
    BinaryExtension::WriteEncryptedString(w, value, key);
}
// Needed besides its two neighbours: a std::string converts equally well to string_view and to an
// optional string, so without an exact match the call would be ambiguous.
void WriteEnc(Engine::BinaryWriter& w, const std::string& value, const Key& key) {
    BinaryExtension::WriteEncryptedString(w, std::string_view(value), key);
}
void WriteEnc(Engine::BinaryWriter& w, const std::optional<std::string>& value, const Key& key) {
    BinaryExtension::WriteEncryptedString(w, value, key);
}

// From version 1 on "dat" is stored as none, and none reads back as "dat".
void WriteExtension(Engine::BinaryWriter& w, const std::optional<std::string>& extension, const Key& key) {
    // The single zero byte is the stored form of none. An entry without an extension is therefore
    // not told apart from "dat": written from version 1 on, it comes back with "dat".
    if (extension && *extension == BuiltinVersionListSerializer::DefaultExtension) w.WriteByte(0);
    else WriteEnc(w, extension, key);
}
std::optional<std::string> ReadExtension(Engine::BinaryReader& r, const Key& key) {
    auto extension = ReadEnc(r, key);
    return extension ? std::move(extension) : std::optional<std::string>(BuiltinVersionListSerializer::DefaultExtension);
}

// Seven bits of the value go into each byte, so 0 to 127 take one byte and 300 takes two. The size
// checks below therefore count such a number as 1 byte.
int32_t Read7(Engine::BinaryReader& r) { return BinaryExtension::Read7BitEncodedInt32(r); }
int64_t Read7L(Engine::BinaryReader& r) { return BinaryExtension::Read7BitEncodedInt64(r); }
void Write7(Engine::BinaryWriter& w, int32_t v) { BinaryExtension::Write7BitEncodedInt32(w, v); }
void Write7L(Engine::BinaryWriter& w, int64_t v) { BinaryExtension::Write7BitEncodedInt64(w, v); }

// A stored count for a table whose entries take at least minBytes each: a negative count is an
// arithmetic overflow (as sizing a table with it always was), and a count the rest of the stream
// cannot hold is an end of stream, raised before anything is allocated.
size_t CheckedCount(Engine::BinaryReader& r, int32_t count, uint64_t minBytes) {
    if (count < 0) throw Engine::OverflowException();
    // Widened to 64 bits before multiplying, so the product cannot wrap. A count of 1000000 at 15
    // bytes each asks for 15000000 remaining bytes. minBytes must be a true lower bound: if a
    // layout changes and the figure is left too high, sound lists near the end of a stream are
    // refused.
    r.Require(static_cast<uint64_t>(count) * minBytes);
    return static_cast<size_t>(count);
}
// The local lists take a count of zero or less as no entries.
size_t LenientCount(Engine::BinaryReader& r, int32_t count, uint64_t minBytes) {
    // Differs from CheckedCount just for negative counts: -1 gives 0 here and an overflow error
    // there.
    return count <= 0 ? 0 : CheckedCount(r, count, minBytes);
}

// The values are not compared with any table here, as the table they point into may not have been
// read yet. Code that follows such an index has to check it, as WriteV0 does through At.
std::vector<int32_t> ReadIndexList(Engine::BinaryReader& r) {
    size_t n = CheckedCount(r, Read7(r), 1);
    std::vector<int32_t> indexes(n);
    for (size_t i = 0; i < n; ++i) indexes[i] = Read7(r);
    return indexes;
}
// The count goes out in the same seven-bit form as the indexes, so an empty list costs one byte.
void WriteIndexList(Engine::BinaryWriter& w, const std::vector<int32_t>& indexes) {
    Write7(w, static_cast<int32_t>(indexes.size()));
    for (int32_t i : indexes) Write7(w, i);
}

// Used where an index comes from a stream or a caller's list, so both ends are checked. The result
// refers into the table and must not outlive it.
template <typename Table>
const auto& At(const Table& table, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) throw Engine::IndexOutOfRangeException();
    return table[static_cast<size_t>(index)];
}

// The readers put each resource name through this. Asset, group and file-system names get no such
// check here.
void CheckName(const std::string& name) {
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
}

// ---- package and updatable lists --------------------------------------------------------------------------

template <typename List>
constexpr bool kUpdatable = std::is_same_v<List, UpdatableVersionList>;

// The opening fields that the package and updatable lists share in versions 0 to 3, which is why
// one reader can serve the header callbacks too.
struct Header {
    std::string internalResourceVersion;
    Key key;
    std::string applicableGameVersion;
    std::string variantPrefixUrl;
};

Header ReadHeader(ListReadPlace& at) {
    Header h;
    h.internalResourceVersion = at("internal resource version").ReadString();
    // Must come before the next two strings, which are scrambled with it. The version string in
    // front of it is plain.
    h.key = ReadKey(at("key"));
    h.applicableGameVersion = ReadEncText(at("applicable game version"), h.key);
    h.variantPrefixUrl = ReadEncText(at("variant prefix URL"), h.key);
    return h;
}

// Returns the key it stored, so the body is scrambled with the very key the reader will find in
// the header.
template <typename List>
Key WriteHeader(Engine::BinaryWriter& w, const List& list) {
    Key key = NewKey();
    w.WriteString(list.InternalResourceVersion());
    w.WriteBytes(key.data(), key.size());
    WriteEnc(w, list.ApplicableGameVersion(), key);
    WriteEnc(w, list.VariantPrefixUrl(), key);
    return key;
}

// Bridges the two resource constructors, so the readers can be written once for both lists. A
// package resource has no zip fields: the callers pass 0 for them and they are dropped. The choice
// is made at compile time, so the constructor of the other type is never asked of a list that
// lacks it.
template <typename List>
typename List::Resource MakeResource(std::string name, std::string rawName, std::optional<std::string> variant,
                                     std::optional<std::string> extension, uint8_t loadType, int32_t length,
                                     int32_t hashCode, int32_t zipLength, int32_t zipHashCode,
                                     std::vector<int32_t> assetIndexes) {
    if constexpr (kUpdatable<List>) {
        return typename List::Resource(std::move(name), std::move(rawName), std::move(variant), std::move(extension),
                                       loadType, length, hashCode, zipLength, zipHashCode, std::move(assetIndexes));
    } else {
        (void)zipLength;
        (void)zipHashCode;
        return typename List::Resource(std::move(name), std::move(rawName), std::move(variant), std::move(extension),
                                       loadType, length, hashCode, std::move(assetIndexes), 0);
    }
}

// Version 0: fixed-width counts, names instead of asset indexes (under each resource's hash key),
// and an asset table rebuilt from the names in sorted order.
template <typename List>
List ReadV0(Engine::Stream& stream) {
    ReaderScope scope(stream);
    Engine::BinaryReader& r = scope.reader;
    ListReadPlace at(r);
    Header h = ReadHeader(at);
    // Each asset entry takes at least 5 bytes (name and dependency count), each resource 15 (23).
    constexpr uint64_t kResourceBytes = kUpdatable<List> ? 23 : 15;
    // The least sizes add up from the fields. An asset is 1 byte for its name and 4 for the
    // dependency count. A resource is 1 each for name, variant and load type and 4 each for
    // length, hash code and asset count, so 15; the two zip fields of the updatable list add 8 and
    // give 23.
    size_t assetCount = CheckedCount(r, at("asset count").ReadInt32(), 5);
    size_t resourceCount = CheckedCount(r, at("resource count").ReadInt32(), kResourceBytes);

    // Holds a resource until all of them are read. Its assets are known by name only, and their
    // indexes exist only once the complete asset table has been sorted.
    struct RawResource {
        std::string name;
        std::optional<std::string> variant;
        uint8_t loadType;
        int32_t length, hashCode, zipLength = 0, zipHashCode = 0;
        std::vector<std::string> assetNames;
    };
    AssetPairs pairs;
    pairs.reserve(assetCount);
    std::vector<RawResource> raw;
    raw.reserve(resourceCount);
    for (size_t i = 0; i < resourceCount; ++i) {
        at.Record("resource", i);
        RawResource res;
        res.name = ReadEncText(at("name"), h.key);
        CheckName(res.name);
        res.variant = ReadEnc(at("variant"), h.key);
        res.loadType = at("load type").ReadByte();
        res.length = at("length").ReadInt32();
        res.hashCode = at("hash code").ReadInt32();
        if constexpr (kUpdatable<List>) {
            res.zipLength = at("zip length").ReadInt32();
            res.zipHashCode = at("zip hash code").ReadInt32();
        }
        // The asset and dependency names of this resource are scrambled with its own hash code and
        // not with the header key, so the hash code has to be read before them.
        Key hashKey = HashKey(res.hashCode);
        size_t m = CheckedCount(r, at("asset count").ReadInt32(), 5);
        // Tested before the assets are read: with 10 announced, 8 held and 3 more to come, the
        // read stops here. It also keeps pairs within the room reserved for it.
        if (pairs.size() + m > assetCount)
            throw ResFrameworkException(Utility::Text::Format(
                "Version list is corrupt: it announces {0} assets but holds more.", static_cast<int64_t>(assetCount)));
        res.assetNames.reserve(m);
        for (size_t j = 0; j < m; ++j) {
            std::string assetName = ReadEncText(at("asset name"), hashKey);
            size_t d = CheckedCount(r, at("dependency count").ReadInt32(), 1);
            std::vector<std::string> dependencies;
            dependencies.reserve(d);
            for (size_t k = 0; k < d; ++k) dependencies.push_back(ReadEncText(at("dependency name"), hashKey));
            // Copied first, as the next statement moves the name away; it is needed both in this
            // resource and in the common table.
            res.assetNames.push_back(assetName);
            pairs.emplace_back(std::move(assetName), std::move(dependencies));
        }
        raw.push_back(std::move(res));
    }
    // The test in the loop catches too many assets, this one too few.
    if (pairs.size() != assetCount)
        throw ResFrameworkException(Utility::Text::Format("Version list is corrupt: it announces {0} assets but holds {1}.",
                                                          static_cast<int64_t>(assetCount),
                                                          static_cast<int64_t>(pairs.size())));

    // A group takes at least 5 bytes: 1 for its name and 4 for its resource count.
    size_t groupCount = CheckedCount(r, at.Top("group count").ReadInt32(), 5);
    std::vector<typename List::ResourceGroup> groups;
    groups.reserve(groupCount);
    for (size_t i = 0; i < groupCount; ++i) {
        at.Record("group", i);
        std::string name = ReadEncText(at("name"), h.key);
        size_t k = CheckedCount(r, at("resource count").ReadInt32(), 2);
        std::vector<int32_t> indexes(k);
        // Stored in 16 bits, hence the 2 bytes per index in the check above and the limit of 65535
        // that WriteV0 enforces.
        for (size_t j = 0; j < k; ++j) indexes[j] = at("resource indexes").ReadUInt16();
        groups.emplace_back(std::move(name), std::move(indexes));
    }

    // Must come before the GetAssetNameIndex calls below, which search by halves and rely on this
    // order. Assets read as "b" then "a" end up with the indexes 1 and 0. Equal names keep their
    // stream order, and a lookup may then give any one of them.
    std::stable_sort(pairs.begin(), pairs.end(), BuiltinVersionListSerializer::AssetNameToDependencyAssetNamesComparer());
    std::vector<typename List::Asset> assets;
    assets.reserve(pairs.size());
    // A dependency that is not in the table gets the index -1, which is kept as it is. WriteV0
    // refuses such a list, since At throws on -1.
    for (const auto& [name, dependencyNames] : pairs) {
        std::vector<int32_t> dependencies(dependencyNames.size());
        for (size_t k = 0; k < dependencyNames.size(); ++k)
            dependencies[k] = BuiltinVersionListSerializer::GetAssetNameIndex(pairs, dependencyNames[k]);
        assets.emplace_back(name, std::move(dependencies));
    }
    std::vector<typename List::Resource> resources;
    resources.reserve(raw.size());
    // Each of these names was also put into pairs while reading, so the lookups find an entry.
    for (auto& res : raw) {
        std::vector<int32_t> assetIndexes(res.assetNames.size());
        for (size_t k = 0; k < res.assetNames.size(); ++k)
            assetIndexes[k] = BuiltinVersionListSerializer::GetAssetNameIndex(pairs, res.assetNames[k]);
        // Version 0 stores no raw name, so the name serves as both. The copy is made before the
        // name is moved into the call.
        std::string rawName = res.name;
        resources.push_back(MakeResource<List>(std::move(res.name), std::move(rawName), std::move(res.variant),
                                               std::nullopt, res.loadType, res.length, res.hashCode, res.zipLength,
                                               res.zipHashCode, std::move(assetIndexes)));
    }
    // The empty braces stand for the file systems, which version 0 does not store.
    return List(std::move(h.applicableGameVersion), std::move(h.internalResourceVersion), std::move(assets),
                std::move(resources), {}, std::move(groups), std::move(h.variantPrefixUrl));
}

// Assets have no table of their own in this layout: they are written inside the resources that
// hold them, while the count in front is the size of the asset table. ReadV0 wants the two to
// agree, so the layout fits lists in which each asset is held by one resource.
template <typename List>
bool WriteV0(Engine::Stream& stream, const List& list) {
    if (!list.IsValid()) return false;
    // The pass below follows each asset and dependency index through At, which throws on a bad one
    // while the stream is still untouched.
    const auto& assets = list.GetAssets();
    // Everything the layout cannot hold is refused before the first byte of the body.
    for (const auto& res : list.GetResources())
        for (int32_t a : res.GetAssetIndexes())
            for (int32_t d : At(assets, a).GetDependencyAssetIndexes()) (void)At(assets, d);
    // 65535 is the largest index that 16 bits hold; 65536 would come back as 0.
    for (const auto& group : list.GetResourceGroups())
        for (int32_t index : group.GetResourceIndexes())
            if (index < 0 || index > 65535)
                throw ResFrameworkException(Utility::Text::Format(
                    "Resource group '{0}' holds the resource index {1}, which version 0 cannot store.", group.Name(),
                    index));
    Engine::BinaryWriter w(stream);
    Key key = WriteHeader(w, list);
    w.WriteInt32(static_cast<int32_t>(assets.size()));
    w.WriteInt32(static_cast<int32_t>(list.GetResources().size()));
    for (const auto& res : list.GetResources()) {
        WriteEnc(w, res.Name(), key);
        WriteEnc(w, res.Variant(), key);
        w.WriteByte(res.LoadType());
        w.WriteInt32(res.Length());
        w.WriteInt32(res.HashCode());
        if constexpr (kUpdatable<List>) {
            w.WriteInt32(res.ZipLength());
            w.WriteInt32(res.ZipHashCode());
        }
        // Taken from the same hash code that was just written, so ReadV0 arrives at the same key.
        Key hashKey = HashKey(res.HashCode());
        w.WriteInt32(static_cast<int32_t>(res.GetAssetIndexes().size()));
        for (int32_t a : res.GetAssetIndexes()) {
            // Needs no check of its own, as the pass at the top has already been over these
            // indexes.
            const auto& asset = assets[static_cast<size_t>(a)];
            WriteEnc(w, asset.Name(), hashKey);
            w.WriteInt32(static_cast<int32_t>(asset.GetDependencyAssetIndexes().size()));
            for (int32_t d : asset.GetDependencyAssetIndexes()) WriteEnc(w, assets[static_cast<size_t>(d)].Name(), hashKey);
        }
    }
    w.WriteInt32(static_cast<int32_t>(list.GetResourceGroups().size()));
    for (const auto& group : list.GetResourceGroups()) {
        WriteEnc(w, group.Name(), key);
        w.WriteInt32(static_cast<int32_t>(group.GetResourceIndexes().size()));
        for (int32_t index : group.GetResourceIndexes()) w.WriteUInt16(static_cast<uint16_t>(index));
    }
    w.Close();
    return true;
}

// "Assets/UI/a.png" -> ("Assets/UI", "a.png"); a name without a separator has an empty folder. So does one whose
// only separator leads ("/a"): it keeps the separator in its file name, as an empty folder joins without one.
std::pair<std::string_view, std::string_view> SplitFolder(std::string_view name) {
    // Runs from the last character down to index 1 and never tests index 0, which is what keeps
    // "/a" whole. An empty name skips the loop. The last separator of either kind wins, so "a\b/c"
    // gives "a\b" and "c". Both results point into the given name and last only as long as it
    // does.
    for (size_t i = name.size(); i-- > 1;)
        if (name[i] == '/' || name[i] == '\\') return {name.substr(0, i), name.substr(i + 1)};
    return {std::string_view(), name};
}

// An entry stored with an empty folder is its file name alone, so names without a folder round-trip.
std::string JoinFolder(const std::vector<std::string>& folders, int32_t folderIndex, std::string_view fileName) {
    // The index comes from the stream, so it goes through At. With the folders "Assets/UI" and "",
    // the file name "a.png" becomes "Assets/UI/a.png" for index 0 and stays "a.png" for index 1.
    const std::string& folder = At(folders, folderIndex);
    if (folder.empty()) return std::string(fileName);
    std::string name;
    name.reserve(folder.size() + 1 + fileName.size());
    name.append(folder).push_back('/');
    name.append(fileName);
    return name;
}

// The three index vectors run parallel to the list's own tables: assetFolders[i] is the position
// in folders of the folder of asset i. Folders stand in the order in which they first appear.
struct FolderTable {
    std::vector<std::string> folders;
    std::vector<int32_t> assetFolders, resourceFolders, fileSystemFolders;
};

template <typename List>
FolderTable BuildFolderTable(const List& list) {
    FolderTable table;
    // The keys are views into the names held by the list, so the list must not change while the
    // table is built.
    std::unordered_map<std::string_view, int32_t> seen;
    std::vector<std::string_view> order;
    // Neighbouring entries mostly share a folder, so the last answer is tried before the table.
    std::string_view lastFolder;
    // -1 means there is no last answer yet. Without that test, a first name with no folder would
    // match the empty lastFolder and be given an index without its folder being added to the
    // table.
    int32_t lastIndex = -1;
    auto indexOf = [&](std::string_view name) {
        std::string_view folder = SplitFolder(name).first;
        if (lastIndex >= 0 && folder == lastFolder) return lastIndex;
        // Offers the next free index, which is kept only when the folder is new, so an index
        // always equals the folder's place in order. The names "A/x", "A/y" and "B/z" give 0, 0
        // and 1.
        auto [it, added] = seen.try_emplace(folder, static_cast<int32_t>(order.size()));
        if (added) order.push_back(folder);
        lastFolder = folder;
        lastIndex = it->second;
        return lastIndex;
    };
    table.assetFolders.reserve(list.GetAssets().size());
    for (const auto& a : list.GetAssets()) table.assetFolders.push_back(indexOf(a.Name()));
    table.resourceFolders.reserve(list.GetResources().size());
    // Goes by the raw name, not the name, because the raw name is the one version 3 stores as
    // folder and file.
    for (const auto& res : list.GetResources()) table.resourceFolders.push_back(indexOf(res.RawName()));
    for (const auto& fs : list.GetFileSystems()) table.fileSystemFolders.push_back(indexOf(fs.Name()));
    table.folders.reserve(order.size());
    for (std::string_view folder : order) {
        std::string f(folder);
        // Separators are made uniform only after the folders were compared as written. "A\B" and
        // "A/B" therefore take two entries with the same text, and a name written with backslashes
        // in its folder comes back with slashes.
        std::replace(f.begin(), f.end(), '\\', '/');
        table.folders.push_back(std::move(f));
    }
    return table;
}

// Versions 1 to 3 of both lists; the differences are marked where they occur.
template <typename List>
List ReadV123(Engine::Stream& stream, int version) {
    ReaderScope scope(stream);
    Engine::BinaryReader& r = scope.reader;
    ListReadPlace at(r);
    Header h = ReadHeader(at);
    // Version 3 adds a folder index to assets, resources and file systems, which is at least one
    // more byte in the size checks for each.
    const uint64_t v3 = version >= 3 ? 1 : 0;

    std::vector<std::string> folders;
    if (version >= 3) {
        // An empty folder name still takes one byte for its length.
        size_t folderCount = CheckedCount(r, Read7(at("folder count")), 1);
        folders.reserve(folderCount);
        for (size_t i = 0; i < folderCount; ++i) folders.push_back(at.Top("folder names").ReadString());
    }

    // The least asset is 1 byte for the name and 1 for the dependency count, plus the folder index
    // in version 3.
    size_t assetCount = CheckedCount(r, Read7(at.Top("asset count")), 2 + v3);
    std::vector<typename List::Asset> assets;
    assets.reserve(assetCount);
    FileName fileName;
    for (size_t i = 0; i < assetCount; ++i) {
        at.Record("asset", i);
        if (version >= 3) {
            // Held back in the buffer because the folder index comes after the dependencies; the
            // full name can be made only then.
            fileName.Read(at("name"), h.key);
            std::vector<int32_t> dependencies = ReadIndexList(at("dependencies"));
            int32_t folderIndex = Read7(at("folder index"));
            assets.emplace_back(JoinFolder(folders, folderIndex, fileName.View()), std::move(dependencies));
            assets.back().SetFolderIndex(folderIndex);
        } else {
            // Read in a statement of its own. The order in which function arguments are evaluated
            // is not fixed, and both reads move the stream.
            std::string name = ReadEncText(at("name"), h.key);
            assets.emplace_back(std::move(name), ReadIndexList(at("dependencies")));
        }
    }

    // Name, variant, extension, load type, length and asset count take 1 byte each and the hash
    // code 4, so 10. Zip length and zip hash code add 5 for the updatable list. The raw name from
    // version 2 on and the folder index of version 3 add 1 each, up to 17.
    constexpr uint64_t kResourceBytes = kUpdatable<List> ? 15 : 10;
    size_t resourceCount = CheckedCount(r, Read7(at.Top("resource count")), kResourceBytes + (version >= 2 ? 1 : 0) + v3);
    std::vector<typename List::Resource> resources;
    resources.reserve(resourceCount);
    for (size_t i = 0; i < resourceCount; ++i) {
        at.Record("resource", i);
        std::string name = ReadEncText(at("name"), h.key);
        CheckName(name);
        std::string rawName;
        // Version 3 stores only the file part, which is joined below once the folder index is
        // known. Version 2 stores the raw name whole, and version 1 has none, so the name stands
        // in for it.
        if (version >= 3) fileName.Read(at("raw name"), h.key);
        else rawName = version >= 2 ? ReadEncText(at("raw name"), h.key) : name;
        std::optional<std::string> variant = ReadEnc(at("variant"), h.key);
        std::optional<std::string> extension = ReadExtension(at("extension"), h.key);
        uint8_t loadType = at("load type").ReadByte();
        int32_t length = Read7(at("length"));
        int32_t hashCode = at("hash code").ReadInt32();
        int32_t zipLength = 0, zipHashCode = 0;
        if constexpr (kUpdatable<List>) {
            zipLength = Read7(at("zip length"));
            zipHashCode = at("zip hash code").ReadInt32();
        }
        std::vector<int32_t> assetIndexes = ReadIndexList(at("asset indexes"));
        // Stays 0 in versions 1 and 2, which store no folder index.
        int32_t folderIndex = 0;
        if (version >= 3) {
            folderIndex = Read7(at("folder index"));
            rawName = JoinFolder(folders, folderIndex, fileName.View());
        }
        resources.push_back(MakeResource<List>(std::move(name), std::move(rawName), std::move(variant),
                                               std::move(extension), loadType, length, hashCode, zipLength,
                                               zipHashCode, std::move(assetIndexes)));
        resources.back().SetFolderIndex(folderIndex);
    }

    std::vector<typename List::FileSystem> fileSystems;
    // Version 1 goes straight from the resources to the groups, so reading a count here would take
    // the group count for it.
    if (version >= 2) {
        size_t fileSystemCount = CheckedCount(r, Read7(at.Top("file system count")), 2 + v3);
        fileSystems.reserve(fileSystemCount);
        for (size_t i = 0; i < fileSystemCount; ++i) {
            at.Record("file system", i);
            fileName.Read(at("name"), h.key);
            std::vector<int32_t> indexes = ReadIndexList(at("resource indexes"));
            int32_t folderIndex = 0;
            std::string name;
            if (version >= 3) {
                folderIndex = Read7(at("folder index"));
                name = JoinFolder(folders, folderIndex, fileName.View());
            } else {
                name = std::string(fileName.View());
            }
            fileSystems.emplace_back(std::move(name), std::move(indexes));
            fileSystems.back().SetFolderIndex(folderIndex);
        }
    }

    // Groups have the same form in the three versions: a name and an index list, at least 1 byte
    // each.
    size_t groupCount = CheckedCount(r, Read7(at.Top("group count")), 2);
    std::vector<typename List::ResourceGroup> groups;
    groups.reserve(groupCount);
    for (size_t i = 0; i < groupCount; ++i) {
        at.Record("group", i);
        // Its own statement, so that it is read before the indexes.
        std::string name = ReadEncText(at("name"), h.key);
        groups.emplace_back(std::move(name), ReadIndexList(at("resource indexes")));
    }
    return List(std::move(h.applicableGameVersion), std::move(h.internalResourceVersion), std::move(assets),
                std::move(resources), std::move(fileSystems), std::move(groups), std::move(h.variantPrefixUrl));
}

template <typename List>
bool WriteV123(Engine::Stream& stream, const List& list, int version) {
    // On this path the stream is neither written to nor closed.
    if (!list.IsValid()) return false;
    FolderTable table;
    if (version >= 3) table = BuildFolderTable(list);
    Engine::BinaryWriter w(stream);
    Key key = WriteHeader(w, list);
    // The folders go out ahead of all entries, because the reader joins each name while it reads
    // the entry.
    if (version >= 3) {
        Write7(w, static_cast<int32_t>(table.folders.size()));
        for (const auto& folder : table.folders) w.WriteString(folder);
    }
    const auto& assets = list.GetAssets();
    Write7(w, static_cast<int32_t>(assets.size()));
    for (size_t i = 0; i < assets.size(); ++i) {
        // BuildFolderTable splits with the same function, so the file part written here and the
        // folder index below belong to the same cut. "Assets/UI/a.png" goes out as "a.png", then
        // its dependencies, then the index of "Assets/UI".
        if (version >= 3) WriteEnc(w, SplitFolder(assets[i].Name()).second, key);
        else WriteEnc(w, assets[i].Name(), key);
        WriteIndexList(w, assets[i].GetDependencyAssetIndexes());
        if (version >= 3) Write7(w, table.assetFolders[i]);
    }
    const auto& resources = list.GetResources();
    Write7(w, static_cast<int32_t>(resources.size()));
    for (size_t i = 0; i < resources.size(); ++i) {
        const auto& res = resources[i];
        WriteEnc(w, res.Name(), key);
        if (version >= 3) WriteEnc(w, SplitFolder(res.RawName()).second, key);
        else if (version == 2) WriteEnc(w, res.RawName(), key);
        WriteEnc(w, res.Variant(), key);
        // Goes through WriteExtension, which makes the common extension cost one byte.
        WriteExtension(w, res.Extension(), key);
        w.WriteByte(res.LoadType());
        Write7(w, res.Length());
        w.WriteInt32(res.HashCode());
        if constexpr (kUpdatable<List>) {
            Write7(w, res.ZipLength());
            w.WriteInt32(res.ZipHashCode());
        }
        WriteIndexList(w, res.GetAssetIndexes());
        // Last in the entry, where ReadV123 expects it.
        if (version >= 3) Write7(w, table.resourceFolders[i]);
    }
    if (version >= 2) {
        const auto& fileSystems = list.GetFileSystems();
        Write7(w, static_cast<int32_t>(fileSystems.size()));
        for (size_t i = 0; i < fileSystems.size(); ++i) {
            if (version >= 3) WriteEnc(w, SplitFolder(fileSystems[i].Name()).second, key);
            else WriteEnc(w, fileSystems[i].Name(), key);
            WriteIndexList(w, fileSystems[i].GetResourceIndexes());
            if (version >= 3) Write7(w, table.fileSystemFolders[i]);
        }
    }
    const auto& groups = list.GetResourceGroups();
    Write7(w, static_cast<int32_t>(groups.size()));
    // File systems and groups refer to resources by index, so the resources must be written in the
    // order of the list's own table, as above.
    for (const auto& group : groups) {
        WriteEnc(w, group.Name(), key);
        WriteIndexList(w, group.GetResourceIndexes());
    }
    w.Close();
    return true;
}

// Stops after the opening fields and leaves the tables of the result empty. It returns true or
// throws; there is no false. The stream is closed on the way out, so the body must be read from a
// stream opened anew.
bool ReadUpdatableHeader(Engine::Stream& stream, UpdatableVersionList& header) {
    ReaderScope scope(stream);
    ListReadPlace at(scope.reader);
    Header h = ReadHeader(at);
    header = UpdatableVersionList(std::move(h.applicableGameVersion), std::move(h.internalResourceVersion), {}, {}, {},
                                  {}, std::move(h.variantPrefixUrl));
    return true;
}

// ---- local lists ------------------------------------------------------------------------------------------

LocalVersionList ReadLocal(Engine::Stream& stream, int version) {
    ReaderScope scope(stream);
    Engine::BinaryReader& r = scope.reader;
    ListReadPlace at(r);
    // Unlike the other lists' header, this one has no game version or URL: the resource count
    // follows the key directly.
    std::string internalResourceVersion = at("internal resource version").ReadString();
    Key key = ReadKey(at("key"));
    // Smallest stored resource of each version.
    static constexpr uint64_t kResourceBytes[] = {11, 9, 10, 11};
    // Version 0 has name, variant and load type at 1 byte each, length and hash code at 4, so 11.
    // Version 1 shortens the length to 1 and adds the extension, so 9. The raw name of version 2
    // and the status of version 3 bring it to 10 and 11.
    size_t count = version == 0 ? LenientCount(r, at("resource count").ReadInt32(), kResourceBytes[0])
                                : LenientCount(r, Read7(at("resource count")), kResourceBytes[version]);
    std::vector<LocalVersionList::Resource> resources;
    resources.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        at.Record("resource", i);
        std::string name = ReadEncText(at("name"), key);
        CheckName(name);
        // Versions 0 and 1 store no raw name, so the name is used for both.
        std::string rawName = version >= 2 ? ReadEncText(at("raw name"), key) : name;
        std::optional<std::string> variant = ReadEnc(at("variant"), key);
        // Version 0 leaves the extension absent; it does not become "dat" as a stored none does
        // from version 1 on.
        std::optional<std::string> extension = version >= 1 ? ReadExtension(at("extension"), key) : std::nullopt;
        uint8_t loadType = at("load type").ReadByte();
        int32_t length = version == 0 ? at("length").ReadInt32() : Read7(at("length"));
        int32_t hashCode = at("hash code").ReadInt32();
        // Earlier versions store no status, so their entries are marked as not assigned.
        uint8_t status = version >= 3 ? at("status").ReadByte() : LocalVersionList::NotAssign;
        resources.emplace_back(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType,
                               length, hashCode, status);
    }
    std::vector<LocalVersionList::FileSystem> fileSystems;
    // Versions 0 and 1 hold no flag, and their lists come back as not ready.
    bool isReady = false;
    if (version >= 2) {
        size_t fileSystemCount = LenientCount(r, Read7(at.Top("file system count")), 2);
        fileSystems.reserve(fileSystemCount);
        for (size_t i = 0; i < fileSystemCount; ++i) {
            at.Record("file system", i);
            std::string name = ReadEncText(at("name"), key);
            // A negative count of file systems reads as none, but a negative index count inside
            // one is still an error, as ReadIndexList uses the strict check.
            fileSystems.emplace_back(std::move(name), ReadIndexList(at("resource indexes")));
        }
        // The flag is optional at the end: a list that stops after its packs is ready.
        isReady = r.Remaining() > 0 ? at.Top("ready flag").ReadBoolean() : true;
    }
    return LocalVersionList(std::move(internalResourceVersion), std::move(resources), std::move(fileSystems), isReady);
}

bool WriteLocal(Engine::Stream& stream, const LocalVersionList& list, int version) {
    if (!list.IsValid()) return false;
    const auto& resources = list.GetResources();
    const auto& fileSystems = list.GetFileSystems();
    // Version 3 writes the entries in use; the earlier versions the whole tables.
    int32_t resourceCount = version >= 3 ? list.ResourceCount() : static_cast<int32_t>(resources.size());
    int32_t fileSystemCount = version >= 3 ? list.FileSystemCount() : static_cast<int32_t>(fileSystems.size());
    // In version 3 the counts are kept apart from the table sizes. With 100 slots and a count of
    // 40, the first 40 entries are written, so the entries in use must stand at the front. A count
    // beyond its table is refused here, before anything is written.
    if (resourceCount > static_cast<int32_t>(resources.size()) || fileSystemCount > static_cast<int32_t>(fileSystems.size()))
        throw Engine::IndexOutOfRangeException();
    Key key = NewKey();
    Engine::BinaryWriter w(stream);
    w.WriteString(list.InternalResourceVersion());
    w.WriteBytes(key.data(), key.size());
    // Only version 0 uses a fixed four-byte count; ReadLocal makes the same distinction.
    if (version == 0) w.WriteInt32(resourceCount);
    else Write7(w, resourceCount);
    for (int32_t i = 0; i < resourceCount; ++i) {
        const auto& res = resources[static_cast<size_t>(i)];
        WriteEnc(w, res.Name(), key);
        if (version >= 2) WriteEnc(w, res.RawName(), key);
        WriteEnc(w, res.Variant(), key);
        if (version >= 1) WriteExtension(w, res.Extension(), key);
        w.WriteByte(res.LoadType());
        // As with the count, the length is fixed-width in version 0 and seven-bit encoded
        // afterwards.
        if (version == 0) w.WriteInt32(res.Length());
        else Write7(w, res.Length());
        w.WriteInt32(res.HashCode());
        if (version >= 3) w.WriteByte(res.Status());
    }
    if (version >= 2) {
        Write7(w, fileSystemCount);
        for (int32_t i = 0; i < fileSystemCount; ++i) {
            const auto& fs = fileSystems[static_cast<size_t>(i)];
            WriteEnc(w, fs.Name(), key);
            WriteIndexList(w, fs.GetResourceIndexes());
        }
        // Always written from version 2 on, although the reader also accepts a list without it.
        w.WriteBoolean(list.IsReady);
    }
    w.Close();
    return true;
}

}  // namespace

// ---- package list ---------------------------------------------------------------------------------------------

PackageVersionList BuiltinVersionListSerializer::PackageVersionListDeserializeCallback_V0(Engine::Stream& stream) {
    // The list type must be named for the readers, as it appears only in their result; the writers
    // deduce it from their argument.
    return ReadV0<PackageVersionList>(stream);
}
PackageVersionList BuiltinVersionListSerializer::PackageVersionListDeserializeCallback_V1(Engine::Stream& stream) {
    return ReadV123<PackageVersionList>(stream, 1);
}
PackageVersionList BuiltinVersionListSerializer::PackageVersionListDeserializeCallback_V2(Engine::Stream& stream) {
    return ReadV123<PackageVersionList>(stream, 2);
}
PackageVersionList BuiltinVersionListSerializer::PackageVersionListDeserializeCallback_V3(Engine::Stream& stream) {
    return ReadV123<PackageVersionList>(stream, 3);
}
bool BuiltinVersionListSerializer::PackageVersionListSerializeCallback_V0(Engine::Stream& s, const PackageVersionList& l) {
    return WriteV0(s, l);
}
bool BuiltinVersionListSerializer::PackageVersionListSerializeCallback_V1(Engine::Stream& s, const PackageVersionList& l) {
    return WriteV123(s, l, 1);
}
bool BuiltinVersionListSerializer::PackageVersionListSerializeCallback_V2(Engine::Stream& s, const PackageVersionList& l) {
    return WriteV123(s, l, 2);
}
bool BuiltinVersionListSerializer::PackageVersionListSerializeCallback_V3(Engine::Stream& s, const PackageVersionList& l) {
    return WriteV123(s, l, 3);
}

// ---- updatable list -------------------------------------------------------------------------------------------

UpdatableVersionList BuiltinVersionListSerializer::UpdatableVersionListDeserializeCallback_V0(Engine::Stream& stream) {
    return ReadV0<UpdatableVersionList>(stream);
}
UpdatableVersionList BuiltinVersionListSerializer::UpdatableVersionListDeserializeCallback_V1(Engine::Stream& stream) {
    return ReadV123<UpdatableVersionList>(stream, 1);
}
UpdatableVersionList BuiltinVersionListSerializer::UpdatableVersionListDeserializeCallback_V2(Engine::Stream& stream) {
    return ReadV123<UpdatableVersionList>(stream, 2);
}
UpdatableVersionList BuiltinVersionListSerializer::UpdatableVersionListDeserializeCallback_V3(Engine::Stream& stream) {
    return ReadV123<UpdatableVersionList>(stream, 3);
}
bool BuiltinVersionListSerializer::UpdatableVersionListSerializeCallback_V0(Engine::Stream& s, const UpdatableVersionList& l) {
    return WriteV0(s, l);
}
bool BuiltinVersionListSerializer::UpdatableVersionListSerializeCallback_V1(Engine::Stream& s, const UpdatableVersionList& l) {
    return WriteV123(s, l, 1);
}
bool BuiltinVersionListSerializer::UpdatableVersionListSerializeCallback_V2(Engine::Stream& s, const UpdatableVersionList& l) {
    return WriteV123(s, l, 2);
}
bool BuiltinVersionListSerializer::UpdatableVersionListSerializeCallback_V3(Engine::Stream& s, const UpdatableVersionList& l) {
    return WriteV123(s, l, 3);
}
bool BuiltinVersionListSerializer::UpdatableVersionListTryGetHeaderCallback_V0(Engine::Stream& stream,
                                                                               UpdatableVersionList& header) {
    // No version is passed on, because the fields read here come before the point where the
    // layouts differ.
    return ReadUpdatableHeader(stream, header);
}
bool BuiltinVersionListSerializer::UpdatableVersionListTryGetHeaderCallback_V1_V2(Engine::Stream& stream,
                                                                                  UpdatableVersionList& header) {
    return ReadUpdatableHeader(stream, header);
}

// ---- local lists ----------------------------------------------------------------------------------------------

LocalVersionList BuiltinVersionListSerializer::LocalVersionListDeserializeCallback_V0(Engine::Stream& s) { return ReadLocal(s, 0); }
LocalVersionList BuiltinVersionListSerializer::LocalVersionListDeserializeCallback_V1(Engine::Stream& s) { return ReadLocal(s, 1); }
LocalVersionList BuiltinVersionListSerializer::LocalVersionListDeserializeCallback_V2(Engine::Stream& s) { return ReadLocal(s, 2); }
LocalVersionList BuiltinVersionListSerializer::LocalVersionListDeserializeCallback_V3(Engine::Stream& s) { return ReadLocal(s, 3); }
bool BuiltinVersionListSerializer::LocalVersionListSerializeCallback_V0(Engine::Stream& s, const LocalVersionList& l) {
    return WriteLocal(s, l, 0);
}
bool BuiltinVersionListSerializer::LocalVersionListSerializeCallback_V1(Engine::Stream& s, const LocalVersionList& l) {
    return WriteLocal(s, l, 1);
}
bool BuiltinVersionListSerializer::LocalVersionListSerializeCallback_V2(Engine::Stream& s, const LocalVersionList& l) {
    return WriteLocal(s, l, 2);
}
bool BuiltinVersionListSerializer::LocalVersionListSerializeCallback_V3(Engine::Stream& s, const LocalVersionList& l) {
    return WriteLocal(s, l, 3);
}

// ---- resource-pack list -----------------------------------------------------------------------------------------

std::string BuiltinVersionListSerializer::LastReadPlace() { return ListReadPlace::LastFailure(); }

ResourcePackVersionList BuiltinVersionListSerializer::ResourcePackVersionListDeserializeCallback_V0(Engine::Stream& stream) {
    ReaderScope scope(stream);
    Engine::BinaryReader& r = scope.reader;
    ListReadPlace at(r);
    // Here the key opens the list, with no version string in front. The key and the three
    // fixed-width numbers after it take 20 bytes whatever their values.
    Key key = ReadKey(at("key"));
    int32_t offset = at("offset").ReadInt32();
    int64_t length = at("length").ReadInt64();
    int32_t hashCode = at("hash code").ReadInt32();
    // The least resource is name, raw name, variant, extension, load type, offset, length and zip
    // length at 1 byte each and two hash codes at 4, so 16.
    size_t count = CheckedCount(r, Read7(at("resource count")), 16);
    std::vector<ResourcePackVersionList::Resource> resources;
    resources.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        at.Record("resource", i);
        std::string name = ReadEncText(at("name"), key);
        CheckName(name);
        std::string rawName = ReadEncText(at("raw name"), key);
        std::optional<std::string> variant = ReadEnc(at("variant"), key);
        std::optional<std::string> extension = ReadExtension(at("extension"), key);
        uint8_t loadType = at("load type").ReadByte();
        // Read as 64 bits, so a resource may start beyond 2 GB in a pack, while the length of a
        // single resource stays within 32 bits.
        int64_t resourceOffset = Read7L(at("offset"));
        int32_t resourceLength = Read7(at("length"));
        int32_t resourceHashCode = at("hash code").ReadInt32();
        int32_t zipLength = Read7(at("zip length"));
        int32_t zipHashCode = at("zip hash code").ReadInt32();
        resources.emplace_back(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType,
                               resourceOffset, resourceLength, resourceHashCode, zipLength, zipHashCode);
    }
    return ResourcePackVersionList(offset, length, hashCode, std::move(resources));
}

bool BuiltinVersionListSerializer::ResourcePackVersionListSerializeCallback_V0(Engine::Stream& stream,
                                                                              const ResourcePackVersionList& list) {
    // Leaves the stream untouched and open, as the other writers do.
    if (!list.IsValid()) return false;
    Key key = NewKey();
    Engine::BinaryWriter w(stream);
    w.WriteBytes(key.data(), key.size());
    w.WriteInt32(list.Offset());
    w.WriteInt64(list.Length());
    w.WriteInt32(list.HashCode());
    Write7(w, static_cast<int32_t>(list.GetResources().size()));
    for (const auto& res : list.GetResources()) {
        WriteEnc(w, res.Name(), key);
        WriteEnc(w, res.RawName(), key);
        WriteEnc(w, res.Variant(), key);
        WriteExtension(w, res.Extension(), key);
        w.WriteByte(res.LoadType());
        // Needs the 64-bit form to match the reader; the 32-bit one would cut large offsets.
        Write7L(w, res.Offset());
        Write7(w, res.Length());
        w.WriteInt32(res.HashCode());
        Write7(w, res.ZipLength());
        w.WriteInt32(res.ZipHashCode());
    }
    w.Close();
    return true;
}

// ---- folder table and version-0 asset-name order ------------------------------------------------------------

std::vector<std::string> BuiltinVersionListSerializer::GetPackageVersionListAllFolder(PackageVersionList& list) {
    // The same table the version 3 writer builds, so the indexes set below fit the returned
    // folders and follow the same order. It holds copies of the folder texts and no views into the
    // list, so the list may be changed from here on.
    FolderTable table = BuildFolderTable(list);
    for (size_t i = 0; i < table.assetFolders.size(); ++i)
        list.SetAssetFolder(static_cast<int32_t>(i), table.assetFolders[i]);
    for (size_t i = 0; i < table.resourceFolders.size(); ++i)
        list.SetResourceFolder(static_cast<int32_t>(i), table.resourceFolders[i]);
    for (size_t i = 0; i < table.fileSystemFolders.size(); ++i)
        list.SetFileSystemFolder(static_cast<int32_t>(i), table.fileSystemFolders[i]);
    // The move is written out because returning a member of a local object would copy it.
    return std::move(table.folders);
}

// Looks at the name alone and ignores the dependencies. The order is that of UTF-16 code units,
// which is not byte order: U+1F600 sorts before U+FF01 here but after it in UTF-8. Sorting and
// both lookups below must use the same comparison, or names would be missed.
bool BuiltinVersionListSerializer::AssetNameToDependencyAssetNamesComparer::operator()(
    const std::pair<std::string, std::vector<std::string>>& a,
    const std::pair<std::string, std::vector<std::string>>& b) const {
    return Engine::Utf16::CompareOrdinal(a.first, b.first) < 0;
}

// A search by halves that needs the list sorted with the comparer above. Among "a", "b", "c" a
// search for "c" meets index 1, moves left to 2 and finds it there. With equal names it gives
// whichever it meets first: of three equal entries, index 1.
int32_t BuiltinVersionListSerializer::GetAssetNameIndex(const std::vector<std::pair<std::string, std::vector<std::string>>>& list,
                                                        std::string_view name) {
    // Signed, because right starts at -1 for an empty list and can drop to -1 in a search; the
    // loop then ends and the result is -1.
    int64_t left = 0, right = static_cast<int64_t>(list.size()) - 1;
    while (right >= left) {
        int64_t middle = (left + right) / 2;
        const std::string& entry = list[static_cast<size_t>(middle)].first;
        if (entry == name) return static_cast<int32_t>(middle);
        if (Engine::Utf16::CompareOrdinal(entry, name) <= 0) left = middle + 1;
        else right = middle - 1;
    }
    return -1;
}

// Gives the same answer for distinct names, but the first of several equal ones: index 0 of three
// equal entries, where GetAssetNameIndex gives 1.
int32_t BuiltinVersionListSerializer::GetAssetNameIndexWithBinarySearch(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& list, std::string_view name) {
    auto it = std::lower_bound(list.begin(), list.end(), name, [](const auto& entry, std::string_view value) {
        return Engine::Utf16::CompareOrdinal(entry.first, value) < 0;
    });
    // lower_bound stops at the first entry not below the name, which may be a different, later
    // name, so equality has to be tested.
    if (it == list.end() || it->first != name) return -1;
    return static_cast<int32_t>(it - list.begin());
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
