/*
 * Passes SDK callback texts on to the callback managers held by Velkit. CallBack decodes the text,
 * turns a decoding fault into a report, and otherwise picks a manager by module and method name.
 * The single instance carries one flag, which makes later platform/init messages acknowledgements
 * instead of deliveries. The mutex covers creating and destroying the instance, while CallBack
 * runs outside it.
 */
#include "platform/sdk/bridge/AndroidCallVelkit.h"

#include <memory>
#include <mutex>

#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "platform/sdk/bridge/CallbackMessage.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/sdk/bridge/VelkitCallAndroid.h"

namespace VelkitV4::Classes {

namespace {

std::mutex s_Lock;
std::unique_ptr<AndroidCallVelkit> s_Instance;

constexpr std::size_t kDebugTextLimit = 4096;

std::string Size(const std::string& text) { return " (" + std::to_string(text.size()) + " bytes)"; }

void DebugText(const std::string& text) {
    // Cutting before sanitizing bounds the work and also repairs a multi-byte character that the
    // cut has split.
    std::string shown = Engine::Utf8::Sanitize(std::string_view(text).substr(0, kDebugTextLimit));
    if (text.size() > kDebugTextLimit) shown += "...";
    SdkLog::Debug("SDK callback text: " + shown);
}

// One error line, the raw text at debug level, and the -100 report when there is a manager.
void Report(const std::string& route, const std::string& what, const std::string& fault, const std::string& text) {
    // The log lines come before the manager is called, so they are written even when the manager
    // throws.
    SdkLog::Error("SDK callback " + (route.empty() ? std::string() : route + " ") + what + ": " + fault + Size(text));
    DebugText(text);
    const auto& manager = Velkit::getInstance().callbackImp();
    if (!manager) return;
    try {
        // A throw from here is only logged. Passing it to Report again would call the same failing
        // manager in a loop.
        manager->OnException(-100, fault);
    } catch (const std::exception& e) {
        SdkLog::Error(std::string("SDK callback manager failed while handling -100: ") + e.what());
    } catch (...) {
        SdkLog::Error("SDK callback manager failed while handling -100.");
    }
}

void Dropped(const CallbackMessage& m) {
    SdkLog::Warning("SDK callback " + m.moduleName + "/" + m.methodName + " dropped: no callback manager");
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&AndroidCallVelkit::Reset);

AndroidCallVelkit& AndroidCallVelkit::GetInstance() {
    std::lock_guard<std::mutex> l(s_Lock);
    // The constructor is private, so std::make_unique could not call it.
    if (!s_Instance) s_Instance.reset(new AndroidCallVelkit());
    return *s_Instance;
}

// The flag goes with the instance, so the next platform/init is delivered to a manager again.
// References from an earlier GetInstance dangle after this.
void AndroidCallVelkit::Reset() {
    std::lock_guard<std::mutex> l(s_Lock);
    s_Instance.reset();
}

void AndroidCallVelkit::CallBack(const std::string& result) {
    CallbackMessage m = CallbackMessage::Decode(result);
    if (!m.Ok()) {
        Report(m.Route(), "refused", m.fault, result);
        return;
    }
    Velkit& velkit = Velkit::getInstance();
    const bool platform = m.moduleName == "platform";
    // Shared ownership keeps the manager alive while its handler runs, even if the handler
    // replaces the managers in Velkit.
    std::shared_ptr<ICallBackManager> target;
    if (platform && m.methodName == "init") {
        // Tested before looking for a manager, so a repeated init is acknowledged even when no
        // manager is set.
        if (m_IsReceiveCallBack) {
            try {
                VelkitCallAndroid::getInstance().SetReceiveCallBack();
            } catch (const std::exception& e) {
                Report(m.Route(), "acknowledgement failed", e.what(), result);
            }
            return;
        }
        target = velkit.callbackImp();
        if (!target) {
            Dropped(m);
            return;
        }
        // Set after a manager is found but before its handler runs: a dropped init leaves the flag
        // clear, while a handler that throws still counts as having received the message.
        m_IsReceiveCallBack = true;
    } else if (platform && m.methodName == "pay") {
        target = velkit.payCallBackImp() ? velkit.payCallBackImp() : velkit.callbackImp();
    } else {
        target = velkit.callbackImp();
    }
    if (!target) {
        Dropped(m);
        return;
    }
    try {
        target->OnCallBack(m.moduleName, m.methodName, m.result);
    } catch (const std::exception& e) {
        Report(m.Route(), "failed in its handler", e.what(), result);
    } catch (...) {
        Report(m.Route(), "failed in its handler", "unknown error", result);
    }
}

}  // namespace VelkitV4::Classes
