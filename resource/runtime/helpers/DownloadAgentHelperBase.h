#pragma once
#include "engine/core/Component.h"
#include "resource/framework/download/IDownloadAgentHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The engine component a download agent's helper is: scenes may supply their own as a template.
class DownloadAgentHelperBase : public Engine::Component, public Framework::Download::IDownloadAgentHelper {};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
