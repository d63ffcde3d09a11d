#pragma once
// FakeQnSdk: the platform SDK's Java side, for tests and the demo. Installed, it defines the SDK's Java class
// with the no-argument constructor and every static method the bridge calls, records each call, and answers
// by rules set per module/method pair, falling back to a device profile.
//
// Answers: a synchronous value for invokeInt|Bool|Float|String; a thrown Java exception (any Java method);
// callback messages sent at once, from a worker thread of the fake after a real delay, or held until Release;
// raw, deliberately malformed texts. Messages go out as a device's do, through JavaBridge::SendMessage to the
// registered receiver's "CallBack", and so arrive in the next frame. Push sends an SDK-initiated message from
// any thread.
//
// The default profile: setSceneObject answers "platform"/"init" code 1 with opid and opgameid (a JSON text in
// "data"); "login" and "otherFunction" succeed with a ticket of MakeTicket and "userinfo"."login_sdk_name";
// "pay" (a settable code), "logout", "mobShare" answer code 1; "openH5View" answers "H5ViewDidClose"; the account,
// bind-email, age-signal, product, zvksdk, "ad_realize" (preload 1009), "rolmesh"/"queryServers" and
// "tools"/"getClientIPInfo" requests answer success; invokeBool of a "has..." method answers true; the "quendo",
// "config", "tools" (and "stats"/"getDeviceInfo") getters fixed values.
//
// Uninstall (also a process-reset hook, so every TestPlayer starts without it) joins the workers and removes the
// class. Safe from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/java/JavaValue.h"

namespace Testing {

class FakeQnSdk : public std::enable_shared_from_this<FakeQnSdk> {
public:
    static constexpr const char* kClassName = "com.qn.engine.QnSDK";
    // Profile values.
    static constexpr const char* kOpId = "1001";
    static constexpr const char* kOpGameId = "2001";
    static constexpr const char* kGameId = "3001";
    static constexpr const char* kUser = "10001";
    static constexpr const char* kUserId = "20001";
    static constexpr int64_t kTicketTime = 1704067200;
    static constexpr const char* kIp = "127.0.0.1";
    static constexpr const char* kLoginSdkName = "guest";
    static constexpr const char* kClientIp = "203.0.113.7";
    static constexpr const char* kClientCountry = "FR";

    enum class Timing { Now, Delayed, Held };

    // One call the bridge made.
    struct Call {
        std::string javaMethod;  // "invoke", "invokeString", "setSceneObject", "openLog", ...
        std::string module;      // setSceneObject: the object name; forbidMoudle: the module
        std::string method;      // setSceneObject: the receiver's method
        std::string params;      // the parameter text; openLog: "true" or "false"
        bool onMainThread = false;
    };

    struct Rule {
        std::optional<Engine::JavaValue> value;  // answer of the invoke... call
        std::optional<std::string> throwText;    // thrown as java.lang.RuntimeException: <text>
        std::vector<std::string> messages;       // whole callback texts sent in answer
        Timing timing = Timing::Now;
        std::chrono::milliseconds delay{0};  // for Timing::Delayed
    };

    // Installs a new fake (replacing one installed before). The profile answers what no rule covers.
    static FakeQnSdk& Install(bool defaultProfile = true);
    static void Uninstall();
    static FakeQnSdk* Installed();

    // ---- rules, by module/method (the Java method's name for setSceneObject, setReceiveCallBack, openLog,
    // forbidMoudle, with an empty module) ----
    void SetRule(const std::string& module, const std::string& method, Rule rule);
    void Answer(const std::string& module, const std::string& method, Engine::JavaValue value);
    void Throw(const std::string& module, const std::string& method, std::string text);
    void ThrowOnJava(const std::string& javaMethod, std::string text) { Throw("", javaMethod, std::move(text)); }
    // Callbacks of the same module/method with these payloads (JSON texts) in answer; for a Java-only method
    // (setSceneObject, say) give whole texts with ReplyRaw.
    void Reply(const std::string& module, const std::string& method, std::vector<std::string> results,
               Timing timing = Timing::Now, std::chrono::milliseconds delay = {});
    // Whole callback texts, sent as they are.
    void ReplyRaw(const std::string& module, const std::string& method, std::vector<std::string> texts,
                  Timing timing = Timing::Now, std::chrono::milliseconds delay = {});
    // How the profile's callback messages go out (at once by default; Delayed: from a worker thread).
    void SetProfileTiming(Timing timing, std::chrono::milliseconds delay = {});
    // The profile's "platform"/"pay" code (1 by default) and "rolmesh"/"queryServers" "msg"."totalCount" (3).
    void SetPayCode(int code);
    void SetServerCount(int count);
    // No answer at all, not even the profile's.
    void Silence(const std::string& module, const std::string& method);
    // Forgets every rule (the profile answers again).
    void ClearRules();

    // Sends the held messages answering module/method (all when empty), in the order they were held.
    int Release(const std::string& module = {}, const std::string& method = {});
    int HeldCount() const;
    // An SDK-initiated callback; safe from any thread.
    void Push(const std::string& module, const std::string& method, const std::string& result);
    void PushRaw(const std::string& text);
    // Waits until every delayed send has gone out; false on time-out.
    bool WaitForWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::vector<Call> Calls() const;
    std::vector<Call> CallsOf(const std::string& module, const std::string& method) const;
    std::size_t CallCount(const std::string& javaMethod) const;
    void ClearCalls();
    // The receiver object the bridge registered ("VelkitCallbackReceiver" until then).
    std::string ReceiverName() const;

    // ---- texts ----
    static std::string Message(const std::string& module, const std::string& method, const std::string& result);
    // {"code":code,"msg":msg} with "data" (JSON text of a value) when given.
    static std::string Result(int code, const std::string& msg = {}, const std::string& dataJson = {});
    // Base64 of the UTF-8 JSON {"tallow_user_id","user_id","time","ip"}.
    static std::string MakeTicket(const std::string& user, const std::string& userId, int64_t time,
                                  const std::string& ip);
    static std::string Base64(const std::string& bytes);
    // The profile's login result payload and its init payload.
    static std::string LoginResult();
    static std::string InitResult();

    ~FakeQnSdk();

private:
    struct Held {
        std::string module, method, text;
    };

    explicit FakeQnSdk(bool defaultProfile);
    void Define();
    void Stop();
    Engine::JavaValue Handle(const char* javaMethod, const std::string& module, const std::string& method,
                             const std::string& params);
    // What the profile answers: the value and the messages.
    Engine::JavaValue Profile(const char* javaMethod, const std::string& module, const std::string& method,
                              const std::string& params, std::vector<std::string>& messages) const;
    void Send(const std::string& module, const std::string& method, std::vector<std::string> texts, Timing timing,
              std::chrono::milliseconds delay);
    void SendNow(const std::string& text) const;

    const bool m_DefaultProfile;
    mutable std::mutex m_Lock;
    std::condition_variable m_WorkersDone;
    std::map<std::pair<std::string, std::string>, Rule> m_Rules;
    std::vector<Call> m_Calls;
    std::vector<Held> m_Held;
    Timing m_ProfileTiming = Timing::Now;
    std::chrono::milliseconds m_ProfileDelay{0};
    int m_PayCode = 1;
    int m_ServerCount = 3;
    std::string m_Receiver = "VelkitCallbackReceiver";
    std::string m_ReceiverMethod = "CallBack";
    std::vector<std::thread> m_Workers;
    int m_PendingWorkers = 0;
    bool m_Stopping = false;
    std::condition_variable m_StopWake;
};

}  // namespace Testing
