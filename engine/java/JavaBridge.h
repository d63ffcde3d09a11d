#pragma once
// The Java bridge as a whole: whether it is there, the Java side's UI thread, messages from the Java side
// to scene objects, and what the built-in Java classes do.
//
// Built-in classes (defined from the start, JavaRegistry.h):
//   kPlayerClass     static field currentActivity: the host activity
//   kActivityClass   runOnUiThread(Runnable): runs it on the Java side's UI thread
//   java.lang.System exit(int): a hard exit through the application (Application::HardExit: the process
//                    ends at once, no quit sequence; tests record it instead)
#include <chrono>
#include <functional>
#include <string>

namespace Engine {

class JavaBridge {
public:
    static constexpr const char* kPlayerClass = "com.travok.engine.EnginePlayer";
    static constexpr const char* kActivityClass = "com.travok.engine.EngineActivity";

    // True only when the running platform (Application::Platform) is Android.
    static bool IsAvailable();
    // Raises JavaException "Java calls are only available on Android." elsewhere.
    static void RequireAvailable();

    // ---- the Java side's UI thread (one thread, jobs in order; an escaping exception is logged) ----
    static void RunOnUiThread(std::function<void()> job);
    static bool IsUiThread();
    // Waits until every job posted before the call has run; false on time-out. For tests.
    static bool WaitForUiThread(std::chrono::milliseconds timeout);

    // ---- messages from the Java side ----
    // Safe from any thread. Messages are queued and delivered on the main thread, one at a time, in the
    // order they were sent, to the active scene object of that name: each of its components whose
    // registered type has a method of that name taking one String (or nothing) gets the call. An unknown
    // object or method is logged as a warning and the message dropped; a method's exception is logged.
    static void SendMessage(const std::string& objectName, const std::string& methodName, const std::string& message);
};

}  // namespace Engine
