#pragma once
#include <cstdint>

namespace Travok::Managers::ResourceManagerV2::Framework {

// The base of every framework module; higher priorities are updated earlier and shut down later.
class ResFrameworkModule {
public:
    virtual ~ResFrameworkModule() = default;
    virtual int32_t Priority() const { return 0; }
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
