#pragma once
// PerformanceHitPointManager: makes numbered frame-rate samplers and stops them. A component the game places in
// a scene; the tracing singleton reaches it through Instance.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "platform/tracing/PerformanceHitPoint.h"

namespace Travok::HitPoint {

class PerformanceHitPointManager : public Engine::Component {
public:
    // The manager made last, while it lives; none before.
    static PerformanceHitPointManager* Instance() noexcept;

    // A sampler on a new scene object "PerformanceHitPoint_<id>"; registered unless it destroys itself.
    int32_t StartCollectClientPerformance(bool isSelfDestory, float sampleTimeInterval, const std::string& sceneName,
                                          const std::string& sceneArg, const std::string& loadingTime);
    // Sends the registered sampler's record and forgets it; an unknown id does nothing.
    void StopCollectClientPerformance(int32_t id);
    void StopCollectAllClientPerformance();
    // Of the sampler started last, while it lives; else 0.
    float GetOverFrame18Percent();
    float GetAverageFps();

    int32_t CurrentId() const noexcept { return _currentId; }
    std::size_t RegisteredCount() const noexcept { return perfHitDictionary.size(); }

    ~PerformanceHitPointManager() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int32_t _selfAddId = 0;
    int32_t _currentId = -1;
    std::map<int32_t, Engine::Ref<PerformanceHitPoint>> perfHitDictionary;
};

}  // namespace Travok::HitPoint
