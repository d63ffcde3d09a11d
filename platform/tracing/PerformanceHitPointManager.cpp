/*
 * Hands out frame-rate samplers by number and ends them on request. Each start puts a sampler on a
 * scene object of its own; those that do not destroy themselves stay in a map under their id until
 * a stop takes them out and has them send their report. The current manager is one process-wide
 * pointer, set by Awake and cleared by OnDestroy or the destructor.
 */
#include "platform/tracing/PerformanceHitPointManager.h"

#include <vector>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"

namespace Travok::HitPoint {
namespace {

PerformanceHitPointManager*& Current() {
    static PerformanceHitPointManager* current = nullptr;
    return current;
}

}  // namespace

PerformanceHitPointManager* PerformanceHitPointManager::Instance() noexcept {
    PerformanceHitPointManager* m = Current();
    return m != nullptr && !m->IsDestroyed() ? m : nullptr;
}

void PerformanceHitPointManager::Awake() { Current() = this; }

// Clears the pointer only while it still names this manager, so an older manager going away leaves
// a newer one current.
void PerformanceHitPointManager::OnDestroy() {
    if (Current() == this) Current() = nullptr;
}

PerformanceHitPointManager::~PerformanceHitPointManager() {
    if (Current() == this) Current() = nullptr;
}

int32_t PerformanceHitPointManager::StartCollectClientPerformance(bool isSelfDestory, float sampleTimeInterval,
                                                                  const std::string& sceneName,
                                                                  const std::string& sceneArg,
                                                                  const std::string& loadingTime) {
    const int32_t id = _selfAddId++;
    Engine::Ref<Engine::SceneObject> object =
        Engine::SceneObject::Create(Engine::Format("PerformanceHitPoint_{0}", id));
    Engine::Ref<PerformanceHitPoint> sampler = object->AddComponent<PerformanceHitPoint>();
    sampler->InitParam(std::string(), sampleTimeInterval, isSelfDestory, sceneName, sceneArg, loadingTime);
    // Without an entry here, neither a stop by id nor the stop of all can reach the sampler.
    if (!isSelfDestory) perfHitDictionary[id] = sampler;
    _currentId = id;
    return id;
}

void PerformanceHitPointManager::StopCollectClientPerformance(int32_t id) {
    const auto it = perfHitDictionary.find(id);
    if (it == perfHitDictionary.end()) return;
    const Engine::Ref<PerformanceHitPoint> sampler = it->second;
    perfHitDictionary.erase(it);
    if (sampler) sampler->StopCollectAndSendReport();
}

void PerformanceHitPointManager::StopCollectAllClientPerformance() {
    // The samplers are copied out and the map emptied before any report is sent, so a call back
    // into the manager cannot disturb the loop.
    std::vector<Engine::Ref<PerformanceHitPoint>> samplers;
    for (const auto& entry : perfHitDictionary) samplers.push_back(entry.second);
    perfHitDictionary.clear();
    for (const Engine::Ref<PerformanceHitPoint>& sampler : samplers)
        if (sampler) sampler->StopCollectAndSendReport();
}

float PerformanceHitPointManager::GetOverFrame18Percent() {
    // _currentId keeps its value after a stop; the missing map entry is what turns the answer into
    // 0.
    const auto it = perfHitDictionary.find(_currentId);
    return it != perfHitDictionary.end() && it->second ? it->second->GetOverFrame18Percent() : 0.0f;
}

float PerformanceHitPointManager::GetAverageFps() {
    const auto it = perfHitDictionary.find(_currentId);
    return it != perfHitDictionary.end() && it->second ? it->second->GetAverageFps() : 0.0f;
}

}  // namespace Travok::HitPoint
