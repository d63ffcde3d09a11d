// A stand-in for the SDK's native library "pcsdkcore": the four functions of its C interface, threads of its own,
// and a script set by tests through PCSDKFake_Script. No engine code.
//
// Script lines (later lines of a kind replace earlier ones):
//   init <opid> <opgameid>     after PCSDKSource_Init, a worker sends "platform"/"init" code 1 with these ids
//                              in "data" (a JSON text); the default is "init 1001 2001"
//   init none                  no init message
//   init false                 PCSDKSource_Init answers false
//   invoke silent              requests are recorded and answered with nothing (the default)
//   invoke echo <ms>           each request is answered after <ms> ms from a worker: same module and method,
//                              the parameter text as result ({"code":1} for an empty one)
//   invoke exception <code>    each request is answered at once by the exception callback with <code>
//   invoke burst <n> <m>       each request starts <n> threads sending <m> callbacks each, result
//                              {"code":1,"thread":t,"seq":i}
//   invoke raw <text...>       each request is answered at once with the rest of the line as result
// Extra exports for tests: PCSDKFake_Script, PCSDKFake_Recorded (the calls as "module\tmethod\tparams\n"
// lines), PCSDKFake_LiveThreads, PCSDKFake_Reset.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/pc/PCSDKNativeApi.h"

#define PCSDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    std::string opid = "1001", opgameid = "2001";
    bool sendInit = true;
    bool initResult = true;
    std::string invokeMode = "silent";
    int echoMs = 0;
    int exceptionCode = 0;
    int burstThreads = 0, burstCount = 0;
    std::string raw;
};

struct Source {
    int magic = 0x50435344;
};

std::mutex g_Lock;
std::condition_variable g_Wake;
Script g_Script;
std::vector<std::thread> g_Threads;
std::atomic<int> g_Live{0};
bool g_Stopping = false;
std::string g_Recorded;
PCSDKCallbackDelegate g_Callback = nullptr;
PCSDKExceptionDelegate g_Exception = nullptr;
Source* g_Source = nullptr;

std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Starts a worker that runs body unless the library is being destroyed; the caller holds g_Lock.
template <class F>
void Spawn(F body) {
    if (g_Stopping) return;
    ++g_Live;
    g_Threads.emplace_back([body] {
        body();
        --g_Live;
    });
}

// Waits ms unless the library is being destroyed; true when it may go on.
bool Sleep(int ms) {
    std::unique_lock<std::mutex> l(g_Lock);
    return !g_Wake.wait_for(l, std::chrono::milliseconds(ms), [] { return g_Stopping; });
}

// Calls the callback with strings that live only during the call.
void Send(const std::string& module, const std::string& method, const std::string& result) {
    PCSDKCallbackDelegate cb;
    {
        std::lock_guard<std::mutex> l(g_Lock);
        cb = g_Callback;
    }
    if (cb) {
        std::string m = module, f = method, r = result;
        cb(m.c_str(), f.c_str(), r.c_str());
    }
}

}  // namespace

PCSDK_EXPORT void* CreatePCSDKSource() {
    std::lock_guard<std::mutex> l(g_Lock);
    if (g_Source == nullptr) g_Source = new Source();
    g_Stopping = false;
    return g_Source;
}

PCSDK_EXPORT void DestroyPCSDKSource() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> l(g_Lock);
        g_Stopping = true;
        threads.swap(g_Threads);
    }
    g_Wake.notify_all();
    for (auto& t : threads)
        t.join();
    std::lock_guard<std::mutex> l(g_Lock);
    delete g_Source;
    g_Source = nullptr;
    g_Callback = nullptr;
    g_Exception = nullptr;
}

PCSDK_EXPORT bool PCSDKSource_Init(void* instancePtr, const char* tcpPort, PCSDKCallbackDelegate callback,
                                   PCSDKExceptionDelegate exception) {
    std::lock_guard<std::mutex> l(g_Lock);
    g_Recorded += std::string("init\t") + (tcpPort ? tcpPort : "") + "\t\n";
    if (instancePtr == nullptr || instancePtr != g_Source || !g_Script.initResult) return false;
    g_Callback = callback;
    g_Exception = exception;
    if (g_Script.sendInit) {
        const std::string data = "{\\\"opid\\\":\\\"" + Escaped(g_Script.opid) + "\\\",\\\"opgameid\\\":\\\"" +
                                 Escaped(g_Script.opgameid) + "\\\"}";
        const std::string result = "{\"code\":1,\"data\":\"" + data + "\"}";
        Spawn([result] { Send("platform", "init", result); });
    }
    return true;
}

PCSDK_EXPORT bool PCSDKSource_Invoke(void* instancePtr, const char* modelName, const char* funName,
                                     const char* paramdata) {
    const std::string module = modelName ? modelName : "", method = funName ? funName : "",
                      params = paramdata ? paramdata : "";
    std::unique_lock<std::mutex> l(g_Lock);
    g_Recorded += module + "\t" + method + "\t" + params + "\n";
    if (instancePtr == nullptr || instancePtr != g_Source) return false;
    const Script s = g_Script;
    if (s.invokeMode == "echo") {
        const std::string result = params.empty() ? "{\"code\":1}" : params;
        const int ms = s.echoMs;
        Spawn([module, method, result, ms] {
            if (Sleep(ms)) Send(module, method, result);
        });
    } else if (s.invokeMode == "exception") {
        PCSDKExceptionDelegate ex = g_Exception;
        l.unlock();
        std::string msg = "request " + module + "/" + method + " failed";
        if (ex) ex(s.exceptionCode, msg.c_str());
    } else if (s.invokeMode == "burst") {
        for (int t = 0; t < s.burstThreads; ++t) {
            const int count = s.burstCount;
            Spawn([module, method, t, count] {
                for (int i = 0; i < count; ++i) {
                    {
                        std::lock_guard<std::mutex> g(g_Lock);
                        if (g_Stopping) return;
                    }
                    Send(module, method,
                         "{\"code\":1,\"thread\":" + std::to_string(t) + ",\"seq\":" + std::to_string(i) + "}");
                }
            });
        }
    } else if (s.invokeMode == "raw") {
        l.unlock();
        Send(module, method, s.raw);
    }
    return true;
}

PCSDK_EXPORT void PCSDKFake_Script(const char* script) {
    std::lock_guard<std::mutex> l(g_Lock);
    std::istringstream lines(script ? script : "");
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, mode;
        words >> kind >> mode;
        if (kind == "init") {
            g_Script.initResult = mode != "false";
            g_Script.sendInit = mode != "none" && mode != "false";
            if (g_Script.sendInit) {
                g_Script.opid = mode;
                words >> g_Script.opgameid;
            }
        } else if (kind == "invoke") {
            g_Script.invokeMode = mode;
            if (mode == "echo") words >> g_Script.echoMs;
            if (mode == "exception") words >> g_Script.exceptionCode;
            if (mode == "burst") words >> g_Script.burstThreads >> g_Script.burstCount;
            if (mode == "raw") {
                std::getline(words >> std::ws, g_Script.raw);
            }
        }
    }
}

// Writes the recorded calls into buffer (when it is large enough) and answers the length they need.
PCSDK_EXPORT size_t PCSDKFake_Recorded(char* buffer, size_t size) {
    std::lock_guard<std::mutex> l(g_Lock);
    if (buffer != nullptr && size > g_Recorded.size()) std::memcpy(buffer, g_Recorded.c_str(), g_Recorded.size() + 1);
    return g_Recorded.size() + 1;
}

PCSDK_EXPORT int PCSDKFake_LiveThreads() { return g_Live.load(); }

// Back to the default script with nothing recorded; the source must be destroyed first.
PCSDK_EXPORT void PCSDKFake_Reset() {
    std::lock_guard<std::mutex> l(g_Lock);
    g_Script = Script();
    g_Recorded.clear();
}
