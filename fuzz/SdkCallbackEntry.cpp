/*
 * Runs one text through the callback decoder twice, first directly and then through the full
 * callback path, and compares the two. The manager counts what arrives, and the count must fit
 * what the direct decode said.
 */
#include "fuzz/SdkCallbackEntry.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdk/bridge/AndroidCallVelkit.h"
#include "platform/sdk/bridge/CallbackMessage.h"
#include "platform/sdk/bridge/Velkit.h"

namespace Fuzz {

namespace {

class CountingManager : public VelkitV4::ICallBackManager {
public:
    void OnCallBack(const std::string&, const std::string&, const std::string&) override { ++outcomes; }
    void OnException(int32_t code, const std::string&) override {
        if (code != -100) std::abort();
        ++outcomes;
    }
    int outcomes = 0;
};

}  // namespace

int SdkCallbackEntry(const uint8_t* data, size_t size) {
    // Set up on the first call and kept for the process, so all inputs share one manager and one
    // initialised bridge.
    static const auto manager = [] {
        auto m = std::make_shared<CountingManager>();
        VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", m);
        return m;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VelkitV4::CallbackMessage decoded = VelkitV4::CallbackMessage::Decode(text);
    // A decoded message is either good without a fault text or bad with one; both or neither
    // aborts.
    if (decoded.Ok() == !decoded.fault.empty()) std::abort();
    // The counter outlives the call, so it is cleared before each delivery.
    manager->outcomes = 0;
    VelkitV4::Classes::AndroidCallVelkit::GetInstance().CallBack(text);
    // Initialisation messages after the first one delivered are only acknowledged.
    if (manager->outcomes > 1) std::abort();
    // Silence is accepted only for a well-formed platform/init message.
    if (manager->outcomes == 0 && !(decoded.Ok() && decoded.moduleName == "platform" && decoded.methodName == "init"))
        std::abort();
    return 0;
}

}  // namespace Fuzz
