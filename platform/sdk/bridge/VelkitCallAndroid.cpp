#include "platform/sdk/bridge/VelkitCallAndroid.h"

#include <memory>
#include <mutex>

#include "engine/base/ProcessResetHooks.h"
#include "engine/java/JavaBridge.h"
#include "platform/sdk/bridge/SdkLog.h"

namespace VelkitV4 {

namespace {
std::mutex s_Lock;
std::unique_ptr<VelkitCallAndroid> s_Instance;
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&VelkitCallAndroid::Reset);

VelkitCallAndroid& VelkitCallAndroid::getInstance() {
    std::lock_guard<std::mutex> l(s_Lock);
    if (!s_Instance) s_Instance.reset(new VelkitCallAndroid());
    return *s_Instance;
}

void VelkitCallAndroid::Reset() {
    std::lock_guard<std::mutex> l(s_Lock);
    s_Instance.reset();
}

VelkitCallAndroid::VelkitCallAndroid() {
    if (!Engine::JavaBridge::IsAvailable()) return;
    try {
        m_CurActivity = Engine::JavaObject(kJavaClass);
    } catch (const std::exception& e) {
        SdkLog::Error(std::string("The SDK's Java class could not be made; every SDK request fails: ") + e.what());
    }
}

void VelkitCallAndroid::SetSceneObject(const std::string& objectName) const {
    if (!m_CurActivity) return;
    m_CurActivity.CallStatic("setSceneObject", objectName, m_MethodName);
}

void VelkitCallAndroid::SetReceiveCallBack() const {
    if (!m_CurActivity) return;
    m_CurActivity.CallStatic("setReceiveCallBack");
}

template <class R>
R VelkitCallAndroid::Request(const char* javaMethod, const std::string& module, const std::string& method,
                             const std::string& text, R failure) const {
    if (!m_CurActivity) return failure;
    try {
        return m_CurActivity.CallStatic<R>(javaMethod, module, method, text);
    } catch (const std::exception& e) {
        // The parameter text stays out of the line: it can carry personal data.
        SdkLog::Warning("SDK request " + module + "/" + method + " (" + javaMethod + ") failed: " + e.what());
        return failure;
    }
}

void VelkitCallAndroid::Invoke(const std::string& module, const std::string& method, const std::string& text) const {
    if (!m_CurActivity) return;
    try {
        m_CurActivity.CallStatic("invoke", module, method, text);
    } catch (const std::exception& e) {
        SdkLog::Warning("SDK request " + module + "/" + method + " (invoke) failed: " + e.what());
    }
}

int32_t VelkitCallAndroid::InvokeInt(const std::string& module, const std::string& method,
                                     const std::string& text) const {
    return Request<int32_t>("invokeInt", module, method, text, 0);
}

bool VelkitCallAndroid::InvokeBool(const std::string& module, const std::string& method,
                                   const std::string& text) const {
    return Request<bool>("invokeBool", module, method, text, false);
}

float VelkitCallAndroid::InvokeFloat(const std::string& module, const std::string& method,
                                     const std::string& text) const {
    return Request<float>("invokeFloat", module, method, text, 0.0f);
}

std::string VelkitCallAndroid::InvokeString(const std::string& module, const std::string& method,
                                            const std::string& text) const {
    return Request<std::string>("invokeString", module, method, text, std::string());
}

void VelkitCallAndroid::OpenLog(bool isShow) const {
    if (!m_CurActivity) return;
    try {
        m_CurActivity.CallStatic("openLog", isShow);
    } catch (const std::exception& e) {
        SdkLog::Warning(std::string("SDK request openLog failed: ") + e.what());
    }
}

void VelkitCallAndroid::ForbidMoudle(const std::string& moduleName) const {
    if (!m_CurActivity) return;
    try {
        m_CurActivity.CallStatic("forbidMoudle", moduleName);
    } catch (const std::exception& e) {
        SdkLog::Warning("SDK request forbidMoudle " + moduleName + " failed: " + e.what());
    }
}

}  // namespace VelkitV4
