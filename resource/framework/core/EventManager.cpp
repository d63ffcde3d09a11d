#include "resource/framework/core/EventManager.h"

#include "resource/framework/core/ResFrameworkEntry.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Event {

TRAVOK_RES_FRAMEWORK_MODULE(EventManager, "Travok.Managers.ResourceManagerV2.Framework.Event.EventManager");

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Event
