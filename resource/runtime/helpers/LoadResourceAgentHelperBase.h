#pragma once
#include "engine/core/Component.h"
#include "resource/framework/resource/ILoadResourceAgentHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The engine component behind one load agent: scenes may supply their own as a template.
class LoadResourceAgentHelperBase : public Engine::Component, public Framework::Resource::ILoadResourceAgentHelper {};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
