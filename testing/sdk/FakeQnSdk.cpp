/*
 * Puts a scripted Java class into the engine's Java registry, so that code calling the SDK through
 * Java gets its answers from a test. Each static method ends in Handle, which records the call,
 * then takes a rule set by the test or else the default profile, and from it gets a return value
 * and messages. Messages go to the receiver named by setSceneObject: at once, when released, or
 * from a worker after a delay. m_Lock guards the state of a fake and is not held while a message
 * is delivered, since the receiving code may call back in.
 */
#include "testing/sdk/FakeQnSdk.h"

#include <nlohmann/json.hpp>

#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaRegistry.h"

namespace Testing {

namespace {

// Guards only the pointer below; a fake's own state has its own lock.
std::mutex s_InstallLock;
std::shared_ptr<FakeQnSdk> s_Installed;

using Json = nlohmann::ordered_json;

// Parses without exceptions: broken text gives a discarded value, which is no object, and so an
// empty string. A missing key or a value that is not a string gives the same: {"key":"opid"}
// yields opid for "key", {"key":5} yields nothing.
std::string ParamText(const std::string& params, const char* key) {
    Json j = Json::parse(params, nullptr, false);
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Uninstall returns early when nothing is installed, so the hook may run at any time.
ENGINE_PROCESS_RESET_HOOK(&FakeQnSdk::Uninstall);

// ---- installation ----

FakeQnSdk& FakeQnSdk::Install(bool defaultProfile) {
    // The old fake's class has to leave the registry, and its workers have to end, before the new
    // class is defined under the same name.
    Uninstall();
    // Define calls shared_from_this, which needs an owning shared_ptr to exist already; that is
    // why it is not called from the constructor.
    std::shared_ptr<FakeQnSdk> fake(new FakeQnSdk(defaultProfile));
    fake->Define();
    std::lock_guard<std::mutex> l(s_InstallLock);
    s_Installed = fake;
    // The caller does not own the fake; the reference should not be used beyond the next Install
    // or Uninstall.
    return *fake;
}

void FakeQnSdk::Uninstall() {
    std::shared_ptr<FakeQnSdk> fake;
    {
        std::lock_guard<std::mutex> l(s_InstallLock);
        // Takes the pointer out and lets go of the lock before stopping. Stop waits for workers,
        // and code reached by their messages may call Installed, which needs this lock.
        fake = std::move(s_Installed);
    }
    if (!fake) return;
    // Removed first, so that no new call is looked up while the workers are being stopped.
    Engine::JavaRegistry::Remove(kClassName);
    fake->Stop();
}

// Null when nothing is installed. The pointer carries no ownership.
FakeQnSdk* FakeQnSdk::Installed() {
    std::lock_guard<std::mutex> l(s_InstallLock);
    return s_Installed.get();
}

FakeQnSdk::FakeQnSdk(bool defaultProfile) : m_DefaultProfile(defaultProfile) {}

// Covers a fake released without Uninstall; after one, Stop finds no workers left and does nothing
// more.
FakeQnSdk::~FakeQnSdk() { Stop(); }

void FakeQnSdk::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        m_Stopping = true;
        // Workers need m_Lock to finish, so they are moved out here and joined without it; joining
        // under the lock would deadlock. The flag is set in the same section, so Send cannot add a
        // worker after the swap.
        workers.swap(m_Workers);
    }
    m_StopWake.notify_all();
    // A message may lead to Stop on the worker that delivers it. A thread cannot join itself, so
    // that one is detached.
    for (auto& w : workers)
        if (w.joinable() && w.get_id() != std::this_thread::get_id())
            w.join();
        else if (w.joinable())
            w.detach();
}

void FakeQnSdk::Define() {
    Engine::JavaClassDef& c = Engine::JavaRegistry::Define(kClassName);
    // Each lambda below owns a share of the fake, so it stays alive as long as one of them does.
    std::shared_ptr<FakeQnSdk> self = shared_from_this();
    c.Constructor([](Engine::JavaInstance&) {});
    // The object and method names travel in the module and method slots; Handle reads them back
    // from there.
    c.StaticMethod("setSceneObject", [self](std::string objectName, std::string methodName) {
        self->Handle("setSceneObject", objectName, methodName, {});
    });
    c.StaticMethod("setReceiveCallBack", [self]() { self->Handle("setReceiveCallBack", {}, {}, {}); });
    // The flag is recorded as the text "true" or "false" in the parameter slot.
    c.StaticMethod("openLog", [self](bool isShow) { self->Handle("openLog", {}, {}, isShow ? "true" : "false"); });
    c.StaticMethod("forbidMoudle", [self](std::string module) { self->Handle("forbidMoudle", module, {}, {}); });
    c.StaticMethod("invoke", [self](std::string module, std::string method, std::string json) {
        self->Handle("invoke", module, method, json);
    });
    // The typed variants convert what Handle returns. For int, bool and float Handle has already
    // replaced a missing value by zero.
    c.StaticMethod("invokeInt", [self](std::string module, std::string method, std::string json) {
        return self->Handle("invokeInt", module, method, json).AsInt();
    });
    c.StaticMethod("invokeBool", [self](std::string module, std::string method, std::string json) {
        return self->Handle("invokeBool", module, method, json).AsBoolean();
    });
    c.StaticMethod("invokeFloat", [self](std::string module, std::string method, std::string json) {
        return self->Handle("invokeFloat", module, method, json).AsFloat();
    });
    c.StaticMethod("invokeString", [self](std::string module, std::string method, std::string json) {
        return self->Handle("invokeString", module, method, json).AsString();
    });
}

// ---- answering ----

Engine::JavaValue FakeQnSdk::Handle(const char* javaMethod, const std::string& module, const std::string& method,
                                    const std::string& params) {
    const std::string java = javaMethod;
    // True for invoke and its four typed variants, which are the calls that name an SDK module and
    // method.
    const bool request = java.rfind("invoke", 0) == 0;
    // Rules of the Java-only methods are keyed by the Java method's name.
    const std::pair<std::string, std::string> key =
        request ? std::make_pair(module, method) : std::make_pair(std::string(), java);
    // The rule is copied under the lock, so the rest can run unlocked while a test changes or
    // clears the rules.
    std::optional<Rule> rule;
    Timing profileTiming = Timing::Now;
    std::chrono::milliseconds profileDelay{0};
    {
        std::lock_guard<std::mutex> l(m_Lock);
        profileTiming = m_ProfileTiming;
        profileDelay = m_ProfileDelay;
        // Recorded before anything can throw, so a call answered by an exception is counted too.
        m_Calls.push_back({java, module, method, params, Engine::MainThread::IsMainThread()});
        auto it = m_Rules.find(key);
        if (it != m_Rules.end()) rule = it->second;
    }
    // Comes before the receiver is stored: a setSceneObject made to throw leaves the old receiver
    // in place.
    if (rule && rule->throwText) throw Engine::JavaException("java.lang.RuntimeException: " + *rule->throwText);
    if (java == "setSceneObject") {
        // Stored before any message goes out, because the profile's init message answers this very
        // call and is meant for the new receiver.
        std::lock_guard<std::mutex> l(m_Lock);
        m_Receiver = module;
        m_ReceiverMethod = method;
    }

    std::vector<std::string> messages;
    Engine::JavaValue value;
    // A rule replaces the profile completely, even when it holds neither value nor messages.
    if (rule) {
        messages = rule->messages;
        if (rule->value) value = *rule->value;
    } else if (m_DefaultProfile) {
        value = Profile(javaMethod, module, method, params, messages);
    }
    // The Java side answers its kind's zero when nothing says otherwise.
    if (value.IsNull()) {
        // Only these three kinds are filled in; invokeString and the calls without a result pass
        // the null on.
        if (java == "invokeInt")
            value = Engine::JavaValue(int32_t{0});
        else if (java == "invokeBool")
            value = Engine::JavaValue(false);
        else if (java == "invokeFloat")
            value = Engine::JavaValue(0.0f);
    }
    // With Timing::Now the receiver gets the messages before the Java call returns. The key is
    // passed along so that held messages can be released by the request they answer.
    if (!messages.empty()) {
        Send(key.first, key.second, std::move(messages), rule ? rule->timing : profileTiming,
             rule ? rule->delay : profileDelay);
    }
    return value;
}

// Appends its messages to the list and returns the value, null where the call has none. It takes
// m_Lock itself for the pay code and server count, so the caller must not hold it.
Engine::JavaValue FakeQnSdk::Profile(const char* javaMethod, const std::string& module, const std::string& method,
                                     const std::string& params, std::vector<std::string>& messages) const {
    const std::string java = javaMethod;
    if (java == "setSceneObject") {
        // Setting the receiver is what sets off the init message, so a test needs no separate
        // start call.
        messages.push_back(Message("platform", "init", InitResult()));
        return {};
    }
    if (java == "invoke") {
        if (module == "platform" && method == "login") {
            messages.push_back(Message(module, method, LoginResult()));
        } else if (module == "platform" && method == "otherFunction") {
            // Returns the requested function name together with the login data. The data goes in
            // as JSON text inside a string, so a reader has to parse it a second time.
            Json data = {{"otherFuncName", ParamText(params, "otherFuncName")},
                         {"parameters", Json::parse(LoginResult())["data"].dump()}};
            messages.push_back(Message(module, method, Result(1, "", data.dump())));
        } else if (module == "platform" && method == "pay") {
            int code = 1;
            {
                std::lock_guard<std::mutex> l(m_Lock);
                code = m_PayCode;
            }
            messages.push_back(Message(module, method, Result(code)));
        } else if ((module == "platform" && method == "logout") || method == "mobShare") {
            // logout counts only for the platform module, mobShare for any.
            messages.push_back(Message(module, method, Result(1)));
        } else if (method == "openH5View") {
            // The text names H5ViewDidClose, but when held the message is filed under openH5View,
            // so Release needs the request's name.
            messages.push_back(Message(module, "H5ViewDidClose", Result(1)));
        } else if (module == "platform") {
            // Built once, on first use. A platform method that is neither handled above nor listed
            // here gets no message.
            static const std::map<std::string, std::string> kPlatform = {
                {"getProductsInfos", Result(1, "", R"([{"productId":"p1","price":"0.99"}])")},
                {"accountInfoJson", Result(1, "",
                                           R"({"vyr":1,"facebook":0,"twitter":0,"google":1,"gamecenter":0,)"
                                           R"("apple":0,"huawei":0,"vk":0})")},
                {"getfbid", Result(1, "", R"({"fbid":"fb-0001"})")},
                {"queryVyrUserName", Result(1, "", R"("vyr-user")")},
                {"showAccountLinkJson", Result(1, "", R"("linked")")},
                {"queryBindEmail", Result(1)},
                {"showBindEmail", Result(1)},
                {"getAgeSignals", Result(1, "ok", R"({"userStatus":2})")}};
            if (auto it = kPlatform.find(method); it != kPlatform.end())
                messages.push_back(Message(module, method, it->second));
        } else if (module == "zvksdk" && method == "checkZvkState") {
            messages.push_back(Message(module, method, Result(1, "", R"({"zvkCode":7})")));
        } else if (module == "ad_realize" && (method == "preLoadAd" || method == "showAdRealize")) {
            messages.push_back(Message(module, method, Result(method == "preLoadAd" ? 1009 : 1)));
        } else if (module == "rolmesh" && method == "queryServers") {
            int count = 0;
            {
                std::lock_guard<std::mutex> l(m_Lock);
                count = m_ServerCount;
            }
            // A count of 2 gives ids 1 and 2, named S1 and S2; zero gives an empty list. The msg
            // field is an object here, so the text is not built with Result, which takes msg as a
            // string.
            Json list = Json::array();
            for (int i = 1; i <= count; ++i)
                list.push_back({{"server_id", i}, {"server_name", "S" + std::to_string(i)}});
            const Json result = {{"code", 1}, {"msg", {{"totalCount", count}, {"list", list}}}};
            messages.push_back(Message(module, method, result.dump()));
        } else if (module == "tools" && method == "getClientIPInfo") {
            const Json data = {{"ip", kClientIp}, {"country", kClientCountry}};
            messages.push_back(Message(module, method, Result(1, "", data.dump())));
        }
        return {};
    }
    // True for names that begin with "has"; "has" further inside a name does not count.
    if (java == "invokeBool") return Engine::JavaValue(method.rfind("has", 0) == 0);
    if (java == "invokeString") {
        if (module == "quendo" && method == "getValue") {
            // The key is read from the JSON parameters. An unknown key falls through to the empty
            // string at the end of this block.
            const std::string key = ParamText(params, "key");
            if (key == "opid") return Engine::JavaValue(std::string(kOpId));
            if (key == "opgameid") return Engine::JavaValue(std::string(kOpGameId));
        } else if (module == "config" && method == "getValue") {
            const std::string key = ParamText(params, "key");
            if (key == "qn_game_id") return Engine::JavaValue(std::string(kGameId));
            if (key == "extend") return Engine::JavaValue(std::string("fake-extend"));
        } else if (module == "tools") {
            static const std::map<std::string, std::string> kTools = {{"getDeviceId", "fake-device-0001"},
                                                                      {"getDeviceInfo", "fake-device-group"},
                                                                      {"getCollectionData", "{}"},
                                                                      {"getLanguage", "en"},
                                                                      {"getQuendoId", "fake-quendo-0001"},
                                                                      {"getPackageName", "com.travok.demo"},
                                                                      {"getAppName", "Travok"},
                                                                      {"getCountryCode", ""}};
            auto it = kTools.find(method);
            if (it != kTools.end()) return Engine::JavaValue(it->second);
        } else if (module == "stats" && method == "getDeviceInfo") {
            return Engine::JavaValue(std::string(R"({"model":"FakePhone 1","os":"Android 14"})"));
        }
        return Engine::JavaValue(std::string());
    }
    // invokeInt and invokeFloat land here as well; Handle turns the null into their zero.
    return {};
}

void FakeQnSdk::Send(const std::string& module, const std::string& method, std::vector<std::string> texts,
                     Timing timing, std::chrono::milliseconds delay) {
    // Runs on the caller's thread and before the lock is taken, since SendNow locks m_Lock itself.
    if (timing == Timing::Now) {
        for (const std::string& t : texts)
            SendNow(t);
        return;
    }
    std::lock_guard<std::mutex> l(m_Lock);
    if (timing == Timing::Held) {
        for (std::string& t : texts)
            m_Held.push_back({module, method, std::move(t)});
        return;
    }
    // Once stopping, delayed messages are dropped: a worker added now would not be joined.
    if (m_Stopping) return;
    // Raised before the thread exists, so WaitForWorkers cannot see zero between the request and
    // the worker's start.
    ++m_PendingWorkers;
    m_Workers.emplace_back([this, texts = std::move(texts), delay] {
        std::unique_lock<std::mutex> lock(m_Lock);
        // Gives the predicate's value: true as soon as Stop sets the flag, false when the full
        // delay has passed.
        bool stopped = m_StopWake.wait_for(lock, delay, [this] { return m_Stopping; });
        // SendNow takes the same lock, which is not recursive.
        lock.unlock();
        if (!stopped)
            for (const std::string& t : texts)
                SendNow(t);
        lock.lock();
        // Lowered only after the texts are out and under the lock, so a waiter neither wakes too
        // early nor misses the change. The finished thread stays in m_Workers until Stop joins it.
        --m_PendingWorkers;
        m_WorkersDone.notify_all();
    });
}

// The receiver is read at delivery, not at the request: a delayed or held message goes to
// whichever receiver was set last.
void FakeQnSdk::SendNow(const std::string& text) const {
    std::string receiver, method;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        receiver = m_Receiver;
        method = m_ReceiverMethod;
    }
    Engine::JavaBridge::SendMessage(receiver, method, text);
}

// ---- rules ----

void FakeQnSdk::SetProfileTiming(Timing timing, std::chrono::milliseconds delay) {
    // Applies to messages of the default profile in later calls; a rule brings its own timing, and
    // workers already started keep their delay.
    std::lock_guard<std::mutex> l(m_Lock);
    m_ProfileTiming = timing;
    m_ProfileDelay = delay;
}

void FakeQnSdk::SetPayCode(int code) {
    std::lock_guard<std::mutex> l(m_Lock);
    m_PayCode = code;
}

void FakeQnSdk::SetServerCount(int count) {
    std::lock_guard<std::mutex> l(m_Lock);
    m_ServerCount = count;
}

void FakeQnSdk::SetRule(const std::string& module, const std::string& method, Rule rule) {
    std::lock_guard<std::mutex> l(m_Lock);
    // Replaces an earlier rule as a whole: Reply after Answer on the same key leaves messages but
    // no value. For a Java-only method such as openLog the module is empty and the method is the
    // Java name.
    m_Rules[{module, method}] = std::move(rule);
}

void FakeQnSdk::Answer(const std::string& module, const std::string& method, Engine::JavaValue value) {
    Rule r;
    r.value = std::move(value);
    SetRule(module, method, std::move(r));
}

// Makes the call throw a JavaException whose text is prefixed with java.lang.RuntimeException.
void FakeQnSdk::Throw(const std::string& module, const std::string& method, std::string text) {
    Rule r;
    r.throwText = std::move(text);
    SetRule(module, method, std::move(r));
}

void FakeQnSdk::Reply(const std::string& module, const std::string& method, std::vector<std::string> results,
                      Timing timing, std::chrono::milliseconds delay) {
    // Wraps each result in the envelope with this module and method; ReplyRaw sends its texts
    // unchanged, so a test can use it for other names or malformed messages.
    std::vector<std::string> texts;
    for (const std::string& r : results)
        texts.push_back(Message(module, method, r));
    ReplyRaw(module, method, std::move(texts), timing, delay);
}

void FakeQnSdk::ReplyRaw(const std::string& module, const std::string& method, std::vector<std::string> texts,
                         Timing timing, std::chrono::milliseconds delay) {
    Rule r;
    r.messages = std::move(texts);
    r.timing = timing;
    r.delay = delay;
    SetRule(module, method, std::move(r));
}

// An empty rule still matches, and that keeps the profile from answering. The call is recorded all
// the same.
void FakeQnSdk::Silence(const std::string& module, const std::string& method) { SetRule(module, method, Rule{}); }

// Gives later calls back to the default profile, if it is on; messages already held or delayed
// still go out.
void FakeQnSdk::ClearRules() {
    std::lock_guard<std::mutex> l(m_Lock);
    m_Rules.clear();
}

// Sends the held messages in the order they were stored and returns how many. Messages held anew
// during the sending wait for the next Release.
int FakeQnSdk::Release(const std::string& module, const std::string& method) {
    std::vector<std::string> out;
    {
        std::lock_guard<std::mutex> l(m_Lock);
        for (auto it = m_Held.begin(); it != m_Held.end();) {
            // An empty module releases everything, whatever the method says. Messages held for
            // Java-only methods have an empty module, so they come out only this way.
            if (module.empty() || (it->module == module && it->method == method)) {
                out.push_back(std::move(it->text));
                it = m_Held.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const std::string& t : out)
        SendNow(t);
    return static_cast<int>(out.size());
}

int FakeQnSdk::HeldCount() const {
    std::lock_guard<std::mutex> l(m_Lock);
    return static_cast<int>(m_Held.size());
}

// Sends a message that no request asked for, on the calling thread.
void FakeQnSdk::Push(const std::string& module, const std::string& method, const std::string& result) {
    SendNow(Message(module, method, result));
}

void FakeQnSdk::PushRaw(const std::string& text) { SendNow(text); }

bool FakeQnSdk::WaitForWorkers(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> l(m_Lock);
    // True means that each worker has passed on its texts or was stopped; with none pending it
    // returns at once, and false means the time ran out.
    return m_WorkersDone.wait_for(l, timeout, [this] { return m_PendingWorkers == 0; });
}

// ---- records ----

std::vector<FakeQnSdk::Call> FakeQnSdk::Calls() const {
    std::lock_guard<std::mutex> l(m_Lock);
    return m_Calls;
}

std::vector<FakeQnSdk::Call> FakeQnSdk::CallsOf(const std::string& module, const std::string& method) const {
    std::lock_guard<std::mutex> l(m_Lock);
    std::vector<Call> out;
    // Compares the recorded slots, so a setSceneObject call is found by its object and method
    // names, not by the empty module its rule uses.
    for (const Call& c : m_Calls)
        if (c.module == module && c.method == method) out.push_back(c);
    return out;
}

std::size_t FakeQnSdk::CallCount(const std::string& javaMethod) const {
    std::lock_guard<std::mutex> l(m_Lock);
    std::size_t n = 0;
    // Matches the full name: counting "invoke" leaves out invokeInt and the other typed calls.
    for (const Call& c : m_Calls)
        if (c.javaMethod == javaMethod) ++n;
    return n;
}

void FakeQnSdk::ClearCalls() {
    std::lock_guard<std::mutex> l(m_Lock);
    m_Calls.clear();
}

std::string FakeQnSdk::ReceiverName() const {
    std::lock_guard<std::mutex> l(m_Lock);
    return m_Receiver;
}

// ---- texts ----

std::string FakeQnSdk::Message(const std::string& module, const std::string& method, const std::string& result) {
    // The result is embedded as a string, so its own JSON is escaped and the receiver parses
    // twice. The ordered JSON type keeps the fields in the order written here.
    Json j = {{"modulename", module}, {"methodname", method}, {"result", result}};
    return j.dump();
}

std::string FakeQnSdk::Result(int code, const std::string& msg, const std::string& dataJson) {
    Json j = {{"code", code}, {"msg", msg}};
    // Parsed first so that data becomes a JSON value, not a string of JSON: "[1]" gives an array,
    // and a quoted text gives a string. Malformed text throws; an empty argument leaves the field
    // out.
    if (!dataJson.empty()) j["data"] = Json::parse(dataJson);
    return j.dump();
}

std::string FakeQnSdk::Base64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Takes whole groups of three bytes and leaves i at the first of the 0, 1 or 2 that remain.
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep bytes from 0x80 up from being sign-extended over their neighbours.
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += kAlphabet[(v >> s) & 63];
    }
    // One byte left gives two characters and two pads: "M" becomes "TQ==".
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left give three characters and one pad: "Ma" becomes "TWE=".
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string FakeQnSdk::MakeTicket(const std::string& user, const std::string& userId, int64_t time,
                                  const std::string& ip) {
    // The ticket is this JSON in Base64, so a test can decode it and compare the fields.
    Json j = {{"tallow_user_id", user}, {"user_id", userId}, {"time", time}, {"ip", ip}};
    return Base64(j.dump());
}

std::string FakeQnSdk::LoginResult() {
    // Built from constants, so each login gives the same text. Profile reads the "data" field back
    // for otherFunction, so that name has to stay.
    Json data = {{"tallow_ticket", MakeTicket(kUser, kUserId, kTicketTime, kIp)},
                 {"userinfo", {{"login_sdk_name", kLoginSdkName}}}};
    return Result(1, "", data.dump());
}

std::string FakeQnSdk::InitResult() {
    Json ids = {{"opid", kOpId}, {"opgameid", kOpGameId}};
    // Here data is JSON text inside a string, unlike in Result, where it is an embedded value.
    Json j = {{"code", 1}, {"data", ids.dump()}};
    return j.dump();
}

}  // namespace Testing
