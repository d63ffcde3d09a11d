#pragma once
// ResFrameworkComponent: the base of the resource framework's engine components. Each registers itself in
// ComponentRegistry when the engine creates it (its Awake).
#include "engine/core/Component.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResFrameworkComponent : public Engine::Component {
public:
    ~ResFrameworkComponent() override = default;

protected:
    ResFrameworkComponent() = default;
    ResFrameworkComponent(const ResFrameworkComponent&) = default;
    // The creation hook: registers the component. Derived components call it first.
    void Awake() override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
