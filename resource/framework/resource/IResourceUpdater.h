#pragma once
// IResourceUpdater: what the resource manager and the load agents ask of the updatable modes' updater,
// which fetches resources into the read-write folder and rewrites the read-write version list.
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/resource/IResourceGroup.h"
#include "resource/framework/versionlist/ResourceInfo.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class IResourceUpdater {
public:
    virtual ~IResourceUpdater() = default;

    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void Shutdown() = 0;

    // Fetches a background resource now (download while playing); nothing for another name.
    virtual void UpdateResource(const ResourceName& resourceName) = 0;
    // Whether the resource is waiting in the background list.
    virtual bool HasResourceUpdateInBackground(const ResourceName& resourceName) const = 0;
    // Adds a background resource built from a table entry; a name already present fails as a duplicate.
    virtual void AddResourceUpdateInBackground(const std::shared_ptr<ResourceInfo>& resourceInfo) = 0;
    // Places a fetched background resource into its read-write file pack when it uses one.
    virtual void CreateFileSystem(const ResourceName& resourceName) = 0;
    // Takes the resource off the background list.
    virtual void MarkResourceUpdated(const ResourceName& resourceName) = 0;
    virtual void CheckResourceComplete(bool needGenerateReadWriteVersionList) = 0;
    // Requests a rewrite of the read-write version list.
    virtual void GenerateReadWriteVersionList() = 0;

    virtual int32_t GenerateReadWriteVersionListLength() const = 0;
    virtual void SetGenerateReadWriteVersionListLength(int32_t value) = 0;
    virtual int32_t UpdateRetryCount() const = 0;
    virtual void SetUpdateRetryCount(int32_t value) = 0;
    virtual std::string ApplyingResourcePackPath() const = 0;
    virtual int32_t ApplyWaitingCount() const = 0;
    virtual std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const = 0;
    virtual int32_t UpdateWaitingCount() const = 0;
    virtual int32_t UpdateCandidateCount() const = 0;
    virtual int32_t UpdatingCount() const = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
