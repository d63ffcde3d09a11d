#pragma once
// Velkit: the single door for SDK requests, and the holder of the two callback managers.
//
// Requests are a module, a method and an optional parameter map; the map becomes JSON text ("" without one)
// and goes to the Android caller, whose answer comes back unchanged. The Invoke family touches no mutable
// state and may run on any thread (the manager facade calls it from the Java side's UI thread); Init and
// InitPayCallBack belong to the main thread, as do the callbacks that read the managers.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdk/bridge/SdkParams.h"
#include "platform/sdk/bridge/VelkitTypes.h"

namespace VelkitV4 {

class Velkit {
public:
    // Made on first use; safe from any thread.
    static Velkit& getInstance();

    // Registers the receiver object with the Java side. The first manager given is kept for good; a later one
    // is dropped while the name is registered again. A registration the Java side refuses is reported to the
    // manager already set as OnException(-2, message) and leaves IsInitialized as it was.
    void Init(const std::string& sceneObjectName, std::shared_ptr<ICallBackManager> callback);
    // Keeps the payment manager unless one is set already.
    void InitPayCallBack(std::shared_ptr<ICallBackManager> callback);

    void Invoke(const std::string& moduleName, const std::string& funcName,
                const SdkParams* funcParams = nullptr) const;
    void Invoke(const std::string& moduleName, const std::string& funcName, const SdkParams& funcParams) const {
        Invoke(moduleName, funcName, &funcParams);
    }
    int32_t InvokeInt(const std::string& moduleName, const std::string& funcName,
                      const SdkParams* funcParams = nullptr) const;
    int32_t InvokeInt(const std::string& moduleName, const std::string& funcName, const SdkParams& funcParams) const {
        return InvokeInt(moduleName, funcName, &funcParams);
    }
    bool InvokeBool(const std::string& moduleName, const std::string& funcName,
                    const SdkParams* funcParams = nullptr) const;
    bool InvokeBool(const std::string& moduleName, const std::string& funcName, const SdkParams& funcParams) const {
        return InvokeBool(moduleName, funcName, &funcParams);
    }
    float InvokeFloat(const std::string& moduleName, const std::string& funcName,
                      const SdkParams* funcParams = nullptr) const;
    float InvokeFloat(const std::string& moduleName, const std::string& funcName, const SdkParams& funcParams) const {
        return InvokeFloat(moduleName, funcName, &funcParams);
    }
    std::string InvokeString(const std::string& moduleName, const std::string& funcName,
                             const SdkParams* funcParams = nullptr) const;
    std::string InvokeString(const std::string& moduleName, const std::string& funcName,
                             const SdkParams& funcParams) const {
        return InvokeString(moduleName, funcName, &funcParams);
    }

    void OpenLog(bool isShow) const;
    void ForbidMoudle(const std::string& moduleName) const;

    bool IsInitialized() const noexcept { return _isInitialized; }
    const std::shared_ptr<ICallBackManager>& callbackImp() const noexcept { return m_CallbackImp; }
    const std::shared_ptr<ICallBackManager>& payCallBackImp() const noexcept { return m_PayCallBackImp; }

    // Forgets the instance (a new process); for tests that restart in-process.
    static void Reset();

private:
    Velkit() = default;

    std::shared_ptr<ICallBackManager> m_CallbackImp;
    std::shared_ptr<ICallBackManager> m_PayCallBackImp;
    bool _isInitialized = false;
};

}  // namespace VelkitV4
