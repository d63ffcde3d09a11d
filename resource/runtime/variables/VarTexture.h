#pragma once
#include "engine/assets/Texture2D.h"
#include "resource/runtime/variables/VarEngineObject.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// A reference to a texture (a Texture2D among them).
class VarTexture final : public EngineObjectVariable<VarTexture, Engine::Texture> {
public:
    using EngineObjectVariable::EngineObjectVariable;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
