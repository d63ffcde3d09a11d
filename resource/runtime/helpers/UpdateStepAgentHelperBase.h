#pragma once
// UpdateStepAgentHelperBase: one step of the launcher's update chain, a component of the launcher scene. A
// step does its work and begins exactly one next step, or ends the chain through ResourceUpdateComponent.
#include <string>

#include "engine/base/Delegate.h"
#include "engine/core/Component.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

class UpdateStepAgentHelperBase : public Engine::Component {
public:
    ~UpdateStepAgentHelperBase() override = default;

    // Runs the step (the same as calling OnBegin).
    void Begin() { OnBegin(); }
    virtual void OnBegin() = 0;

    // Wired by the scene; nothing in the module raises them.
    Engine::Event<const std::string&, const std::string&> OnSuccessFinish;
    Engine::Event<const std::string&, const std::string&> OnFailedFinish;

protected:
    UpdateStepAgentHelperBase() = default;
    UpdateStepAgentHelperBase(const UpdateStepAgentHelperBase&) = default;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
