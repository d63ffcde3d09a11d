#pragma once
#include "engine/core/Component.h"
#include "resource/framework/webrequest/IWebRequestAgentHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// The engine component a web-request agent's helper is: scenes may supply their own as a template.
class WebRequestAgentHelperBase : public Engine::Component, public Framework::WebRequest::IWebRequestAgentHelper {};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
