/*
 * Supplies the game version from the engine's application settings and registers the version
 * helper and its interface by name for reflection.
 */
#include "resource/runtime/helpers/DefaultVersionHelper.h"

#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Framework::Version::IVersionHelper,
                     "Travok.Managers.ResourceManagerV2.Framework.Version+IVersionHelper", "Assembly-CSharp")
    .AsInterface();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultVersionHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultVersionHelper", "Assembly-CSharp")
    .Interface<Travok::Managers::ResourceManagerV2::Framework::Version::IVersionHelper>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Asked of the engine on every call; nothing is cached here.
std::string DefaultVersionHelper::GameVersion() const { return Engine::Application::Version(); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
