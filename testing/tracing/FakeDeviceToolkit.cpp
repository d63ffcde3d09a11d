#include "testing/tracing/FakeDeviceToolkit.h"

#include <atomic>
#include <mutex>
#include <span>

#include "engine/java/JavaBridge.h"
#include "engine/java/JavaRegistry.h"

namespace Testing {
namespace {

std::atomic<int> g_Live{0};

// Kept on every object the fake makes: counts the object while the Java side holds it.
struct LiveToken {
    LiveToken() { ++g_Live; }
    ~LiveToken() { --g_Live; }
    LiveToken(const LiveToken&) = delete;
    LiveToken& operator=(const LiveToken&) = delete;
};

struct Method {
    const char* name;
    int arguments;
};

// Every static method of the toolkit with its argument count.
constexpr Method kMethods[] = {
    {"getNotchHeight", 0},       {"isNotchScreen", 0},       {"getIMEI", 0},
    {"GetPssMemory", 1},         {"GetMemory", 1},           {"getMemoryState", 0},
    {"getCpuName", 0},           {"isEmulator", 0},          {"getBatteryTemperature", 0},
    {"getBatteryRemain", 0},     {"getFreeDiskSpace", 0},    {"getAllDiskSpace", 0},
    {"getScreenInch", 0},        {"setMaxAspect", 2},        {"getRealScreenAspect", 0},
    {"initialize", 1},           {"isHeadsetConnected", 0},
};

std::string ArgumentText(const Engine::JavaValue& v) {
    using Kind = Engine::JavaValue::Kind;
    switch (v.GetKind()) {
        case Kind::Null: return "null";
        case Kind::Boolean: return v.AsBoolean() ? "true" : "false";
        case Kind::Int: return std::to_string(v.AsInt());
        case Kind::Long: return std::to_string(v.AsLong());
        case Kind::Float:
        case Kind::Double: return std::to_string(v.AsDouble());
        case Kind::String: return v.AsString();
        case Kind::Object: return "<object>";
        case Kind::StringArray: return "<String[]>";
        case Kind::ByteArray: return "<byte[]>";
    }
    return "?";
}

}  // namespace

struct FakeDeviceToolkit::State {
    mutable std::mutex lock;
    std::map<std::string, Engine::JavaValue> answers;
    std::map<std::string, std::string> throws;
    std::vector<std::string> calls;
    int64_t totalMemory = 4294967296LL;
    std::string memoryFailure;
    int memoryQueries = 0;
    std::string scanFailure;
    std::vector<std::string> scanned;
};

FakeDeviceToolkit::FakeDeviceToolkit() : m_State(std::make_shared<State>()) {
    m_State->answers = {
        {"getNotchHeight", Engine::JavaValue(int32_t{0})},
        {"isNotchScreen", Engine::JavaValue(false)},
        {"getIMEI", Engine::JavaValue(std::string("860000000000001"))},
        {"GetPssMemory", Engine::JavaValue(256.75f)},
        {"GetMemory", Engine::JavaValue(1024.5f)},
        {"getMemoryState", Engine::JavaValue(std::string("1024|4096|512"))},
        {"getCpuName", Engine::JavaValue(std::string("Fake CPU"))},
        {"isEmulator", Engine::JavaValue(false)},
        {"getBatteryTemperature", Engine::JavaValue(std::string("31.5"))},
        {"getBatteryRemain", Engine::JavaValue(std::string("88"))},
        {"getFreeDiskSpace", Engine::JavaValue(int64_t{32000000000LL})},
        {"getAllDiskSpace", Engine::JavaValue(int64_t{128000000000LL})},
        {"getScreenInch", Engine::JavaValue(std::string("6.1"))},
        {"setMaxAspect", Engine::JavaValue()},
        {"getRealScreenAspect", Engine::JavaValue(2.1666667f)},
        {"initialize", Engine::JavaValue()},
        {"isHeadsetConnected", Engine::JavaValue(false)},
    };
    // The classes hold the state weakly: the registry outlives the fake, and a dead fake's calls fail.
    const std::weak_ptr<State> weak = m_State;
    auto locked = [weak] {
        std::shared_ptr<State> s = weak.lock();
        if (!s) throw Engine::JavaException("java.lang.NoClassDefFoundError: the fake toolkit is gone");
        return s;
    };

    Engine::JavaClassDef& toolkit = Engine::JavaRegistry::Define(kToolkitClass);
    for (const Method& m : kMethods) {
        const std::string name = m.name;
        toolkit.StaticMethodRaw(name, m.arguments, [locked, name](std::span<const Engine::JavaValue> args) {
            std::shared_ptr<State> s = locked();
            std::lock_guard<std::mutex> l(s->lock);
            std::string line = name;
            for (const Engine::JavaValue& a : args) line += " " + ArgumentText(a);
            s->calls.push_back(line);
            if (auto t = s->throws.find(name); t != s->throws.end())
                throw Engine::JavaException("java.lang.IllegalStateException: " + t->second);
            return s->answers[name];
        });
    }

    Engine::JavaClassDef& memoryInfo = Engine::JavaRegistry::Define(kMemoryInfoClass);
    memoryInfo.ConstructorRaw(0, [](Engine::JavaInstance& self, std::span<const Engine::JavaValue>) {
        self.SetState(std::make_shared<LiveToken>());
        self.SetField("totalMem", Engine::JavaValue(int64_t{0}));
    });

    Engine::JavaClassDef& manager = Engine::JavaRegistry::Define(kActivityManagerClass);
    manager.ConstructorRaw(0, [](Engine::JavaInstance& self, std::span<const Engine::JavaValue>) {
        self.SetState(std::make_shared<LiveToken>());
    });
    manager.Method("getMemoryInfo", [locked](Engine::JavaInstance&, Engine::JavaRef info) {
        std::shared_ptr<State> s = locked();
        std::lock_guard<std::mutex> l(s->lock);
        if (!s->memoryFailure.empty()) throw Engine::JavaException("java.lang.SecurityException: " + s->memoryFailure);
        if (!info) throw Engine::JavaException("java.lang.NullPointerException: outInfo is null");
        info->SetField("totalMem", Engine::JavaValue(s->totalMemory));
        ++s->memoryQueries;
    });

    Engine::JavaRegistry::Define(Engine::JavaBridge::kActivityClass)
        .Method("getSystemService", [locked](Engine::JavaInstance&, std::string name) -> Engine::JavaRef {
            std::shared_ptr<State> s = locked();
            {
                std::lock_guard<std::mutex> l(s->lock);
                if (!s->memoryFailure.empty())
                    throw Engine::JavaException("java.lang.SecurityException: " + s->memoryFailure);
            }
            if (name != "activity") return nullptr;
            return Engine::JavaRegistry::Find(kActivityManagerClass)->Construct({});
        });

    Engine::JavaClassDef& scanner = Engine::JavaRegistry::Define(kMediaScannerClass);
    scanner.ConstructorRaw(2, [](Engine::JavaInstance& self, std::span<const Engine::JavaValue> args) {
        if (args[0].IsNull()) throw Engine::JavaException("java.lang.NullPointerException: context is null");
        self.SetState(std::make_shared<LiveToken>());
    });
    scanner.StaticMethodRaw("scanFile", 4, [locked](std::span<const Engine::JavaValue> args) {
        std::shared_ptr<State> s = locked();
        std::lock_guard<std::mutex> l(s->lock);
        if (!s->scanFailure.empty()) throw Engine::JavaException("java.lang.IllegalStateException: " + s->scanFailure);
        for (const std::string& path : args[1].AsStringArray()) s->scanned.push_back(path);
        return Engine::JavaValue();
    });
}

FakeDeviceToolkit::~FakeDeviceToolkit() = default;

void FakeDeviceToolkit::Answer(const std::string& method, Engine::JavaValue value) {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->answers[method] = std::move(value);
    m_State->throws.erase(method);
}

void FakeDeviceToolkit::Throw(const std::string& method, const std::string& message) {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->throws[method] = message;
}

std::vector<std::string> FakeDeviceToolkit::Calls() const {
    std::lock_guard<std::mutex> l(m_State->lock);
    return m_State->calls;
}

int FakeDeviceToolkit::CallCount(const std::string& method) const {
    std::lock_guard<std::mutex> l(m_State->lock);
    int n = 0;
    for (const std::string& c : m_State->calls)
        if (c == method || c.rfind(method + " ", 0) == 0) ++n;
    return n;
}

void FakeDeviceToolkit::ClearCalls() {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->calls.clear();
}

void FakeDeviceToolkit::SetTotalMemory(int64_t bytes) {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->totalMemory = bytes;
}

void FakeDeviceToolkit::FailMemoryInfo(const std::string& message) {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->memoryFailure = message;
}

int FakeDeviceToolkit::MemoryInfoQueries() const {
    std::lock_guard<std::mutex> l(m_State->lock);
    return m_State->memoryQueries;
}

void FakeDeviceToolkit::FailMediaScan(const std::string& message) {
    std::lock_guard<std::mutex> l(m_State->lock);
    m_State->scanFailure = message;
}

std::vector<std::string> FakeDeviceToolkit::ScannedPaths() const {
    std::lock_guard<std::mutex> l(m_State->lock);
    return m_State->scanned;
}

int FakeDeviceToolkit::LiveHandles() { return g_Live.load(); }

}  // namespace Testing
