// The tracing singleton's doors to the frame-rate sampler.
#include "engine/base/Exceptions.h"
#include "platform/tracing/EventTracingManager.h"
#include "platform/tracing/PerformanceHitPointManager.h"

namespace Travok::Manager {
namespace {

// Turns a missing manager into an exception with a clear text, so callers get a reference and need
// no null check of their own.
HitPoint::PerformanceHitPointManager& Manager() {
    HitPoint::PerformanceHitPointManager* manager = HitPoint::PerformanceHitPointManager::Instance();
    if (manager == nullptr)
        throw Engine::InvalidOperationException("No PerformanceHitPointManager exists: place one in a scene first.");
    return *manager;
}

}  // namespace

// Switching off also stops the running samplers here, because StopCollectClientPerformance ignores
// its calls once the flag is false. Switching on starts nothing by itself.
void EventTracingManager::SwitchCollectionClientPerformanceActive(bool active) {
    collectionClientPerformanceActive = active;
    if (active) return;
    // Nothing can be registered without a manager.
    if (HitPoint::PerformanceHitPointManager* manager = HitPoint::PerformanceHitPointManager::Instance())
        manager->StopCollectAllClientPerformance();
}

// While collection is off the result is -1 and the manager is not looked up, so the call does not
// throw even in a scene without one.
int32_t EventTracingManager::StartCollectClientPerformance(bool isSelfDestory, float sampleTimeInterval,
                                                           const std::string& sceneName, const std::string& sceneArg,
                                                           const std::string& loadingTime) {
    if (!collectionClientPerformanceActive) return -1;
    return Manager().StartCollectClientPerformance(isSelfDestory, sampleTimeInterval, sceneName, sceneArg,
                                                   loadingTime);
}

void EventTracingManager::StopCollectClientPerformance(int32_t id) {
    if (!collectionClientPerformanceActive) return;
    Manager().StopCollectClientPerformance(id);
}

// Neither getter looks at the collection flag, so both throw without a manager even while
// collection is off.
float EventTracingManager::GetOverFrame18Percent() { return Manager().GetOverFrame18Percent(); }
float EventTracingManager::GetAverageFps() { return Manager().GetAverageFps(); }

}  // namespace Travok::Manager
