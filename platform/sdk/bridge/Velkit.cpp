#include "platform/sdk/bridge/Velkit.h"

#include <mutex>

#include "engine/base/ProcessResetHooks.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/VelkitCallAndroid.h"

namespace VelkitV4 {

namespace {
std::mutex s_Lock;
std::unique_ptr<Velkit> s_Instance;
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&Velkit::Reset);

Velkit& Velkit::getInstance() {
    std::lock_guard<std::mutex> l(s_Lock);
    if (!s_Instance) s_Instance.reset(new Velkit());
    return *s_Instance;
}

void Velkit::Reset() {
    std::lock_guard<std::mutex> l(s_Lock);
    s_Instance.reset();
}

void Velkit::Init(const std::string& sceneObjectName, std::shared_ptr<ICallBackManager> callback) {
    if (!m_CallbackImp) m_CallbackImp = std::move(callback);
    try {
        VelkitCallAndroid::getInstance().SetSceneObject(sceneObjectName);
    } catch (const std::exception& e) {
        SdkLog::Error(std::string("SDK receiver registration failed: ") + e.what());
        if (!m_CallbackImp) return;
        try {
            m_CallbackImp->OnException(-2, e.what());
        } catch (const std::exception& inner) {
            SdkLog::Error(std::string("SDK callback manager failed while handling -2: ") + inner.what());
        }
        return;
    }
    _isInitialized = true;
}

void Velkit::InitPayCallBack(std::shared_ptr<ICallBackManager> callback) {
    if (!m_PayCallBackImp) m_PayCallBackImp = std::move(callback);
}

void Velkit::Invoke(const std::string& moduleName, const std::string& funcName, const SdkParams* funcParams) const {
    VelkitCallAndroid::getInstance().Invoke(moduleName, funcName, SdkParams::Text(funcParams));
}

int32_t Velkit::InvokeInt(const std::string& moduleName, const std::string& funcName,
                          const SdkParams* funcParams) const {
    return VelkitCallAndroid::getInstance().InvokeInt(moduleName, funcName, SdkParams::Text(funcParams));
}

bool Velkit::InvokeBool(const std::string& moduleName, const std::string& funcName, const SdkParams* funcParams) const {
    return VelkitCallAndroid::getInstance().InvokeBool(moduleName, funcName, SdkParams::Text(funcParams));
}

float Velkit::InvokeFloat(const std::string& moduleName, const std::string& funcName,
                          const SdkParams* funcParams) const {
    return VelkitCallAndroid::getInstance().InvokeFloat(moduleName, funcName, SdkParams::Text(funcParams));
}

std::string Velkit::InvokeString(const std::string& moduleName, const std::string& funcName,
                                 const SdkParams* funcParams) const {
    return VelkitCallAndroid::getInstance().InvokeString(moduleName, funcName, SdkParams::Text(funcParams));
}

void Velkit::OpenLog(bool isShow) const { VelkitCallAndroid::getInstance().OpenLog(isShow); }

void Velkit::ForbidMoudle(const std::string& moduleName) const {
    VelkitCallAndroid::getInstance().ForbidMoudle(moduleName);
}

}  // namespace VelkitV4
