#pragma once
// IDeviceAgent: device facts the game code knows better than the system (frame rates, grading, language, id).
#include <cstdint>
#include <string>

namespace Travok::Modules::Update {

class IDeviceAgent {
public:
    virtual ~IDeviceAgent() = default;
    virtual int32_t getAvgFps() = 0;
    virtual int32_t getMinFps() = 0;
    virtual void resetCalulateFps() = 0;
    virtual bool IsDevicesGradingInited() = 0;
    virtual int32_t GetRecommondDeviceGrade() = 0;
    virtual int32_t GetDeviceQuality() = 0;
    virtual int32_t getTargetFps() = 0;
    virtual int32_t getCurrentFps() = 0;
    virtual std::string GetSystemLang() = 0;
    virtual std::string GetDeviceId() = 0;
    virtual int32_t getPeriodFps() = 0;
};

}  // namespace Travok::Modules::Update
