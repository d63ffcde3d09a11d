#include "engine/java/JavaBridge.h"

#include <atomic>

#include "engine/log/Log.h"

namespace Engine::JavaDetail {

namespace {
std::atomic<bool> g_Android{false};
}

// Until the running platform can be asked, the bridge is off, as on a PC, unless a test says otherwise.
bool PlatformIsAndroid() { return g_Android.load(); }
void SetPlatformIsAndroidForTests(bool on) { g_Android.store(on); }

void DeliverMessage(const std::string& objectName, const std::string& methodName, const std::string& message) {
    (void)message;
    Log::Warning("SendMessage: no object '" + objectName + "' to receive '" + methodName + "'; the message is dropped.");
}

}  // namespace Engine::JavaDetail
