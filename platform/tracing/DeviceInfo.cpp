#include "platform/tracing/DeviceInfo.h"

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Saturate.h"
#include "engine/java/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "log/Debug.h"

namespace {

using Listeners = std::vector<std::pair<DeviceInfo::ListenerId, DeviceInfo::HeadsetPlugListener>>;

struct DeviceState {
    int32_t systemMemorySize = 0;
    int32_t notchHeight = -1;
    std::optional<std::string> externalFilesDir;
    int32_t headsetPlug = -1;
    bool emulatorFlag = false;
    bool emulatorInit = false;
};

DeviceState& S() {
    static DeviceState s;
    return s;
}

// Copy on write: raising walks a snapshot, so a listener may add or remove listeners.
struct ListenerList {
    std::mutex lock;
    std::shared_ptr<const Listeners> list = std::make_shared<Listeners>();
    DeviceInfo::ListenerId next = 1;
};

ListenerList& L() {
    static ListenerList l;
    return l;
}

void ForgetDevice() { DeviceInfo::Reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetDevice);

std::string Message(const std::exception& e) { return e.what(); }

// One static call of the toolkit on a handle of its own; the handle goes with the scope.
template <class R, class... A>
R Toolkit(const char* method, A&&... args) {
    Engine::JavaClass toolkit(DeviceInfo::TOOLKIT_NAME);
    return toolkit.CallStatic<R>(method, std::forward<A>(args)...);
}

Engine::JavaObject CurrentActivity() {
    Engine::JavaClass player(Engine::JavaBridge::kPlayerClass);
    return player.GetStatic<Engine::JavaObject>("currentActivity");
}

}  // namespace

int32_t DeviceInfo::GetNotchHeightByAndroid() {
    try {
        const int32_t height = Toolkit<int32_t>("getNotchHeight");
        Engine::Log::Warning(Engine::Format("********** GetNotchHeight androidNotchHeihgt:{0}", height));
        return height;
    } catch (const std::exception&) {
        return 0;
    }
}

bool DeviceInfo::IsNotchScreen() {
    try {
        return Toolkit<bool>("isNotchScreen");
    } catch (const std::exception&) {
        return false;
    }
}

std::string DeviceInfo::GetIMEI() {
    try {
        return Toolkit<std::string>("getIMEI");
    } catch (const std::exception& e) {
        Debug::LogError("com.travok.qel.toolkit.DeviceInfo GetIMEI: " + Message(e));
        return "0";
    }
}

int32_t DeviceInfo::GetPssMemory() {
    try {
        const int32_t value = Engine::SaturateCast<int32_t>(Toolkit<float>("GetPssMemory", CurrentActivity()));
        Engine::Log::Warning(Engine::Format("GetPssMemory:{0}", value));
        return value;
    } catch (const std::exception& e) {
        Debug::LogError("com.uvvex.glassmoortools.PhoneInfo GetPssMemory: " + Message(e));
        return -1;
    }
}

int32_t DeviceInfo::GetUseMemory() {
    try {
        return Engine::SaturateCast<int32_t>(Toolkit<float>("GetMemory", CurrentActivity()));
    } catch (const std::exception& e) {
        Debug::LogError("com.uvvex.glassmoortools.PhoneInfo GetMemory: " + Message(e));
        return -1;
    }
}

std::string DeviceInfo::GetMemoryState() {
    if (!Engine::JavaBridge::IsAvailable()) return {};
    try {
        return Toolkit<std::string>("getMemoryState");
    } catch (const std::exception& e) {
        if (Debug::engineLogger().LogEnabled()) Debug::LogError("DeviceInfo 获取内存信息失败: " + Message(e));
        return {};
    }
}

namespace {

std::string AndroidText(const char* method) {
    if (!Engine::JavaBridge::IsAvailable()) return "NULL";
    try {
        return Toolkit<std::string>(method);
    } catch (const std::exception&) {
        return "NULL";
    }
}

int64_t AndroidLong(const char* method) {
    if (!Engine::JavaBridge::IsAvailable()) return 0;
    try {
        return Toolkit<int64_t>(method);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::string DeviceInfo::GetCPUName() { return AndroidText("getCpuName"); }
std::string DeviceInfo::GetBatteryTemperature() { return AndroidText("getBatteryTemperature"); }
std::string DeviceInfo::GetBatteryRemain() { return AndroidText("getBatteryRemain"); }
std::string DeviceInfo::GetScreenInch() { return AndroidText("getScreenInch"); }
int64_t DeviceInfo::GetFreeDiskSize() { return AndroidLong("getFreeDiskSpace"); }
int64_t DeviceInfo::GetAllDiskSize() { return AndroidLong("getAllDiskSpace"); }

bool DeviceInfo::IsEmulator() {
    DeviceState& s = S();
    if (s.emulatorInit) return s.emulatorFlag;
    if (!Engine::JavaBridge::IsAvailable()) return false;
    try {
        s.emulatorFlag = Toolkit<bool>("isEmulator");
        s.emulatorInit = true;
        return s.emulatorFlag;
    } catch (const std::exception&) {
        return false;
    }
}

void DeviceInfo::SetMaxAspect() {
    const int32_t w = Engine::Screen::Width();
    const int32_t h = Engine::Screen::Height();
    Engine::Log::Warning(Engine::Format("**********SetMaxAspect: w:{0} h:{1}", w, h));
    try {
        Toolkit<void>("setMaxAspect", w, h);
    } catch (const std::exception& e) {
        Engine::Log::Warning("SetMaxAspect Error:" + Engine::Log::DescribeException(e));
    }
}

float DeviceInfo::GetRealScreenAspect() {
    try {
        return Toolkit<float>("getRealScreenAspect");
    } catch (const std::exception& e) {
        Engine::Log::Warning("GetRealScreenAspect Error:" + Engine::Log::DescribeException(e));
        return 0.0f;
    }
}

void DeviceInfo::InitializeNativeKits(const std::string& name) { Toolkit<void>("initialize", name); }

bool DeviceInfo::isHeadsetConnected() { return Toolkit<bool>("isHeadsetConnected"); }

int32_t DeviceInfo::GetNotchHeight() {
    DeviceState& s = S();
    if (s.notchHeight != -1) return s.notchHeight;
    try {
        int32_t height = Engine::SaturateCast<int32_t>(Engine::Screen::SafeArea().x);
        if (height == 0) height = GetNotchHeightByAndroid();
        // A toolkit answer of -1 would read as "not asked": keep asking rather than store it.
        if (height != -1) s.notchHeight = height;
        return height;
    } catch (const std::exception&) {
        return 0;
    }
}

Engine::JavaObject DeviceInfo::getMemoryInfo() {
    Engine::JavaObject activity = CurrentActivity();
    Engine::JavaObject manager = activity.Call<Engine::JavaObject>("getSystemService", std::string("activity"));
    if (manager.IsNull()) throw Engine::JavaException("java.lang.NullPointerException: no activity manager");
    Engine::JavaObject info("android.app.ActivityManager$MemoryInfo");
    manager.Call<void>("getMemoryInfo", info);
    return info;
}

int32_t DeviceInfo::systemMemorySize() {
    DeviceState& s = S();
    if (s.systemMemorySize > 0) return s.systemMemorySize;
    try {
        int64_t total = 0;
        {
            Engine::JavaObject info = getMemoryInfo();
            total = info.Get<int64_t>("totalMem");
        }
        const int32_t megabytes = Engine::SaturateCast<int32_t>(total / static_cast<int64_t>(kMegabyte));
        if (megabytes > 0) s.systemMemorySize = megabytes;
        return megabytes;
    } catch (const std::exception& e) {
        Engine::Log::Warning("DeviceInfo systemMemorySize: " + Engine::Log::DescribeException(e));
        return 0;
    }
}

std::string DeviceInfo::GetAndroidExternalFilesDir() {
    const std::string path = Engine::Application::PersistentDataPath();
    const std::size_t at = path.find("Android");
    if (at == std::string::npos) return path;
    return at == 0 ? std::string() : path.substr(0, at - 1);
}

const std::string& DeviceInfo::AndroidExternalFilesDir() {
    DeviceState& s = S();
    if (!s.externalFilesDir) s.externalFilesDir = GetAndroidExternalFilesDir();
    return *s.externalFilesDir;
}

bool DeviceInfo::UpdatePhotoAlbum(const std::string& path) {
    try {
        Engine::JavaObject activity = CurrentActivity();
        Engine::JavaObject scanner("android.media.MediaScannerConnection", activity, nullptr);
        scanner.CallStatic<void>("scanFile", activity, std::vector<std::string>{path}, nullptr, nullptr);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DeviceInfo::IsHeadsetPlug() {
    DeviceState& s = S();
    if (s.headsetPlug == -1) {
        try {
            if (isHeadsetConnected()) s.headsetPlug = 1;
        } catch (const std::exception& e) {
            Engine::Log::Warning("DeviceInfo isHeadsetConnected: " + Engine::Log::DescribeException(e));
        }
    }
    return s.headsetPlug == 1;
}

void DeviceInfo::SetHeadsetPlugState(const std::string& state) {
    int32_t value = 0;
    const char* first = state.data();
    const char* last = first + state.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) value = 0;
    S().headsetPlug = value;
    std::shared_ptr<const Listeners> snapshot;
    {
        std::lock_guard<std::mutex> l(L().lock);
        snapshot = L().list;
    }
    for (const auto& entry : *snapshot) entry.second(state);
}

DeviceInfo::ListenerId DeviceInfo::AddHeadsetPlugListener(HeadsetPlugListener listener) {
    ListenerList& l = L();
    std::lock_guard<std::mutex> g(l.lock);
    auto next = std::make_shared<Listeners>(*l.list);
    const ListenerId id = l.next++;
    next->emplace_back(id, std::move(listener));
    l.list = std::move(next);
    return id;
}

void DeviceInfo::RemoveHeadsetPlugListener(ListenerId id) {
    ListenerList& l = L();
    std::lock_guard<std::mutex> g(l.lock);
    auto next = std::make_shared<Listeners>();
    for (const auto& entry : *l.list)
        if (entry.first != id) next->push_back(entry);
    l.list = std::move(next);
}

bool DeviceInfo::IsEmulatorFlag() { return S().emulatorFlag; }
void DeviceInfo::SetIsEmulatorFlag(bool value) { S().emulatorFlag = value; }
bool DeviceInfo::IsEmulatorInit() { return S().emulatorInit; }
void DeviceInfo::SetIsEmulatorInit(bool value) { S().emulatorInit = value; }

void DeviceInfo::Reset() {
    S() = DeviceState{};
    std::lock_guard<std::mutex> g(L().lock);
    L().list = std::make_shared<Listeners>();
}
