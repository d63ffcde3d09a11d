#pragma once
#include "engine/core/Transform.h"
#include "resource/runtime/variables/VarEngineObject.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// A reference to a scene object's transform.
class VarTransform final : public EngineObjectVariable<VarTransform, Engine::Transform> {
public:
    using EngineObjectVariable::EngineObjectVariable;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
