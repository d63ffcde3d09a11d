#include "resource/framework/EventManager.h"

#include "resource/framework/ResFrameworkEntry.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Event {

TRAVOK_RES_FRAMEWORK_MODULE(EventManager, "Travok.Managers.ResourceManagerV2.Framework.Event.EventManager");

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Event
