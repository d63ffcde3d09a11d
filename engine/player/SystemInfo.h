#pragma once
// SystemInfo: what the device says about itself. Headless defaults describe this machine where it is cheap
// to ask (processor count, operating system) and fixed texts elsewhere; tests and the player set any of them.
#include <cstdint>
#include <string>

namespace Engine {

struct DeviceDescription {
    std::string deviceModel = "Headless PC";
    std::string deviceName = "headless";
    std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
    std::string operatingSystem;           // "Linux <release>" by default
    std::string processorType = "Unknown processor";
    int32_t processorCount = 1;            // this machine's by default
    int32_t processorFrequency = 0;        // MHz
    int32_t systemMemorySize = 4096;       // MB
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceType = "Null";
    std::string graphicsDeviceVersion = "NULL 1.0 [1.0]";
    int32_t graphicsMemorySize = 0;        // MB
    bool supportsInstancing = true;
    bool supportsAstc = false;             // 6x6 ASTC textures
};

class SystemInfo {
public:
    static const DeviceDescription& Device();
    // Replaces the whole description.
    static void SetDevice(const DeviceDescription& device);
    static std::string DeviceModel() { return Device().deviceModel; }
    static void SetDeviceModel(const std::string& model);
    static std::string DeviceUniqueIdentifier() { return Device().deviceUniqueIdentifier; }
    static std::string OperatingSystem() { return Device().operatingSystem; }
    static void Reset();
};

}  // namespace Engine
