/*
 * Ties the shared serializer to LocalVersionList under the read-only folder's magic.
 */
#pragma once
// ReadOnlyVersionListSerializer: the container of "GFR" files.
#include "resource/framework/base/ResFrameworkSerializer.h"
#include "resource/framework/versionlist/LocalVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ReadOnlyVersionListSerializer final : public ResFrameworkSerializer<LocalVersionList> {
public:
    // The read-write serializer handles the same record type, so the last letter is what tells the
    // two kinds apart.
    static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'R'};

protected:
    const std::array<uint8_t, 3>& GetHeader() const override { return Header; }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
