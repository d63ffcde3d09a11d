#pragma once
#include "engine/core/SceneObject.h"
#include "resource/runtime/variables/VarEngineObject.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// A reference to a scene object.
class VarSceneObject final : public EngineObjectVariable<VarSceneObject, Engine::SceneObject> {
public:
    using EngineObjectVariable::EngineObjectVariable;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
