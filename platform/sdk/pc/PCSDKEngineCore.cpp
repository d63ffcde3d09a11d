#include "platform/sdk/pc/PCSDKEngineCore.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/pc/PCSDKLoom.h"
#include "platform/sdk/pc/PCSDKNativeApi.h"

#ifndef TRAVOK_PCSDK_DIR
#define TRAVOK_PCSDK_DIR ""
#endif

ENGINE_REGISTER_TYPE(PCSDKEngineCore::Velkit, "PCSDKEngineCore.Velkit", "Assembly-CSharp").Base<Engine::Component>();

namespace PCSDKEngineCore {

namespace {

struct NativeApi {
    PCSDKCreateFn create = nullptr;
    PCSDKDestroyFn destroy = nullptr;
    PCSDKInitFn init = nullptr;
    PCSDKInvokeFn invoke = nullptr;
};

std::mutex s_LoadLock;
std::map<std::string, NativeApi> s_Loaded;  // by file; libraries stay loaded for the process

const NativeApi* s_Api = nullptr;
void* s_Instance = nullptr;
std::shared_ptr<ICallBackManager> s_Manager;
Engine::Ref<Velkit> s_OpenApi;
std::string s_LibraryOverride;

const NativeApi& LoadNative(const std::string& path) {
    std::lock_guard<std::mutex> l(s_LoadLock);
    if (auto it = s_Loaded.find(path); it != s_Loaded.end()) return it->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw Engine::IOException("The SDK library '" + path + "' could not be loaded: " + (why ? why : "unknown"));
    }
    NativeApi api;
    const std::pair<const char*, void**> symbols[] = {
        {"CreatePCSDKSource", reinterpret_cast<void**>(&api.create)},
        {"DestroyPCSDKSource", reinterpret_cast<void**>(&api.destroy)},
        {"PCSDKSource_Init", reinterpret_cast<void**>(&api.init)},
        {"PCSDKSource_Invoke", reinterpret_cast<void**>(&api.invoke)},
    };
    for (const auto& [name, slot] : symbols) {
        *slot = dlsym(handle, name);
        if (*slot == nullptr)
            throw Engine::IOException("The SDK library '" + path + "' has no symbol '" + std::string(name) + "'.");
    }
    return s_Loaded.emplace(path, api).first->second;
}

std::string Copy(const char* text) { return text == nullptr ? std::string() : Engine::Utf8::Sanitize(text); }

void Report(int32_t code, const std::string& msg) {
    if (!s_Manager) return;
    try {
        s_Manager->OnException(code, msg);
    } catch (const std::exception& e) {
        VelkitV4::SdkLog::Error(std::string("PC SDK manager failed while handling an exception: ") + e.what());
    }
}

extern "C" void PCSDKCallbackTrampoline(const char* moduleName, const char* funName, const char* result) {
    Velkit::DisplayCallBack(moduleName, funName, result);
}

extern "C" void PCSDKExceptionTrampoline(int code, const char* msg) { Velkit::DisplayException(code, msg); }

void DestroySource() {
    if (s_Api != nullptr) s_Api->destroy();
    s_Instance = nullptr;
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&Velkit::Reset);

Engine::Ref<Velkit> Velkit::getInstance() {
    if (!s_OpenApi) {
        auto object = Engine::SceneObject::Create("[PCSDK]");
        Engine::Object::DontDestroyOnLoad(object);
        s_OpenApi = object->AddComponent<Velkit>();
    }
    return s_OpenApi;
}

void Velkit::Awake() { PCSDKLoom::Current(); }

void Velkit::OnDestroy() {
    DestroySource();
    if (s_OpenApi.Get() == this) s_OpenApi = {};
}

void Velkit::Init(const std::string& tcpPort, std::shared_ptr<ICallBackManager> callbackImp) {
    s_Manager = std::move(callbackImp);
    try {
        const NativeApi& api = LoadNative(LibraryPath());
        if (s_Instance != nullptr) DestroySource();  // a second Init starts over
        s_Api = &api;
        void* instance = api.create();
        if (instance == nullptr) throw Engine::InvalidOperationException("CreatePCSDKSource answered no source.");
        if (!api.init(instance, tcpPort.c_str(), &PCSDKCallbackTrampoline, &PCSDKExceptionTrampoline)) {
            api.destroy();
            throw Engine::InvalidOperationException("PCSDKSource_Init answered false.");
        }
        s_Instance = instance;
    } catch (const std::exception& e) {
        VelkitV4::SdkLog::Error(std::string("PC SDK initialisation failed: ") + e.what());
        Report(PCSDKErrorCode::InitFailed, e.what());
    }
}

void Velkit::Invoke(const std::string& moduleName, const std::string& funName, const std::string& paramdata) {
    if (s_Instance == nullptr || s_Api == nullptr) {
        VelkitV4::SdkLog::Error("PC SDK request " + moduleName + "/" + funName +
                                " not sent: the SDK is not initialised.");
        Report(PCSDKErrorCode::UnKnown, "The PC SDK is not initialised.");
        return;
    }
    s_Api->invoke(s_Instance, moduleName.c_str(), funName.c_str(), paramdata.c_str());
}

void Velkit::Invoke(const std::string& moduleName, const std::string& funcName, const VelkitV4::SdkParams* funcParams) {
    Invoke(moduleName, funcName, VelkitV4::SdkParams::Text(funcParams));
}

void Velkit::DisplayCallBack(const char* moduleName, const char* funName, const char* result) {
    PCSDKLoom::QueueOnMainThread([m = Copy(moduleName), f = Copy(funName), r = Copy(result)] {
        if (s_Manager) s_Manager->OnCallBack(m, f, r);
    });
}

void Velkit::DisplayException(int code, const char* msg) {
    PCSDKLoom::QueueOnMainThread([code, m = Copy(msg)] {
        if (s_Manager) s_Manager->OnException(code, m);
    });
}

void* Velkit::pcsdkInstance() noexcept { return s_Instance; }

const std::shared_ptr<ICallBackManager>& Velkit::pcsdkCallbackImp() noexcept { return s_Manager; }

std::string Velkit::LibraryPath() {
    if (!s_LibraryOverride.empty()) return s_LibraryOverride;
    std::string folder = TRAVOK_PCSDK_DIR;
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    return (std::filesystem::path(folder) / PCSDK_LIBRARY_FILE).string();
}

void Velkit::SetLibraryPath(std::string path) { s_LibraryOverride = std::move(path); }

void Velkit::Reset() {
    // Joins the library's threads before the queues they feed are dropped.
    if (s_Instance != nullptr) DestroySource();
    s_Api = nullptr;
    s_Manager.reset();
    s_OpenApi = {};
    s_LibraryOverride.clear();
}

}  // namespace PCSDKEngineCore
