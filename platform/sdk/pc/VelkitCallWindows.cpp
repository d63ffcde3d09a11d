#include "platform/sdk/pc/VelkitCallWindows.h"

#include <nlohmann/json.hpp>

#include "engine/base/Utf16.h"
#include "engine/log/Log.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkOperatorIds.h"
#include "platform/sdk/bridge/Velkit.h"

namespace VelkitV4 {

namespace {

using Json = nlohmann::json;

void Fault(const std::string& module, const std::string& method, const std::string& fault, const std::string& text) {
    SdkLog::Error("PC SDK callback " + module + "/" + method + " refused: " + fault + " (" +
                  std::to_string(text.size()) + " bytes)");
    SdkLog::Debug("PC SDK callback text: " + text);
}

void Deliver(const std::shared_ptr<ICallBackManager>& manager, const std::string& module, const std::string& method,
             const std::string& result) {
    if (manager) manager->OnCallBack(module, method, result);
}

}  // namespace

VelkitCallWindows::VelkitCallWindows() {
    m_SupportedModuleFunctionMap["platform"] = {"init", "pay", "openWebURL", "otherPCFunction", "openLoginPage"};
    m_SupportedModuleFunctionMap["rolmesh"] = {"queryServers", "queryRecoServers", "queryLastRole",
                                               "queryRoles",   "enterGame",        "createRole",
                                               "updateRole",   "setUpdateInterval"};
    m_SupportedModuleFunctionMap["stats"] = {"report", "getDeviceInfo"};
}

void VelkitCallWindows::OnCallBack(const std::string& moduleName, const std::string& funName,
                                   const std::string& result) {
    Json payload = Json::parse(result, nullptr, false);
    if (payload.is_discarded()) {
        Fault(moduleName, funName, "the result is not JSON", result);
        return;
    }
    Velkit& velkit = Velkit::getInstance();
    if (moduleName == "platform") {
        if (funName == "init") {
            if (m_IsReceiveCallBack) return;
            if (payload.is_object() && payload.contains("data")) {
                const Json& data = payload["data"];
                Json ids = data.is_string() ? Json::parse(data.get<std::string>(), nullptr, false) : Json();
                if (!data.is_string() || !ids.is_object()) {
                    Fault(moduleName, funName, "\"data\" is not a JSON text of an object", result);
                } else if (!ids.contains("opid") || !ids.contains("opgameid")) {
                    Fault(moduleName, funName,
                          ids.contains("opid") ? "\"data\" lacks \"opgameid\"" : "\"data\" lacks \"opid\"", result);
                } else {
                    const auto text = [](const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); };
                    const std::string opid = text(ids["opid"]), opgameid = text(ids["opgameid"]);
                    if (Engine::Log::EngineLogger().LogEnabled())
                        Engine::Log::EngineLogger().Log("VelkitCallWindows.OnCallBack: opId = " + opid +
                                                        ", opGameId = " + opgameid);
                    SdkOperatorIds::Set(opid, opgameid);
                }
            }
            if (!velkit.callbackImp()) return;
            m_IsReceiveCallBack = true;
            Deliver(velkit.callbackImp(), moduleName, funName, result);
        } else if (funName == "pay") {
            Deliver(velkit.payCallBackImp() ? velkit.payCallBackImp() : velkit.callbackImp(), moduleName, funName,
                    result);
        } else {
            Deliver(velkit.callbackImp(), moduleName, funName, result);
        }
    } else if (moduleName == "stats" && funName == "getDeviceInfo") {
        // Device information is personal data.
        SdkLog::Debug("Get Device: " + result);
    }
}

std::string VelkitCallWindows::ExceptionText(int32_t code, const std::string& msg) {
    switch (code) {
        case PCSDKEngineCore::PCSDKErrorCode::InitFailed:
            return "PCSDKErrorCode.InitFailed msg: " + msg;
        case PCSDKEngineCore::PCSDKErrorCode::PCSDKClosed:
            return "PCSDKErrorCode.PCSDKClosed msg: " + msg;
        case PCSDKEngineCore::PCSDKErrorCode::InvalidCommand:
            return "PCSDKErrorCode.InvalidCommand msg: " + msg;
        case PCSDKEngineCore::PCSDKErrorCode::InvalidParams:
            return "PCSDKErrorCode.InvalidParams msg: " + msg;
        case PCSDKEngineCore::PCSDKErrorCode::UnKnown:
            return "PCSDKErrorCode.UnKnown msg: " + msg;
        default:
            return "Other Exception code: " + std::to_string(code) + ", msg: " + msg;
    }
}

void VelkitCallWindows::OnException(int32_t code, const std::string& msg) {
    Engine::Log::Error(ExceptionText(code, msg));
    const auto& manager = Velkit::getInstance().callbackImp();
    if (manager) manager->OnException(code, msg);
}

}  // namespace VelkitV4
