/*
 * Ties the shared serializer to the resource pack list by supplying its magic bytes.
 */
#pragma once
// ResourcePackVersionListSerializer: the container of "GFK" files.
#include "resource/framework/base/ResFrameworkSerializer.h"
#include "resource/framework/versionlist/ResourcePackVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourcePackVersionListSerializer final : public ResFrameworkSerializer<ResourcePackVersionList> {
public:
    static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'K'};

protected:
    // The base class reaches the magic through this override, on reading as well as on writing.
    const std::array<uint8_t, 3>& GetHeader() const override { return Header; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
