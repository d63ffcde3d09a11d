#pragma once

namespace Travok::Managers::ResourceManagerV2::Framework {

// A record kept in the reference pool: Clear resets every field so it can be handed out again.
class IReference {
public:
    virtual ~IReference() = default;
    virtual void Clear() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
