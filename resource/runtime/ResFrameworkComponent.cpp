/*
 * Enters a component in the ResourceV2Entry list when it wakes; a second one of the same type is
 * refused there with a logged error.
 */
#include "resource/runtime/ResFrameworkComponent.h"

#include "engine/reflect/Registration.h"
#include "resource/runtime/ResourceV2Entry.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResFrameworkComponent", "Assembly-CSharp")
    .Base<Engine::Component>()
    .Abstract();

namespace Travok::Managers::ResourceManagerV2::Runtime {

void ResFrameworkComponent::Awake() { ResourceV2Entry::RegisterComponent(Engine::Ref<ResFrameworkComponent>(this)); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
