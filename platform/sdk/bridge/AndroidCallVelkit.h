#pragma once
// AndroidCallVelkit: the decoder of the SDK's callback messages. Main thread only, one message at a time.
//
// Every message ends in exactly one of: one OnCallBack on one manager; the acknowledgement to the Java side
// (initialisation messages after the first delivered one); one OnException(-100, fault) to the main manager
// with an error line; or, without a manager, a warning that it was dropped (an error line for a message that
// could not be decoded). A handler that raises keeps its effects and is not called again for that message.
// Raw message texts reach the log only at the debug level.
#include <string>

namespace VelkitV4::Classes {

class AndroidCallVelkit {
public:
    static AndroidCallVelkit& GetInstance();

    void CallBack(const std::string& result);

    // Set once the first initialisation message reached a manager.
    bool isReceiveCallBack() const noexcept { return m_IsReceiveCallBack; }

    // Forgets the instance (a new process); for tests that restart in-process.
    static void Reset();

private:
    AndroidCallVelkit() = default;

    bool m_IsReceiveCallBack = false;
};

}  // namespace VelkitV4::Classes
