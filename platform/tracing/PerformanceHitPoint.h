#pragma once
// PerformanceHitPoint: the frame-rate sampler. It counts every frame while it lives; stopped, it computes the
// averages and sends one performance record through the role-extra report. Made and numbered by
// PerformanceHitPointManager, one scene object each.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace Travok::HitPoint {

class PerformanceHitPoint : public Engine::Component {
public:
    bool isSelfDestory = false;
    std::string sceneName, sceneArg, loadingTime;
    float sampleTimeInterval = 0.0f;  // stored; nothing reads it
    const float BlockTime = 0.1f;
    const float ShakeFrame = 8.0f;
    const float Frame18 = 18.0f;
    const float Frame25 = 25.0f;

    void InitParam(const std::string& url, float sampleTimeInterval, bool isSelfDestory, const std::string& sceneName,
                   const std::string& sceneArg, const std::string& loadingTime);
    // Computes the results and sends the record; an error is logged and raised again.
    void CalResult();
    void HitSystemInfo(float averageFps, int64_t blockingFps, int64_t shakeFps, const std::string& deviceName,
                       const std::string& graphicsDeviceType, const std::string& graphicsDeviceVersion,
                       int32_t graphicsMemorySize);
    // CalResult, then the scene object goes, then ResetData.
    void StopCollectAndSendReport();
    void ResetData();
    float GetOverFrame18Percent();
    float GetAverageFps();

    float AverageFps() const noexcept { return m_AverageFps; }
    void SetAverageFps(float v) noexcept { m_AverageFps = v; }
    float OverFrame18Percent() const noexcept { return m_OverFrame18Percent; }
    void SetOverFrame18Percent(float v) noexcept { m_OverFrame18Percent = v; }
    float OverFrame25Percent() const noexcept { return _overFrame25Percent; }
    float TestTime() const noexcept { return _testTime; }
    int32_t Frames() const noexcept { return _frames; }
    int64_t BlockingFrames() const noexcept { return _blockingFps; }
    int64_t Shakes() const noexcept { return _shakeFps; }

    // One frame of dt seconds: the per-frame step (no allocation).
    void Sample(float dt) noexcept;

protected:
    void Start() override;
    void Update() override;

private:
    int32_t _frames = 0;
    float _timer = 0.0f;
    float _instantFps = 0.0f, _lastFps = 0.0f;
    int32_t _overFrame18Count = 0, _overFrame25Count = 0;
    int64_t _blockingFps = 0, _shakeFps = 0;
    float m_AverageFps = 0.0f;
    float m_OverFrame18Percent = 0.0f;
    float _overFrame25Percent = 0.0f;
    float _testTime = 0.0f;
    std::string _deviceName, _graphicsDeviceType, _graphicsDeviceVersion;
    int32_t _graphicsMemorySize = 0;
    std::string _screenSize;
};

}  // namespace Travok::HitPoint
