/*
 * Writes version lists of four kinds (package, updatable, local and resource pack) into memory and
 * reads them back, to pin down what the stored formats keep and what they refuse. A test builds a
 * list, turns it into bytes through Write and feeds those bytes, sometimes cut or patched first,
 * to Read. SampleList and ExpectSameContent serve the package and updatable kinds together; the
 * comparison takes the version number because older versions store less. The patched offsets count
 * on the exact byte layout, so a change to the sample or the format moves them.
 */
#include "resource/runtime/helpers/BuiltinVersionListSerializer.h"

#include "resource/tools/ToolVersionListSerializers.h"

#include "engine/base/Exceptions.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/base/BinaryExtension.h"
#include "resource/framework/versionlist/PackageVersionListSerializer.h"
#include "resource/framework/versionlist/ReadWriteVersionListSerializer.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/versionlist/ResourcePackVersionListSerializer.h"
#include "resource/framework/versionlist/UpdatableVersionListSerializer.h"

#include <gtest/gtest.h>

#include <functional>

using Engine::MemoryStream;
using namespace Travok::Managers::ResourceManagerV2;
using Framework::ResFrameworkException;
using Framework::Resource::LocalVersionList;
using Framework::Resource::PackageVersionList;
using Framework::Resource::ResourcePackVersionList;
using Framework::Resource::UpdatableVersionList;
using B = Runtime::BuiltinVersionListSerializer;

namespace {

// Turns the outcome of fn into text a test can compare: the message of an Engine::Exception, or a
// fixed marker when nothing is thrown. An exception of another type passes through and fails the
// test.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Engine::Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

// Every reader and writer of every kind, as the tools register them.
struct Serializers : Runtime::ToolVersionListSerializers {
    Framework::Resource::ReadWriteVersionListSerializer& local = readWrite;
    Framework::Resource::ResourcePackVersionListSerializer& pack = resourcePack;
};

// Serializes to memory and returns the bytes. A refused list shows up as a failed expectation but
// does not stop the test. ToArray is called after the serializer has closed the stream, so the
// buffer must outlive the closing.
template <typename S, typename L>
std::vector<uint8_t> Write(S& serializer, const L& list, uint8_t version) {
    MemoryStream s;
    EXPECT_TRUE(serializer.Serialize(s, list, version));
    return s.ToArray();
}

template <typename S>
auto Read(S& serializer, const std::vector<uint8_t>& bytes) {
    MemoryStream s(bytes.data(), bytes.size());
    return serializer.Deserialize(s);
}

// The sample mixes cases that the versions treat differently: assets out of name order, so version
// 0 has to renumber them; a missing variant next to a set one; a backslash in a raw name; negative
// hashes; and a group with an empty name. Other tests spell out its bytes and folder order, so
// they change with it.
template <typename L>
L SampleList() {
    using R = typename L::Resource;
    std::vector<typename L::Asset> assets{
        {"Assets/UI/a.png", {1}},
        {"Assets/UI/b.png", {}},
        {"Assets/Art/c.prefab", {0, 1}},
    };
    std::vector<R> resources;
    if constexpr (std::is_same_v<L, UpdatableVersionList>) {
        resources.emplace_back("ui", "Packs/ui", std::nullopt, "dat", 1, 5000, -123456, 4000, 777, std::vector<int32_t>{0, 1});
        resources.emplace_back("art", "Packs\\art", "hd", "bundle", 2, 128, 42, 100, -5, std::vector<int32_t>{2});
    } else {
        resources.emplace_back("ui", "Packs/ui", std::nullopt, "dat", 1, 5000, -123456, std::vector<int32_t>{0, 1});
        resources.emplace_back("art", "Packs\\art", "hd", "bundle", 2, 128, 42, std::vector<int32_t>{2});
    }
    return L("1.2.0", "17", std::move(assets), std::move(resources),
             {{"Packs/main", {0, 1}}}, {{"base", {0}}, {"", {0, 1}}}, "https://cdn.example/variants/");
}

// Compares what each version keeps of a list.
template <typename L>
void ExpectSameContent(const L& a, const L& b, int version) {
    SCOPED_TRACE("version " + std::to_string(version));
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(a.ApplicableGameVersion(), b.ApplicableGameVersion());
    EXPECT_EQ(a.InternalResourceVersion(), b.InternalResourceVersion());
    EXPECT_EQ(a.VariantPrefixUrl(), b.VariantPrefixUrl());
    ASSERT_EQ(a.GetResources().size(), b.GetResources().size());
    for (size_t i = 0; i < a.GetResources().size(); ++i) {
        const auto& x = a.GetResources()[i];
        const auto& y = b.GetResources()[i];
        EXPECT_EQ(x.Name(), y.Name());
        std::string raw = x.RawName();
        if (version >= 3) std::replace(raw.begin(), raw.end(), '\\', '/');
        // Below version 2 the raw name is not stored and comes back as the name, so 'Packs/ui'
        // reads as 'ui'. Version 2 keeps the backslash of 'Packs\art', while version 3 returns
        // 'Packs/art'.
        EXPECT_EQ(version >= 2 ? raw : x.Name(), y.RawName());
        EXPECT_EQ(x.Variant(), y.Variant());
        EXPECT_EQ(version == 0 ? std::nullopt : x.Extension(), y.Extension());
        EXPECT_EQ(x.LoadType(), y.LoadType());
        EXPECT_EQ(x.Length(), y.Length());
        EXPECT_EQ(x.HashCode(), y.HashCode());
        if constexpr (std::is_same_v<L, UpdatableVersionList>) {
            EXPECT_EQ(x.ZipLength(), y.ZipLength());
            EXPECT_EQ(x.ZipHashCode(), y.ZipHashCode());
        }
    }
    EXPECT_EQ(b.GetFileSystems().size(), version >= 2 ? a.GetFileSystems().size() : 0u);
    for (size_t i = 0; i < b.GetFileSystems().size(); ++i) {
        EXPECT_EQ(a.GetFileSystems()[i].Name(), b.GetFileSystems()[i].Name());
        EXPECT_EQ(a.GetFileSystems()[i].GetResourceIndexes(), b.GetFileSystems()[i].GetResourceIndexes());
    }
    ASSERT_EQ(a.GetResourceGroups().size(), b.GetResourceGroups().size());
    for (size_t i = 0; i < a.GetResourceGroups().size(); ++i) {
        EXPECT_EQ(a.GetResourceGroups()[i].Name(), b.GetResourceGroups()[i].Name());
        EXPECT_EQ(a.GetResourceGroups()[i].GetResourceIndexes(), b.GetResourceGroups()[i].GetResourceIndexes());
    }
    // Version 0 rebuilds the asset table in name order; compare by name there.
    ASSERT_EQ(a.GetAssets().size(), b.GetAssets().size());
    // Indexes differ between the two lists once version 0 has renumbered the assets, so references
    // are compared by the name they lead to. A negative index becomes '?' instead of being used as
    // a subscript.
    auto nameOf = [](const L& l, int32_t i) { return i < 0 ? std::string("?") : l.GetAssets()[static_cast<size_t>(i)].Name(); };
    for (size_t i = 0; i < a.GetAssets().size(); ++i) {
        const auto& x = a.GetAssets()[i];
        const auto* y = &b.GetAssets()[i];
        // For the sample, version 0 returns the order c.prefab, a.png, b.png, because 'Assets/Art'
        // sorts before 'Assets/UI'. Asset 0 of a is therefore found at position 1 of b.
        if (version == 0) {
            auto it = std::find_if(b.GetAssets().begin(), b.GetAssets().end(), [&](const auto& e) { return e.Name() == x.Name(); });
            ASSERT_NE(it, b.GetAssets().end()) << x.Name();
            y = &*it;
        }
        EXPECT_EQ(x.Name(), y->Name());
        ASSERT_EQ(x.GetDependencyAssetIndexes().size(), y->GetDependencyAssetIndexes().size());
        for (size_t k = 0; k < x.GetDependencyAssetIndexes().size(); ++k)
            EXPECT_EQ(nameOf(a, x.GetDependencyAssetIndexes()[k]), nameOf(b, y->GetDependencyAssetIndexes()[k]));
    }
    for (size_t i = 0; i < a.GetResources().size(); ++i) {
        const auto& xi = a.GetResources()[i].GetAssetIndexes();
        const auto& yi = b.GetResources()[i].GetAssetIndexes();
        ASSERT_EQ(xi.size(), yi.size());
        for (size_t k = 0; k < xi.size(); ++k) EXPECT_EQ(nameOf(a, xi[k]), nameOf(b, yi[k]));
    }
}

}  // namespace

TEST(PackageAndUpdatableLists, EveryVersionRoundTrips) {
    Serializers s;
    auto package = SampleList<PackageVersionList>();
    auto updatable = SampleList<UpdatableVersionList>();
    for (uint8_t v = 0; v <= 3; ++v) {
        ExpectSameContent(package, Read(s.package, Write(s.package, package, v)), v);
        ExpectSameContent(updatable, Read(s.updatable, Write(s.updatable, updatable, v)), v);
    }
}

TEST(PackageAndUpdatableLists, VersionOneLayoutIsExactlyAsStored) {
    Serializers s;
    auto list = SampleList<PackageVersionList>();
    std::vector<uint8_t> bytes = Write(s.package, list, 1);
    // Rebuild the expected bytes field by field with the key the writer drew.
    std::array<uint8_t, 4> key{bytes[7], bytes[8], bytes[9], bytes[10]};
    // Magic, version byte 1, then the resource version '17' as a length byte and plain characters.
    // That takes 7 bytes, which is why the four key bytes sit at offsets 7 to 10; they are stored
    // as they are.
    std::vector<uint8_t> e{'G', 'F', 'P', 1, 2, '1', '7'};
    for (uint8_t k : key) e.push_back(k);
    // A text is one length byte in the clear, then its characters XORed with the key, starting
    // again at key[0] for each text. One length byte is enough here, as the longest sample text,
    // the prefix address, has 29 characters.
    auto enc = [&](std::string_view text) {
        e.push_back(static_cast<uint8_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) e.push_back(static_cast<uint8_t>(text[i]) ^ key[i % 4]);
    };
    // Seven bits per byte, low bits first, with the top bit saying that more follow. 5000 becomes
    // 0x88 0x27: 5000 % 128 is 8, which with the top bit is 0x88, and 5000 / 128 is 39, or 0x27.
    auto seven = [&](uint32_t v) {
        while (v >= 0x80) {
            e.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        e.push_back(static_cast<uint8_t>(v));
    };
    // Four bytes, lowest first; the cast to unsigned makes the shift of a negative value plain bit
    // movement. -123456 is 0xFFFE1DC0 and is written as C0 1D FE FF.
    auto i32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) e.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    };
    enc("1.2.0");
    enc("https://cdn.example/variants/");
    seven(3);
    enc("Assets/UI/a.png"), seven(1), seven(1);
    enc("Assets/UI/b.png"), seven(0);
    enc("Assets/Art/c.prefab"), seven(2), seven(0), seven(1);
    seven(2);
    // A version 1 resource has no raw name: after name, variant and extension come load type,
    // length, hash and the asset indexes. The missing variant is a zero length, the same byte an
    // empty text gives.
    enc("ui"), enc(""), e.push_back(0) /* "dat" is stored as none */, e.push_back(1), seven(5000), i32(-123456),
        seven(2), seven(0), seven(1);
    enc("art"), enc("hd"), enc("bundle"), e.push_back(2), seven(128), i32(42), seven(1), seven(2);
    seven(2);
    enc("base"), seven(1), seven(0);
    enc(""), seven(2), seven(0), seven(1);
    EXPECT_EQ(bytes, e);
}

TEST(PackageAndUpdatableLists, VersionZeroSortsAssetsByNameAndResolvesDependencies) {
    Serializers s;
    // One resource holding b.png then a.png; b depends on a and on a name no asset has.
    std::vector<PackageVersionList::Asset> assets{{"Assets/Art/b.png", {1, 2}}, {"Assets/Art/a.png", {}},
                                                  {"Assets/Other/x.png", {}}};
    std::vector<PackageVersionList::Resource> resources;
    resources.emplace_back("r", "r", std::nullopt, "dat", 0, 1, 7, std::vector<int32_t>{0, 1});
    // Asset 2 belongs to this second resource, so b.png has one dependency inside its own resource
    // and one outside it.
    resources.emplace_back("o", "o", std::nullopt, "dat", 0, 1, 8, std::vector<int32_t>{2});
    PackageVersionList list("1", "1", assets, resources, {}, {});
    auto back = Read(s.package, Write(s.package, list, 0));
    ASSERT_EQ(back.GetAssets().size(), 3u);
    EXPECT_EQ(back.GetAssets()[0].Name(), "Assets/Art/a.png");
    EXPECT_EQ(back.GetAssets()[1].Name(), "Assets/Art/b.png");
    // The resource still lists b.png first, but b.png moved from 0 to 1 and a.png from 1 to 0 when
    // the table was sorted, hence {1, 0}.
    EXPECT_EQ(back.GetResources()[0].GetAssetIndexes(), (std::vector<int32_t>{1, 0}));
    // A dependency on another resource's asset resolves to its sorted position.
    EXPECT_EQ(back.GetAssets()[1].GetDependencyAssetIndexes(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(back.GetResources()[0].Extension(), std::nullopt);  // version 0 has no extension
    EXPECT_TRUE(back.GetFileSystems().empty());

    // Ordinal order: upper case before lower case, whatever the culture.
    std::vector<std::pair<std::string, std::vector<std::string>>> sorted{{"B", {}}, {"a", {}}, {"b", {}}};
    std::stable_sort(sorted.begin(), sorted.end(), B::AssetNameToDependencyAssetNamesComparer());
    EXPECT_EQ(sorted[0].first, "B");
    // The linear and the binary search have to agree on hits and misses alike; 'c' and the empty
    // name are the misses. The binary search relies on the order that the comparer has just
    // produced.
    for (const char* name : {"B", "a", "b", "c", ""}) {
        EXPECT_EQ(B::GetAssetNameIndex(sorted, name), B::GetAssetNameIndexWithBinarySearch(sorted, name)) << name;
    }
    EXPECT_EQ(B::GetAssetNameIndex(sorted, "b"), 2);
    EXPECT_EQ(B::GetAssetNameIndex(sorted, "c"), -1);
}

TEST(PackageAndUpdatableLists, VersionZeroRefusesCountsThatDoNotMatchItsData) {
    Serializers s;
    auto list = SampleList<PackageVersionList>();
    std::vector<uint8_t> bytes = Write(s.package, list, 0);
    // The asset count follows the header: 4 + 3 ("17") + 4 + 6 ("1.2.0") + 30 (prefix) bytes.
    size_t at = 4 + 3 + 4 + 6 + 30;
    ASSERT_EQ(bytes[at], 3);
    for (uint8_t announced : {2, 4}) {
        auto changed = bytes;
        changed[at] = announced;
        EXPECT_THROW(Read(s.package, changed), ResFrameworkException) << int(announced);
    }
}

TEST(PackageAndUpdatableLists, VersionZeroWriterRefusesGroupIndexesItCannotStore) {
    Serializers s;
    // 65536 is one more than the largest 16-bit value, and -1 cut to 16 bits would turn into
    // 65535, so both have to be refused rather than truncated. 65535 below is the largest index
    // that fits.
    for (int32_t index : {65536, -1}) {
        PackageVersionList list("1", "1", {}, {}, {}, {{"g", {index}}});
        MemoryStream out;
        EXPECT_THROW(s.package.Serialize(out, list, 0), ResFrameworkException);
        EXPECT_EQ(out.Length(), 4) << "only the magic and version";
    }
    PackageVersionList fits("1", "1", {}, {}, {}, {{"g", {65535}}});
    EXPECT_EQ(Read(s.package, Write(s.package, fits, 0)).GetResourceGroups()[0].GetResourceIndexes(),
              std::vector<int32_t>{65535});
}

TEST(PackageAndUpdatableLists, VersionThreeStoresFoldersOnceWithForwardSlashes) {
    Serializers s;
    auto list = SampleList<PackageVersionList>();
    auto copy = list;
    // The call stores a folder index in the entries of the list it is given, hence the copy.
    // Folders come out in the order of first use, with those of the assets ahead of 'Packs', which
    // both resources and the file system share.
    std::vector<std::string> folders = B::GetPackageVersionListAllFolder(copy);
    EXPECT_EQ(folders, (std::vector<std::string>{"Assets/UI", "Assets/Art", "Packs"}));
    EXPECT_EQ(copy.GetAssets()[2].FolderIndex(), 1);
    EXPECT_EQ(copy.GetResources()[1].FolderIndex(), 2);  // "Packs\\art" lives in "Packs" too

    auto back = Read(s.package, Write(s.package, list, 3));
    EXPECT_EQ(back.GetAssets()[0].Name(), "Assets/UI/a.png");
    EXPECT_EQ(back.GetResources()[1].RawName(), "Packs/art");
    EXPECT_EQ(back.GetFileSystems()[0].Name(), "Packs/main");
    EXPECT_EQ(back.GetAssets()[2].FolderIndex(), 1);

    // A name without a folder reads back as written (no leading '/').
    PackageVersionList flat("1", "1", {{"top.png", {}}}, {}, {{"pack", {}}}, {});
    auto flatBack = Read(s.package, Write(s.package, flat, 3));
    EXPECT_EQ(flatBack.GetAssets()[0].Name(), "top.png");
    EXPECT_EQ(flatBack.GetFileSystems()[0].Name(), "pack");
}

// A leading separator is all a name's folder part holds; it must survive, or "/" reads back empty and is refused.
TEST(PackageAndUpdatableLists, VersionThreeKeepsNamesWhoseOnlySeparatorLeads) {
    Serializers s;
    std::vector<UpdatableVersionList::Resource> resources;
    resources.emplace_back("r", "/raw", std::nullopt, "dat", 0, 1, 2, 1, 2, std::vector<int32_t>{0});
    UpdatableVersionList list("1", "1", {{"/", {}}, {"Assets/a", {}}}, std::move(resources), {{"\\fs", {0}}}, {});
    auto once = Read(s.updatable, Write(s.updatable, list, 3));
    auto twice = Read(s.updatable, Write(s.updatable, once, 3));
    for (const auto* back : {&once, &twice}) {
        EXPECT_EQ(back->GetAssets()[0].Name(), "/");
        EXPECT_EQ(back->GetAssets()[1].Name(), "Assets/a");
        EXPECT_EQ(back->GetResources()[0].RawName(), "/raw");
        EXPECT_EQ(back->GetFileSystems()[0].Name(), "\\fs");
    }
}

TEST(PackageAndUpdatableLists, HeaderReaderReadsOnlyTheLeadingFields) {
    Serializers s;
    auto list = SampleList<UpdatableVersionList>();
    for (uint8_t v = 0; v <= 3; ++v) {
        std::vector<uint8_t> bytes = Write(s.updatable, list, v);
        // Cut the file right after the prefix address: the header still reads.
        bytes.resize(4 + 3 + 4 + 6 + 30);
        MemoryStream in(bytes);
        UpdatableVersionList header;
        // The header has to read without touching the counts that follow, as the stream ends
        // exactly where they would begin. The result counts as valid although it has no resources.
        ASSERT_TRUE(s.updatable.TryGetHeader(in, header)) << int(v);
        EXPECT_TRUE(header.IsValid());
        EXPECT_EQ(header.InternalResourceVersion(), "17");
        EXPECT_EQ(header.ApplicableGameVersion(), "1.2.0");
        EXPECT_EQ(header.VariantPrefixUrl(), "https://cdn.example/variants/");
        EXPECT_TRUE(header.GetResources().empty());
    }
}

TEST(PackageAndUpdatableLists, DamagedListsFailCleanlyAtEveryCut) {
    Serializers s;
    std::vector<std::vector<uint8_t>> files;
    for (uint8_t v = 0; v <= 3; ++v) files.push_back(Write(s.updatable, SampleList<UpdatableVersionList>(), v));
    for (const auto& file : files) {
        // Each proper prefix is tried, from no bytes to all but the last. It has to throw at every
        // length because the updatable format has no optional tail, unlike the ready flag of local
        // lists. The base exception type is expected, since the kind of failure may differ with
        // the cut.
        for (size_t cut = 0; cut < file.size(); ++cut) {
            std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_THROW(Read(s.updatable, part), Engine::Exception) << "cut at " << cut;
        }
    }
    // A count of two billion assets in a tiny file fails at once instead of allocating.
    std::vector<uint8_t> huge = Write(s.updatable, UpdatableVersionList("1", "1", {}, {}, {}, {}), 1);
    huge.resize(huge.size() - 3);  // drop the three zero counts
    // The four 0xFF bytes give 28 set bits and 0x07 three more: 0x7FFFFFFF, or 2147483647, as the
    // asset count.
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0x07}) huge.push_back(b);
    EXPECT_THROW(Read(s.updatable, huge), Engine::EndOfStreamException);
    // 0x0F sets bit 31 as well, which makes the count 0xFFFFFFFF, or -1 as an int32. A negative
    // count fails as an overflow, a huge one by running out of data.
    huge.back() = 0x0F;  // -1
    EXPECT_THROW(Read(s.updatable, huge), Engine::OverflowException);
}

TEST(PackageAndUpdatableLists, FolderIndexOutsideTheTableIsAnError) {
    Serializers s;
    PackageVersionList list("1", "1", {{"Assets/a.png", {}}}, {}, {}, {});
    std::vector<uint8_t> bytes = Write(s.package, list, 3);
    // The asset's folder index is the byte before the resource count (0).
    ASSERT_EQ(bytes[bytes.size() - 4], 0);
    // The table has one folder, 'Assets', so 0 is its sole valid index. The last three bytes are
    // the zero counts of resources, file systems and groups, which puts the folder index fourth
    // from the end.
    bytes[bytes.size() - 4] = 5;
    EXPECT_THROW(Read(s.package, bytes), Engine::IndexOutOfRangeException);
}

TEST(LocalLists, EveryVersionRoundTripsWhatItStores) {
    Serializers s;
    std::vector<LocalVersionList::Resource> resources{
        {"a", "raw/a", std::nullopt, "dat", 1, 10, -1, LocalVersionList::Downloaded},
        {"b", "raw/b", "sd", "bytes", 2, 300, 99, LocalVersionList::Packed},
    };
    // The list is written with the ready flag false, so IsReady must read false in all four
    // versions: 2 and 3 store the flag, while 0 and 1 have none and leave it at false.
    LocalVersionList list("42", resources, {{"packs/p1", {0, 1}}, {"", {}}}, false);
    for (uint8_t v = 0; v <= 3; ++v) {
        SCOPED_TRACE(int(v));
        auto back = Read(s.local, Write(s.local, list, v));
        EXPECT_EQ(back.InternalResourceVersion(), "42");
        ASSERT_EQ(back.GetResources().size(), 2u);
        const auto& b = back.GetResources()[1];
        // Each format adds to the one before: version 1 the extension, version 2 raw names and
        // file systems, version 3 the status. What a version lacks reads back as a default: the
        // name for the raw name, no extension, NotAssign.
        EXPECT_EQ(b.Name(), "b");
        EXPECT_EQ(b.RawName(), v >= 2 ? "raw/b" : "b");
        EXPECT_EQ(b.Variant(), std::optional<std::string>("sd"));
        EXPECT_EQ(b.Extension(), v >= 1 ? std::optional<std::string>("bytes") : std::nullopt);
        EXPECT_EQ(back.GetResources()[0].Extension(), v >= 1 ? std::optional<std::string>("dat") : std::nullopt);
        EXPECT_EQ(b.Length(), 300);
        EXPECT_EQ(b.HashCode(), 99);
        EXPECT_EQ(b.Status(), v >= 3 ? LocalVersionList::Packed : LocalVersionList::NotAssign);
        EXPECT_EQ(back.GetFileSystems().size(), v >= 2 ? 2u : 0u);
        EXPECT_FALSE(back.IsReady);
        EXPECT_EQ(back.ResourceCount(), 2);
    }
}

TEST(LocalLists, CountsGrowWithoutKeepingEntriesAndVersionThreeWritesOnlyTheCount) {
    LocalVersionList list("1", std::vector<LocalVersionList::Resource>(5), {}, true);
    // The count and the table size are separate. 3 fits in the five entries, so the table stays,
    // while 10 below does not fit and brings a new table without the entry just stored.
    list.SetResourceCount(3);
    EXPECT_EQ(list.GetResources().size(), 5u);
    list.GetResources()[0] = LocalVersionList::Resource("kept", "kept", std::nullopt, "dat", 0, 0, 0, 0);
    list.SetResourceCount(10);
    ASSERT_EQ(list.GetResources().size(), 10u);
    EXPECT_EQ(list.GetResources()[0].Name(), "");  // a grown table starts empty

    Serializers s;
    LocalVersionList five("1", {}, {}, true);
    five.SetResourceCount(5);
    for (int i = 0; i < 5; ++i)
        five.GetResources()[static_cast<size_t>(i)] =
            LocalVersionList::Resource("r" + std::to_string(i), "r", std::nullopt, "dat", 0, i, i, 3);
    // All five entries stay in memory, but the writer goes by the count, so r0 and r1 are stored
    // and r2 to r4 are left out.
    five.SetResourceCount(2);
    auto back = Read(s.local, Write(s.local, five, 3));
    EXPECT_EQ(back.GetResources().size(), 2u);
    EXPECT_EQ(back.GetResources()[1].Name(), "r1");

    five.Resize(1);  // the count (2) now exceeds the table: refused, never read past it
    MemoryStream out;
    EXPECT_THROW(s.local.Serialize(out, five, 3), Engine::IndexOutOfRangeException);
}

TEST(LocalLists, ReadyFlagIsOptionalAtTheEnd) {
    Serializers s;
    LocalVersionList list("1", {{"a", "a", std::nullopt, "dat", 0, 0, 0, 0}}, {}, false);
    for (uint8_t v : {2, 3}) {
        std::vector<uint8_t> bytes = Write(s.local, list, v);
        ASSERT_EQ(bytes.back(), 0);
        EXPECT_FALSE(Read(s.local, bytes).IsReady);
        // The flag is the last byte. Without it a version 2 or 3 list reads as ready, while
        // versions 0 and 1 below read as not ready even when written from a ready list.
        bytes.pop_back();
        EXPECT_TRUE(Read(s.local, bytes).IsReady);
    }
    // Versions 0 and 1 carry no flag at all.
    LocalVersionList ready("1", {}, {}, true);
    EXPECT_FALSE(Read(s.local, Write(s.local, ready, 0)).IsReady);
    EXPECT_FALSE(Read(s.local, Write(s.local, ready, 1)).IsReady);
}

TEST(LocalLists, NegativeCountsMeanNoEntriesAndEmptyNamesAreRefused) {
    Serializers s;
    std::vector<uint8_t> bytes = Write(s.local, LocalVersionList("1", {}, {}, false), 0);
    // Version 0 count is an int32 right after version and key.
    for (size_t i = bytes.size() - 4; i < bytes.size(); ++i) bytes[i] = 0xFF;
    // Four 0xFF bytes are -1, which the local reader takes as no entries; the updatable reader,
    // tested above, refuses a negative count instead.
    EXPECT_TRUE(Read(s.local, bytes).GetResources().empty());

    LocalVersionList unnamed("1", std::vector<LocalVersionList::Resource>(1), {}, false);
    EXPECT_EQ(MessageOf([&] { Read(s.local, Write(s.local, unnamed, 3)); }), "Name is invalid.");
    EXPECT_FALSE(s.local.Serialize(*std::make_unique<MemoryStream>(), LocalVersionList()));
}

TEST(ResourcePackList, RoundTripsAndKeepsNameAndRawNameApart) {
    Serializers s;
    std::vector<ResourcePackVersionList::Resource> resources{
        {"name", "raw/other", std::nullopt, "dat", 3, 5000000000LL, 10, 11, 12, 13},
        {"n2", "r2", "v", "ext", 0, 0, 0, 0, 0, 0},
    };
    // 5000000000 and 1LL << 33 (8589934592) exceed 32 bits, so the resource offset and the pack
    // length come back intact only if they are stored in wider fields.
    ResourcePackVersionList list(4096, 1LL << 33, -7, resources);
    auto back = Read(s.pack, Write(s.pack, list, 0));
    EXPECT_EQ(back.Offset(), 4096);
    EXPECT_EQ(back.Length(), 1LL << 33);
    EXPECT_EQ(back.HashCode(), -7);
    ASSERT_EQ(back.GetResources().size(), 2u);
    EXPECT_EQ(back.GetResources()[0].Name(), "name");
    EXPECT_EQ(back.GetResources()[0].RawName(), "raw/other");
    EXPECT_EQ(back.GetResources()[0].Offset(), 5000000000LL);
    EXPECT_EQ(back.GetResources()[0].Extension(), std::optional<std::string>("dat"));
    EXPECT_EQ(back.GetResources()[1].Variant(), std::optional<std::string>("v"));
    EXPECT_EQ(back.GetResources()[1].ZipHashCode(), 0);
}

TEST(Lists, WritersAndReadersCloseTheStream) {
    Serializers s;
    MemoryStream out;
    s.local.Serialize(out, LocalVersionList("1", {}, {}, true), 3);
    EXPECT_TRUE(out.IsClosed());
    std::vector<uint8_t> bytes = out.ToArray();
    MemoryStream in(bytes);
    s.local.Deserialize(in);
    EXPECT_TRUE(in.IsClosed());
    // Six bytes are the magic, the version and two bytes more, so the reader fails midway. The
    // stream has to be closed on this path as well.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 6);
    MemoryStream bad(cut);
    EXPECT_THROW(s.local.Deserialize(bad), Engine::EndOfStreamException);
    EXPECT_TRUE(bad.IsClosed());
}
