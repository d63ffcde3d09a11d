/*
 * Registers the text and raw-byte asset types in the core module, both based on Engine::Object.
 */
#include "engine/assets/TextAsset.h"

#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(Engine::TextAsset, "Engine.TextAsset", Engine::TypeRegistry::kCoreModule).Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Engine::BinaryAsset, "Engine.BinaryAsset", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Object>();
