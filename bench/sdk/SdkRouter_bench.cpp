// The SDK callback road on the main thread: the decoder, the router and the real handlers (payment, age
// signals, bind-email queries, zvksdk, a login success with its ticket) with a counting script hook and tracer,
// against nlohmann-json parsing the same outer messages and their "result" texts alone. Target: at least
// 200,000 messages/s.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "launcher/support/DependencyInjection.h"
#include "launcher/support/LauncherTracing.h"
#include "platform/sdk/SDKCallBack.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/bridge/AndroidCallVelkit.h"
#include "platform/sdk/bridge/Velkit.h"
#include "testing/TestPlayer.h"
#include "testing/sdk/SdkAppConfig.h"
#include "testing/sdk/FakeQnSdk.h"

namespace {

using Testing::FakeQnSdk;

// Times five SDK messages on their way through the decoder and SDKCallBack on the benchmark
// thread, beside an anchor that only parses them. Road starts the player, then installs the
// tracer, the script hook and the callback manager, and it must stay alive while messages are
// decoded. The tracer and hook only count, and those counts show afterwards that the messages had
// an effect.
class CountingTracer final : public Travok::Manager::IEventTracing {
public:
    void Trace(Travok::Manager::E_TRACING_ID, const std::string&) override { ++traces; }
    void UploadError(const std::string&, const std::string&) override {}
    void ClientReportDnsError(const std::string&, const std::string&, const std::string&) override {}
    int64_t traces = 0;
};

// The zvksdk message carries its data as an escaped JSON string, a third layer inside "result"
// that the anchor leaves unparsed.
std::vector<std::string> Messages() {
    return {
        FakeQnSdk::Message("platform", "pay", FakeQnSdk::Result(1)),
        FakeQnSdk::Message("platform", "getAgeSignals", R"({"code":1,"msg":"ok","data":{"userStatus":2}})"),
        FakeQnSdk::Message("platform", "queryBindEmail", FakeQnSdk::Result(1)),
        FakeQnSdk::Message("zvksdk", "checkZvkState", R"({"code":1,"data":"{\"zvkCode\":7}"})"),
        FakeQnSdk::Message("platform", "login", FakeQnSdk::LoginResult()),
    };
}

struct Road {
    Road() {
        Testing::TestPlayerOptions options;
        options.platform = Engine::RuntimePlatform::LinuxPlayer;
        player = std::make_unique<Testing::TestPlayer>(options);
        Testing::WriteAppConfig(true, "http://s/", false);
        Travok::Manager::LauncherTracing::Set(tracer);
        // The hook captures this Road by raw pointer, so the object must stay at one address and
        // outlive any call to the hook.
        Travok::Modules::Update::DependencyInjection::LuaAction = [this](const std::string&,
                                                                         const std::vector<Engine::Box>&) {
            ++scripts;
        };
        VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver",
                                             std::make_shared<Travok::Daxel::SDK::SDKCallBack>());
    }
    // The destructor body runs before the members are destroyed, so Reset is called while the
    // counter and the tracer still exist.
    ~Road() { Travok::Modules::Update::DependencyInjection::Reset(); }
    std::unique_ptr<Testing::TestPlayer> player;
    // Member initialisers run before the constructor body, so the tracer already exists when it is
    // passed to LauncherTracing. Keeping a shared pointer here lets the benchmark read its count
    // later.
    std::shared_ptr<CountingTracer> tracer = std::make_shared<CountingTracer>();
    int64_t scripts = 0;
};

void BM_RouterToHandlers(benchmark::State& state) {
    Road road;
    const auto messages = Messages();
    auto& decoder = VelkitV4::Classes::AndroidCallVelkit::GetInstance();
    for (auto _ : state) {
        for (const auto& m : messages) decoder.CallBack(m);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(messages.size()));
    state.counters["scripts"] = static_cast<double>(road.scripts);
    // This asks only that each hook ran at least once; it does not compare with an exact number of
    // calls.
    if (road.scripts == 0 || road.tracer->traces == 0) state.SkipWithError("the handlers did not run");
}
BENCHMARK(BM_RouterToHandlers);

// Anchor: the JSON parses alone, outer message and "result".
void BM_AnchorJsonParseOnly(benchmark::State& state) {
    const auto messages = Messages();
    for (auto _ : state) {
        for (const auto& m : messages) {
            auto outer = nlohmann::json::parse(m);
            // "result" is a string that itself holds JSON, hence the second parse. A message
            // without it would throw here, since a null value cannot be read as a string.
            auto inner = nlohmann::json::parse(outer["result"].get<std::string>());
            benchmark::DoNotOptimize(inner);
        }
    }
    // One item is one message, which here means two parses.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(messages.size()));
}
BENCHMARK(BM_AnchorJsonParseOnly);

}  // namespace
