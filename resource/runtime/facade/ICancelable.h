#pragma once

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Something in flight that its owner may give up on.
class ICancelable {
public:
    virtual ~ICancelable() = default;
    virtual void Cancel() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
