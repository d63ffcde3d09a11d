/*
 * Ties the shared serializer to the downloaded list by supplying its magic bytes.
 */
#pragma once
// UpdatableVersionListSerializer: the container of "GFU" files.
#include "resource/framework/base/ResFrameworkSerializer.h"
#include "resource/framework/versionlist/UpdatableVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class UpdatableVersionListSerializer final : public ResFrameworkSerializer<UpdatableVersionList> {
public:
    // A stream with another magic, such as 'GFP', is refused although both lists share most of
    // their tables.
    static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'U'};

protected:
    const std::array<uint8_t, 3>& GetHeader() const override { return Header; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
