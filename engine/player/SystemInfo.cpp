/*
 * Holds one process-wide device description, filled from the running system on first use, which
 * the setters change in place and Reset builds again.
 */
#include "engine/player/SystemInfo.h"

#include <sys/utsname.h>

#include <thread>

namespace Engine {
namespace {

DeviceDescription Defaults() {
    DeviceDescription d;
    struct utsname u {};
    if (::uname(&u) == 0)
        d.operatingSystem = std::string(u.sysname) + " " + u.release;
    else
        d.operatingSystem = "Linux";
    const unsigned n = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the count is unknown; callers then
    // still get at least one processor.
    d.processorCount = n == 0 ? 1 : static_cast<int32_t>(n);
    return d;
}

DeviceDescription& D() {
    static DeviceDescription d = Defaults();
    return d;
}

}  // namespace

const DeviceDescription& SystemInfo::Device() { return D(); }
void SystemInfo::SetDevice(const DeviceDescription& device) { D() = device; }
void SystemInfo::SetDeviceModel(const std::string& model) { D().deviceModel = model; }
void SystemInfo::Reset() { D() = Defaults(); }

}  // namespace Engine
