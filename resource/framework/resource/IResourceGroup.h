/*
 * A read-only view of one resource group: its queries are const, so callers can poll counts, byte
 * lengths and progress but cannot change the group through it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// A named group of resources and how far it is downloaded.
class IResourceGroup {
public:
    virtual ~IResourceGroup() = default;
    virtual const std::string& Name() const = 0;
    virtual bool Ready() const = 0;
    virtual int32_t TotalCount() const = 0;
    virtual int32_t ReadyCount() const = 0;
    virtual int64_t TotalLength() const = 0;
    virtual int64_t TotalZipLength() const = 0;
    virtual int64_t ReadyLength() const = 0;
    virtual float Progress() const = 0;
    virtual std::vector<std::string> GetResourceNames() const = 0;
    // Fills a vector the caller owns, so a repeated query can reuse its storage.
    virtual void GetResourceNames(std::vector<std::string>* results) const = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
