#pragma once
// BuiltinVersionListSerializer: the per-version body readers and writers of every version list, to be
// registered on the serializers (ResFrameworkSerializer) of the five list kinds.
//
//   package and updatable lists ("GFP", "GFU")   versions 0 to 3, header readers of "GFU"
//   local lists ("GFR", "GFW")                   versions 0 to 3
//   resource-pack list ("GFK")                   version 0
//
// Readers close the stream when they finish or fail; writers close it after a successful write.
// Every count read from a list is checked against the bytes that remain before anything is
// allocated, so a damaged or hostile list fails with an error instead of exhausting memory.
#include "engine/io/Stream.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/versionlist/PackageVersionList.h"
#include "resource/framework/versionlist/ResourcePackVersionList.h"
#include "resource/framework/versionlist/UpdatableVersionList.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class BuiltinVersionListSerializer {
public:
    using PackageVersionList = Framework::Resource::PackageVersionList;
    using UpdatableVersionList = Framework::Resource::UpdatableVersionList;
    using LocalVersionList = Framework::Resource::LocalVersionList;
    using ResourcePackVersionList = Framework::Resource::ResourcePackVersionList;

    // Where this thread's last list read stopped, as "asset 17's name" or "the list's key" (empty before any);
    // meaningful after a read has failed.
    static std::string LastReadPlace();

    // The extension that lists store as a none string.
    static constexpr const char* DefaultExtension = "dat";
    static constexpr int32_t CachedHashBytesLength = 4;

    static PackageVersionList PackageVersionListDeserializeCallback_V0(Engine::Stream& stream);
    static PackageVersionList PackageVersionListDeserializeCallback_V1(Engine::Stream& stream);
    static PackageVersionList PackageVersionListDeserializeCallback_V2(Engine::Stream& stream);
    static PackageVersionList PackageVersionListDeserializeCallback_V3(Engine::Stream& stream);
    // For the tools that build package lists. Version 0 refuses a group index outside 0..65535
    // (ResFrameworkException) instead of truncating it.
    static bool PackageVersionListSerializeCallback_V0(Engine::Stream& stream, const PackageVersionList& list);
    static bool PackageVersionListSerializeCallback_V1(Engine::Stream& stream, const PackageVersionList& list);
    static bool PackageVersionListSerializeCallback_V2(Engine::Stream& stream, const PackageVersionList& list);
    static bool PackageVersionListSerializeCallback_V3(Engine::Stream& stream, const PackageVersionList& list);

    static UpdatableVersionList UpdatableVersionListDeserializeCallback_V0(Engine::Stream& stream);
    static UpdatableVersionList UpdatableVersionListDeserializeCallback_V1(Engine::Stream& stream);
    static UpdatableVersionList UpdatableVersionListDeserializeCallback_V2(Engine::Stream& stream);
    static UpdatableVersionList UpdatableVersionListDeserializeCallback_V3(Engine::Stream& stream);
    // Writers of the reader's layouts, for tools and tests (the running system only reads these lists).
    static bool UpdatableVersionListSerializeCallback_V0(Engine::Stream& stream, const UpdatableVersionList& list);
    static bool UpdatableVersionListSerializeCallback_V1(Engine::Stream& stream, const UpdatableVersionList& list);
    static bool UpdatableVersionListSerializeCallback_V2(Engine::Stream& stream, const UpdatableVersionList& list);
    static bool UpdatableVersionListSerializeCallback_V3(Engine::Stream& stream, const UpdatableVersionList& list);
    // Read only the two versions and the prefix address: a valid list with empty tables.
    static bool UpdatableVersionListTryGetHeaderCallback_V0(Engine::Stream& stream, UpdatableVersionList& header);
    static bool UpdatableVersionListTryGetHeaderCallback_V1_V2(Engine::Stream& stream, UpdatableVersionList& header);

    static LocalVersionList LocalVersionListDeserializeCallback_V0(Engine::Stream& stream);
    static LocalVersionList LocalVersionListDeserializeCallback_V1(Engine::Stream& stream);
    static LocalVersionList LocalVersionListDeserializeCallback_V2(Engine::Stream& stream);
    static LocalVersionList LocalVersionListDeserializeCallback_V3(Engine::Stream& stream);
    static bool LocalVersionListSerializeCallback_V0(Engine::Stream& stream, const LocalVersionList& list);
    static bool LocalVersionListSerializeCallback_V1(Engine::Stream& stream, const LocalVersionList& list);
    static bool LocalVersionListSerializeCallback_V2(Engine::Stream& stream, const LocalVersionList& list);
    static bool LocalVersionListSerializeCallback_V3(Engine::Stream& stream, const LocalVersionList& list);

    static ResourcePackVersionList ResourcePackVersionListDeserializeCallback_V0(Engine::Stream& stream);
    static bool ResourcePackVersionListSerializeCallback_V0(Engine::Stream& stream, const ResourcePackVersionList& list);

    // The folder table of a version-3 package list: the distinct directory parts of the asset names,
    // the resources' raw names and the pack names, in first-seen order, with '\\' turned into '/'.
    // Stores each entry's folder position in the list.
    static std::vector<std::string> GetPackageVersionListAllFolder(PackageVersionList& list);

    // The version-0 readers sort their asset names by ordinal (UTF-16 code unit) order and search
    // them with the same order.
    struct AssetNameToDependencyAssetNamesComparer {
        bool operator()(const std::pair<std::string, std::vector<std::string>>& a,
                        const std::pair<std::string, std::vector<std::string>>& b) const;
    };
    // Position of name in a list sorted with the comparer, or -1.
    static int32_t GetAssetNameIndex(const std::vector<std::pair<std::string, std::vector<std::string>>>& list,
                                     std::string_view name);
    static int32_t GetAssetNameIndexWithBinarySearch(
        const std::vector<std::pair<std::string, std::vector<std::string>>>& list, std::string_view name);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
