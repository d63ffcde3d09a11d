// The SDK callback road: decoding on the main thread against a bare JSON parse, and callbacks sent from eight
// threads through the Java bridge, the receiver and the decoder while frames run, against bare main-thread posts.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/java/JavaBridge.h"
#include "platform/sdk/bridge/AndroidCallVelkit.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/sdk/bridge/VelkitCallbackReceiver.h"
#include "testing/TestPlayer.h"
#include "testing/sdk/FakeQnSdk.h"

namespace {

using Testing::FakeQnSdk;

// Measures SDK callback handling in two pairs, each setting the real road beside an anchor that
// does less work. The first pair hands four fixed messages to the decoder, or only to the JSON
// parser, on one thread. The second has eight threads send one payment text while the benchmark
// thread steps frames until a running count reaches the expected total. CountingManager is the end
// of the road: its counters reveal refused, lost or repeated callbacks.
class CountingManager : public VelkitV4::ICallBackManager {
public:
    void OnCallBack(const std::string&, const std::string&, const std::string& result) override {
        ++callbacks;
        bytes += result.size();
    }
    void OnException(int32_t, const std::string&) override { ++exceptions; }
    std::atomic<int64_t> callbacks{0}, exceptions{0};
    int64_t bytes = 0;
};

// Realistic messages, 200 B to 2 KB: init, a login with its ticket, a payment, a push with a longer payload.
std::vector<std::string> Messages() {
    // The id is above the 32-bit range, so this message also makes the parser read a 64-bit
    // integer.
    nlohmann::json push = {{"code", 1},
                           {"msg", ""},
                           {"data", {{"title", "Festival"}, {"body", std::string(1500, 'p')}, {"id", 912345678901LL}}}};
    nlohmann::json pay = {
        {"code", 1},
        {"msg", "ok"},
        {"data",
         {{"orderId", "A-20240101-000123"}, {"productId", 12}, {"price", "0.99"}, {"extra", std::string(120, 'e')}}}};
    // The init text is short by nature; its payload is padded to the low end of the range.
    nlohmann::json ids = {{"opid", "1001"}, {"opgameid", "2001"}, {"pad", std::string(120, 'i')}};
    // Here data is a string holding the dumped ids, not a nested object, so its quotes are escaped
    // when init is dumped in turn.
    nlohmann::json init = {{"code", 1}, {"data", ids.dump()}};
    // The order matters: the threaded benchmarks take index 2 as their payment text.
    std::vector<std::string> out = {
        FakeQnSdk::Message("platform", "init", init.dump()),
        FakeQnSdk::Message("platform", "login", FakeQnSdk::LoginResult()),
        FakeQnSdk::Message("platform", "pay", pay.dump()),
        FakeQnSdk::Message("push", "onMessage", push.dump()),
    };
    return out;
}

// Calls the decoder directly and steps no frame inside the loop, so no frame work falls into the
// measured time.
void BM_DecodeCallbacks(benchmark::State& state) {
    Testing::TestPlayer player;
    auto manager = std::make_shared<CountingManager>();
    VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", manager);
    auto& decoder = VelkitV4::Classes::AndroidCallVelkit::GetInstance();
    const auto messages = Messages();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& m : messages) {
            decoder.CallBack(m);
            bytes += static_cast<int64_t>(m.size());
        }
    }
    if (manager->exceptions != 0) state.SkipWithError("a message was refused");
    // Items are messages, not passes: with four messages, 1,000 iterations count as 4,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(messages.size()));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeCallbacks);

// Anchor: the bare parse of the same texts.
void BM_ParseOnlyAnchor(benchmark::State& state) {
    const auto messages = Messages();
    for (auto _ : state) {
        for (const std::string& m : messages) {
            auto j = nlohmann::json::parse(m);
            benchmark::DoNotOptimize(j);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(messages.size()));
}
BENCHMARK(BM_ParseOnlyAnchor);

constexpr int kThreads = 8;
// Eight threads at 50,000 each make 400,000 messages per iteration.
constexpr int kPerThread = 50000;

// Frames run on this thread until every message has arrived; false when it took over a minute.
bool DriveUntil(Testing::TestPlayer& player, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        // The time limit is checked only between frames, so one long frame can overrun it. If done
        // already holds on entry, no frame runs at all.
        if (std::chrono::steady_clock::now() > deadline) return false;
        player.Step();
    }
    return true;
}

void BM_CallbacksFromEightThreads(benchmark::State& state) {
    Testing::TestPlayer player(Testing::TestPlayerOptions{Engine::RuntimePlatform::Android});
    FakeQnSdk::Install(false);
    // The object carries the same name that the senders pass to SendMessage and that Init
    // receives; the three must agree.
    auto object = Engine::SceneObject::Create(Travok::Gameplay::VelkitCallbackReceiver::kObjectName);
    object->AddComponent<Travok::Gameplay::VelkitCallbackReceiver>();
    auto manager = std::make_shared<CountingManager>();
    VelkitV4::Velkit::getInstance().Init(Travok::Gameplay::VelkitCallbackReceiver::kObjectName, manager);
    // One string is shared by reference among all senders, so it must outlive them and stay
    // unchanged while they run.
    const std::string text = Messages()[2];
    int64_t expected = 0;
    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i)
                    Engine::JavaBridge::SendMessage(Travok::Gameplay::VelkitCallbackReceiver::kObjectName, "CallBack",
                                                    text);
            });
        // The manager's count is not reset between iterations, so the target grows with it:
        // 400,000, then 800,000, then 1,200,000.
        expected += int64_t{kThreads} * kPerThread;
        // The test is "at least", so surplus callbacks end the wait too; the exact comparison
        // below then rejects them.
        const bool all = DriveUntil(player, [&] { return manager->callbacks.load() >= expected; });
        // Joining comes before the check that may break out, because destroying a std::thread that
        // is still joinable terminates the process.
        for (auto& s : senders)
            s.join();
        if (!all || manager->callbacks.load() != expected) {
            state.SkipWithError("callbacks were lost");
            break;
        }
    }
    // Two more frames give late duplicates a chance to arrive before the final comparison.
    player.Steps(2);
    if (manager->callbacks.load() != expected) state.SkipWithError("callbacks were delivered twice");
    state.SetItemsProcessed(expected);
    state.counters["lost"] = static_cast<double>(expected - manager->callbacks.load());
}
// Wall time is reported because much of the work happens on the sender threads, which the main
// thread's CPU time would leave out.
BENCHMARK(BM_CallbacksFromEightThreads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Anchor: a closure of the same size posted to the main thread from eight threads, drained by frames.
void BM_PostFromEightThreadsAnchor(benchmark::State& state) {
    Testing::TestPlayer player;
    std::atomic<int64_t> ran{0};
    const std::string text = Messages()[2];
    int64_t expected = 0;
    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) {
                    // The copy is made on the sender thread and then moved into the closure, so
                    // each post owns its text.
                    std::string copy = text;
                    // The text is not empty, so each closure adds exactly 1 and ran counts the
                    // closures that were run.
                    Engine::MainThread::Post([&ran, copy = std::move(copy)] { ran += copy.empty() ? 0 : 1; });
                }
            });
        expected += int64_t{kThreads} * kPerThread;
        const bool all = DriveUntil(player, [&] { return ran.load() >= expected; });
        for (auto& s : senders)
            s.join();
        if (!all) {
            state.SkipWithError("posts were lost");
            break;
        }
    }
    state.SetItemsProcessed(expected);
}
BENCHMARK(BM_PostFromEightThreadsAnchor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
