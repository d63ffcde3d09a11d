#pragma once
// ToolVersionListSerializers: the five list serializers with every reader, writer and header reader
// registered, for the tools, benchmarks and tests that build and inspect lists. The running system
// registers only what its resource mode needs.
#include "resource/framework/versionlist/PackageVersionListSerializer.h"
#include "resource/framework/versionlist/ReadOnlyVersionListSerializer.h"
#include "resource/framework/versionlist/ReadWriteVersionListSerializer.h"
#include "resource/framework/versionlist/ResourcePackVersionListSerializer.h"
#include "resource/framework/versionlist/UpdatableVersionListSerializer.h"
#include "resource/runtime/helpers/BuiltinVersionListSerializer.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

struct ToolVersionListSerializers {
    Framework::Resource::PackageVersionListSerializer package;
    Framework::Resource::UpdatableVersionListSerializer updatable;
    Framework::Resource::ReadOnlyVersionListSerializer readOnly;
    Framework::Resource::ReadWriteVersionListSerializer readWrite;
    Framework::Resource::ResourcePackVersionListSerializer resourcePack;

    ToolVersionListSerializers() {
        using B = BuiltinVersionListSerializer;
        package.RegisterDeserializeCallback(0, B::PackageVersionListDeserializeCallback_V0);
        package.RegisterDeserializeCallback(1, B::PackageVersionListDeserializeCallback_V1);
        package.RegisterDeserializeCallback(2, B::PackageVersionListDeserializeCallback_V2);
        package.RegisterDeserializeCallback(3, B::PackageVersionListDeserializeCallback_V3);
        package.RegisterSerializeCallback(0, B::PackageVersionListSerializeCallback_V0);
        package.RegisterSerializeCallback(1, B::PackageVersionListSerializeCallback_V1);
        package.RegisterSerializeCallback(2, B::PackageVersionListSerializeCallback_V2);
        package.RegisterSerializeCallback(3, B::PackageVersionListSerializeCallback_V3);

        updatable.RegisterDeserializeCallback(0, B::UpdatableVersionListDeserializeCallback_V0);
        updatable.RegisterDeserializeCallback(1, B::UpdatableVersionListDeserializeCallback_V1);
        updatable.RegisterDeserializeCallback(2, B::UpdatableVersionListDeserializeCallback_V2);
        updatable.RegisterDeserializeCallback(3, B::UpdatableVersionListDeserializeCallback_V3);
        updatable.RegisterSerializeCallback(0, B::UpdatableVersionListSerializeCallback_V0);
        updatable.RegisterSerializeCallback(1, B::UpdatableVersionListSerializeCallback_V1);
        updatable.RegisterSerializeCallback(2, B::UpdatableVersionListSerializeCallback_V2);
        updatable.RegisterSerializeCallback(3, B::UpdatableVersionListSerializeCallback_V3);
        updatable.RegisterTryGetHeaderCallback(0, B::UpdatableVersionListTryGetHeaderCallback_V0);
        updatable.RegisterTryGetHeaderCallback(1, B::UpdatableVersionListTryGetHeaderCallback_V1_V2);
        updatable.RegisterTryGetHeaderCallback(2, B::UpdatableVersionListTryGetHeaderCallback_V1_V2);
        updatable.RegisterTryGetHeaderCallback(3, B::UpdatableVersionListTryGetHeaderCallback_V1_V2);

        for (auto* local : {static_cast<Framework::ResFrameworkSerializer<Framework::Resource::LocalVersionList>*>(&readOnly),
                            static_cast<Framework::ResFrameworkSerializer<Framework::Resource::LocalVersionList>*>(&readWrite)}) {
            local->RegisterDeserializeCallback(0, B::LocalVersionListDeserializeCallback_V0);
            local->RegisterDeserializeCallback(1, B::LocalVersionListDeserializeCallback_V1);
            local->RegisterDeserializeCallback(2, B::LocalVersionListDeserializeCallback_V2);
            local->RegisterDeserializeCallback(3, B::LocalVersionListDeserializeCallback_V3);
            local->RegisterSerializeCallback(0, B::LocalVersionListSerializeCallback_V0);
            local->RegisterSerializeCallback(1, B::LocalVersionListSerializeCallback_V1);
            local->RegisterSerializeCallback(2, B::LocalVersionListSerializeCallback_V2);
            local->RegisterSerializeCallback(3, B::LocalVersionListSerializeCallback_V3);
        }

        resourcePack.RegisterDeserializeCallback(0, B::ResourcePackVersionListDeserializeCallback_V0);
        resourcePack.RegisterSerializeCallback(0, B::ResourcePackVersionListSerializeCallback_V0);
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
