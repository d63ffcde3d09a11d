#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/resource/LoadResourceAgentHelperEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework {
namespace FileSystem {
class IFileSystem;
}
namespace ObjectPool {
class ObjectBase;
}
}  // namespace Travok::Managers::ResourceManagerV2::Framework

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// The engine-side worker behind one load agent. It answers every request with exactly one of its
// completion events or its error event; progress comes through the update event meanwhile. Handlers get
// pooled records that they must not keep.
class ILoadResourceAgentHelper {
public:
    virtual ~ILoadResourceAgentHelper() = default;

    virtual Engine::Event<const LoadResourceAgentHelperUpdateEventArgs&>& LoadResourceAgentHelperUpdate() = 0;
    virtual Engine::Event<const LoadResourceAgentHelperReadFileCompleteEventArgs&>&
    LoadResourceAgentHelperReadFileComplete() = 0;
    virtual Engine::Event<const LoadResourceAgentHelperReadBytesCompleteEventArgs&>&
    LoadResourceAgentHelperReadBytesComplete() = 0;
    virtual Engine::Event<const LoadResourceAgentHelperParseBytesCompleteEventArgs&>&
    LoadResourceAgentHelperParseBytesComplete() = 0;
    virtual Engine::Event<const LoadResourceAgentHelperLoadCompleteEventArgs&>& LoadResourceAgentHelperLoadComplete() = 0;
    virtual Engine::Event<const LoadResourceAgentHelperErrorEventArgs&>& LoadResourceAgentHelperError() = 0;

    // Opens a resource file (loose, or inside a file pack) as an asset bundle.
    virtual void ReadFile(const std::string& fullPath, bool rapidly) = 0;
    virtual void ReadFile(const std::shared_ptr<FileSystem::IFileSystem>& fileSystem, const std::string& name,
                          bool rapidly) = 0;
    // Reads a resource's bytes.
    virtual void ReadBytes(const std::string& fullPath, bool rapidly) = 0;
    virtual void ReadBytes(const std::shared_ptr<FileSystem::IFileSystem>& fileSystem, const std::string& name,
                           bool rapidly) = 0;
    // Makes an asset bundle from bytes.
    virtual void ParseBytes(const std::vector<uint8_t>& bytes, bool rapidly) = 0;
    // Loads an asset or a scene out of a loaded asset bundle.
    virtual void LoadAsset(const ResFrameworkObject& resource, const std::string& resourceName,
                           const std::string& assetName, const std::type_info* assetType, bool isScene, bool dependency,
                           const std::shared_ptr<ObjectPool::ObjectBase>& assetObject, bool rapidly) = 0;
    // Drops the current request so the helper can serve the next task.
    virtual void Reset() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
