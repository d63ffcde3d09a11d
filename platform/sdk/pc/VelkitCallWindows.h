#pragma once
// VelkitCallWindows: the PC core's callback manager that hands the library's callbacks to the managers of the
// facade (VelkitV4::Velkit). Runs on the main thread (the dispatcher delivers there).
//
// "platform"/"init" is taken once: it stores the operator ids of its "data" (SdkOperatorIds) and reaches the
// facade's main manager; later ones are ignored. "platform"/"pay" goes to the payment manager first. Other
// "platform" methods go to the main manager, "stats"/"getDeviceInfo" is written at debug level only, anything
// else is ignored. A result that is not JSON, or an init whose "data" is not a JSON text with "opid" and
// "opgameid", is one error line; the message's text reaches the log only at debug level.
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/pc/PCSDKEngineCore.h"

namespace VelkitV4 {

class VelkitCallWindows : public PCSDKEngineCore::ICallBackManager {
public:
    VelkitCallWindows();

    void OnCallBack(const std::string& moduleName, const std::string& funName, const std::string& result) override;
    void OnException(int32_t code, const std::string& msg) override;

    bool isReceiveCallBack() const noexcept { return m_IsReceiveCallBack; }
    // The modules and methods the PC SDK offers; filled at construction, not consulted.
    const std::map<std::string, std::vector<std::string>>& supportedModuleFunctionMap() const noexcept {
        return m_SupportedModuleFunctionMap;
    }
    // The error-log text of an exception code.
    static std::string ExceptionText(int32_t code, const std::string& msg);

private:
    bool m_IsReceiveCallBack = false;
    std::map<std::string, std::vector<std::string>> m_SupportedModuleFunctionMap;
};

}  // namespace VelkitV4
