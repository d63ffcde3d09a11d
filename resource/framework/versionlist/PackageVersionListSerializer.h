/*
 * Ties the shared serializer to the package list by supplying its three magic bytes; the body
 * layout of each version comes from callbacks registered on the instance.
 */
#pragma once
// PackageVersionListSerializer: the container of "GFP" files.
#include "resource/framework/base/ResFrameworkSerializer.h"
#include "resource/framework/versionlist/PackageVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class PackageVersionListSerializer final : public ResFrameworkSerializer<PackageVersionList> {
public:
    static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'P'};

protected:
    // Returns a reference to static storage, valid for any lifetime.
    const std::array<uint8_t, 3>& GetHeader() const override { return Header; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
