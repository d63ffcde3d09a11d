#pragma once
#include "engine/core/Component.h"
#include "resource/framework/resource/IResourceHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The engine component the resource manager's helper is (whole-file reads, scene unloads, bundle
// releases): scenes may supply their own as a template.
class ResourceHelperBase : public Engine::Component, public Framework::Resource::IResourceHelper {};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
