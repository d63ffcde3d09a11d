/*
 * Registers the abstract component base with the engine's type system and enters each waking
 * component in ComponentRegistry.
 */
#include "resource/runtime/components/ResFrameworkComponent.h"

#include "engine/reflect/Registration.h"
#include "resource/runtime/components/ComponentRegistry.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResFrameworkComponent", "Assembly-CSharp")
    .Base<Engine::Component>()
    .Abstract();

namespace Travok::Managers::ResourceManagerV2::Runtime {

// An override that skips this base call leaves its component out of the registry.
void ResFrameworkComponent::Awake() { ComponentRegistry::RegisterComponent(Engine::Ref<ResFrameworkComponent>(this)); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
