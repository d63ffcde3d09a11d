/*
 * Measures frame rates for one stretch of play and sends them as a single record. Each Update
 * passes its frame time to Sample, which only raises counters; CalResult turns these into averages
 * and shares, and HitSystemInfo adds device, memory, disk and battery data and posts the result
 * through the tracing singleton. InitParam supplies the scene labels and Start the device texts,
 * so both have to run before a report is made. Sending ends in ResetData, so counting begins again
 * from zero.
 */
#include "platform/tracing/PerformanceHitPoint.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Screen.h"
#include "engine/player/SystemInfo.h"
#include "launcher/support/DependencyInjection.h"
#include "log/Debug.h"
#include "platform/tracing/DeviceInfo.h"
#include "platform/tracing/EventTracingManager.h"

namespace Travok::HitPoint {

// An interval of 0 is stored as the largest float, any other value as given. The url is accepted
// but not used.
void PerformanceHitPoint::InitParam(const std::string& url, float interval, bool selfDestory, const std::string& scene,
                                    const std::string& arg, const std::string& time) {
    (void)url;
    isSelfDestory = selfDestory;
    sceneName = scene;
    sceneArg = arg;
    loadingTime = time;
    sampleTimeInterval = interval == 0.0f ? std::numeric_limits<float>::max() : interval;
}

// Device texts and screen size are read once here, so a resolution change during sampling does not
// show in the record.
void PerformanceHitPoint::Start() {
    ResetData();
    const Engine::DeviceDescription& device = Engine::SystemInfo::Device();
    _deviceName = device.deviceName;
    _graphicsDeviceType = device.graphicsDeviceType;
    _graphicsDeviceVersion = device.graphicsDeviceVersion;
    _graphicsMemorySize = device.graphicsMemorySize;
    _screenSize = Engine::Format("{0}*{1}", Engine::Screen::Width(), Engine::Screen::Height());
}

void PerformanceHitPoint::Update() { Sample(Engine::Time::DeltaTime()); }

// Takes dt in seconds. A frame of 0.05 s is 20 fps and counts for Frame18 but not Frame25; one of
// 0.1 s or longer is blocking. Going from 60 to 50 fps is a change of 10, at least ShakeFrame, and
// counts as a shake; 20 to 25 does not.
void PerformanceHitPoint::Sample(float dt) noexcept {
    _instantFps = 1.0f / dt;
    if (std::fabs(_lastFps - _instantFps) >= ShakeFrame) ++_shakeFps;
    _lastFps = _instantFps;
    if (dt >= BlockTime) ++_blockingFps;
    if (_instantFps >= Frame18) ++_overFrame18Count;
    if (_instantFps >= Frame25) ++_overFrame25Count;
    ++_frames;
    _timer += dt;
}

void PerformanceHitPoint::CalResult() {
    try {
        // The duration is saved first because _timer is cleared below, before the record that
        // reports it is built.
        _testTime = _timer;
        const float frames = static_cast<float>(_frames);
        // With 120 frames in 4 s, 90 of them at 18 fps or more, the average is 30 and the share
        // 0.75: a fraction, not a number out of 100.
        m_AverageFps = frames / _timer;
        m_OverFrame18Percent = static_cast<float>(_overFrame18Count) / frames;
        _overFrame25Percent = static_cast<float>(_overFrame25Count) / frames;
        _timer = 0.0f;
        HitSystemInfo(m_AverageFps, _blockingFps, _shakeFps, _deviceName, _graphicsDeviceType,
                      _graphicsDeviceVersion, _graphicsMemorySize);
        if (isSelfDestory) Engine::Object::Destroy(GetSceneObject());
    } catch (const std::exception& e) {
        Debug::LogError("CalResult failed !reason: " + Engine::Log::DescribeException(e));
        throw;
    }
}

void PerformanceHitPoint::HitSystemInfo(float averageFps, int64_t blockingFps, int64_t shakeFps,
                                        const std::string& deviceName, const std::string& graphicsDeviceType,
                                        const std::string& graphicsDeviceVersion, int32_t graphicsMemorySize) {
    const std::shared_ptr<Manager::EventTracingManager> tracing = Manager::EventTracingManager::GetInstance();
    const int32_t memory = DeviceInfo::systemMemorySize();
    std::string quality;
    // The quality getter is injected from outside. If it throws, the record still goes out with an
    // empty quality.
    try {
        quality = Modules::Update::DependencyInjection::GetCurrentQuality();
    } catch (const std::exception& e) {
        Debug::LogWarning("PerformanceHitPoint: the quality getter failed: " + Engine::Log::DescribeException(e));
    }
    Manager::ReportJsonPool::Lease lease(tracing->Pool());
    Manager::ReportJson& r = *lease;
    r.Begin();
    r.Text("log_type", "客户端APM性能打点");
    r.Text("extra_1", deviceName);
    r.Text("extra_2", Engine::SystemInfo::Device().graphicsDeviceName);
    r.Text("extra_3", graphicsDeviceType);
    r.Text("extra_4", graphicsDeviceVersion);
    r.Int("extra_5", graphicsMemorySize);
    r.Text("extra_6", _screenSize);
    // Total minus used memory, widened first so that the subtraction is done in 64 bits.
    r.Int("extra_7", static_cast<int64_t>(memory) - DeviceInfo::GetUseMemory());
    r.Int("extra_8", memory);
    r.Int("extra_9", DeviceInfo::GetFreeDiskSize());
    r.Int("extra_10", DeviceInfo::GetAllDiskSize());
    r.Text("extra_11", Engine::ToText(_testTime));
    r.Text("extra_12", Engine::ToText(averageFps));
    r.Int("extra_13", blockingFps);
    r.Int("extra_14", shakeFps);
    // Both shares and _testTime come from members, not parameters, so CalResult must have set them
    // before this call.
    r.Text("extra_15", Engine::ToText(m_OverFrame18Percent));
    r.Text("extra_16", Engine::ToText(_overFrame25Percent));
    r.Text("extra_20", sceneName);
    r.Text("extra_21", sceneArg);
    r.Text("extra_22", loadingTime);
    r.Text("extra_23", DeviceInfo::GetBatteryRemain());
    r.Text("extra_24", DeviceInfo::GetBatteryTemperature());
    r.Text("extra_26", quality);
    r.End();
    // The flag true keeps the report from adding its own extra_1, extra_2 and extra_10, names this
    // record already uses.
    tracing->ClientRoleExtra(r.Str(), true);
    ResetData();
}

void PerformanceHitPoint::StopCollectAndSendReport() {
    CalResult();
    Engine::Object::Destroy(GetSceneObject());
    ResetData();
}

// Leaves the two shares, _testTime and the device texts alone, so the last results can still be
// read after a report.
void PerformanceHitPoint::ResetData() {
    m_AverageFps = 0.0f;
    _timer = 0.0f;
    _instantFps = 0.0f;
    _overFrame18Count = 0;
    _overFrame25Count = 0;
    _frames = 0;
    _lastFps = 0.0f;
    _blockingFps = 0;
    _shakeFps = 0;
}

// The share so far, without ending the sampling: 45 of 60 frames give 0.75. It also overwrites the
// stored share.
float PerformanceHitPoint::GetOverFrame18Percent() {
    m_OverFrame18Percent = static_cast<float>(_overFrame18Count) / static_cast<float>(_frames);
    return m_OverFrame18Percent;
}

// Computed from the running counters, 90 frames in 3 s giving 30; m_AverageFps, which AverageFps
// returns, is not touched.
float PerformanceHitPoint::GetAverageFps() { return static_cast<float>(_frames) / _timer; }

}  // namespace Travok::HitPoint
