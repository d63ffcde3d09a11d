/*
 * Ties the shared serializer to LocalVersionList under the read-write folder's magic.
 */
#pragma once
// ReadWriteVersionListSerializer: the container of "GFW" files.
#include "resource/framework/base/ResFrameworkSerializer.h"
#include "resource/framework/versionlist/LocalVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ReadWriteVersionListSerializer final : public ResFrameworkSerializer<LocalVersionList> {
public:
    // Must stay different from the read-only magic, since both serializers produce the same record
    // type.
    static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'W'};

protected:
    const std::array<uint8_t, 3>& GetHeader() const override { return Header; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
