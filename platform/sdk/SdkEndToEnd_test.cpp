// The whole Android road: the fake device, the Java bridge's messages, the receiver component, the decoder and
// the facade's manager, frame by frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "engine/core/SceneObject.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/sdk/bridge/VelkitCallbackReceiver.h"

namespace {

using SdkTesting::Delivery;
using SdkTesting::RecordingManager;
using Testing::FakeQnSdk;
using Travok::Gameplay::VelkitCallbackReceiver;
using VelkitV4::Velkit;

// Runs messages from the fake device through the Java bridge, the receiver component and the
// decoder to a recording manager, and checks what arrives, in which frame and on which thread.
// Each test first creates the receiver object, then calls Init with that object's name, and then
// steps the player, since delivery happens in a frame. The init message of the fake's profile is
// therefore always the first callback, and tests either expect it at index 0 or clear it away.
class SdkEndToEnd : public SdkTesting::SdkTestBase {
protected:
    // Messages are addressed to a scene object by name, so the object is created under the same
    // constant that the tests pass to Init.
    void MakeReceiver() {
        receiverObject = Engine::SceneObject::Create(VelkitCallbackReceiver::kObjectName);
        receiverObject->AddComponent<VelkitCallbackReceiver>();
    }
    Engine::Ref<Engine::SceneObject> receiverObject;
    std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
};

TEST_F(SdkEndToEnd, TheProfilesInitArrivesNextFrameAndAHeldLoginOnceWhenReleased) {
    MakeReceiver();
    Velkit::getInstance().Init(VelkitCallbackReceiver::kObjectName, manager);
    EXPECT_TRUE(Velkit::getInstance().IsInitialized());
    EXPECT_EQ(fake->ReceiverName(), VelkitCallbackReceiver::kObjectName);
    EXPECT_TRUE(manager->callbacks.empty()) << "messages wait for the next frame";

    player.Step();
    ASSERT_EQ(manager->callbacks.size(), 1u);
    EXPECT_EQ(manager->callbacks[0], (Delivery{"platform", "init", FakeQnSdk::InitResult()}));
    EXPECT_TRUE(manager->callbacks[0].onMainThread);
    EXPECT_TRUE(receiverObject->IsDontDestroyOnLoad()) << "the receiver survives scene loads once it has run";

    FakeQnSdk::Rule held;
    held.messages = {FakeQnSdk::Message("platform", "login", FakeQnSdk::LoginResult())};
    held.timing = FakeQnSdk::Timing::Held;
    fake->SetRule("platform", "login", held);
    Velkit::getInstance().Invoke("platform", "login");
    // Two frames without a new callback show that the login is really held back, not merely one
    // frame late.
    player.Steps(2);
    EXPECT_EQ(manager->callbacks.size(), 1u);
    EXPECT_EQ(fake->Release("platform", "login"), 1);
    // One frame would be enough for delivery; the extra ones would expose a second copy of the
    // login.
    player.Steps(3);
    ASSERT_EQ(manager->callbacks.size(), 2u);
    EXPECT_EQ(manager->callbacks[1], (Delivery{"platform", "login", FakeQnSdk::LoginResult()}));
    EXPECT_TRUE(manager->exceptions.empty());
    EXPECT_EQ(log.Count(Engine::LogType::Error) + log.Count(Engine::LogType::Warning), 0);
}

TEST_F(SdkEndToEnd, AReplyFromTheFakesWorkerAfterARealDelayArrivesOnTheMainThread) {
    MakeReceiver();
    Velkit::getInstance().Init(VelkitCallbackReceiver::kObjectName, manager);
    fake->Reply("platform", "pay", {R"({"code":1})"}, FakeQnSdk::Timing::Delayed, std::chrono::milliseconds(20));
    Velkit::getInstance().Invoke("platform", "pay", VelkitV4::SdkParams{{"price", "0.99"}});
    // The worker must have sent its message before the step, because only a single frame follows.
    // That frame delivers the waiting init and the pay answer together, hence two callbacks.
    ASSERT_TRUE(fake->WaitForWorkers());
    player.Step();
    ASSERT_EQ(manager->callbacks.size(), 2u);
    EXPECT_EQ(manager->callbacks[1], (Delivery{"platform", "pay", R"({"code":1})"}));
    EXPECT_TRUE(manager->callbacks[1].onMainThread);
}

TEST_F(SdkEndToEnd, CallbacksPushedFromEightThreadsArriveOnceInEachThreadsOrderOnTheMainThread) {
    MakeReceiver();
    Velkit::getInstance().Init(VelkitCallbackReceiver::kObjectName, manager);
    player.Step();  // the init
    // Without this, the init would count towards the 2000 expected messages (8 threads times 250)
    // and has no "t" or "i" to read.
    manager->callbacks.clear();
    constexpr int kThreads = 8, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Each message names its thread and its position, which lets the receiving side check
            // order for each thread separately.
            for (int i = 0; i < kEach; ++i)
                fake->Push("push", "onMessage", nlohmann::json{{"t", t}, {"i", i}}.dump());
        });
    // Frames run while the threads push; the bound is real time, since frames may outrun the threads' start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (manager->callbacks.size() < kThreads * kEach && std::chrono::steady_clock::now() < deadline)
        player.Step();
    for (auto& th : threads)
        th.join();
    // The loop may stop as soon as the count is reached, so two more frames give any duplicate a
    // chance to appear.
    player.Steps(2);
    ASSERT_EQ(manager->callbacks.size(), static_cast<std::size_t>(kThreads * kEach)) << "none lost, none twice";
    // Holds the next position expected from each thread. Messages of different threads may
    // interleave freely, but thread 3's message 1 must not come before its message 0.
    std::vector<int> next(kThreads, 0);
    for (const Delivery& d : manager->callbacks) {
        ASSERT_TRUE(d.onMainThread);
        auto j = nlohmann::json::parse(d.result);
        const int t = j["t"], i = j["i"];
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
        ++next[t];
    }
}

TEST_F(SdkEndToEnd, AMessageAHandlerCausesArrivesInTheNextFrameNotNested) {
    MakeReceiver();
    Velkit::getInstance().Init(VelkitCallbackReceiver::kObjectName, manager);
    // Set while the handler runs. If Invoke delivered its answer directly, the handler would be
    // entered again with the flag still true.
    bool inside = false;
    manager->onCallBack = [&](const Delivery& d) {
        EXPECT_FALSE(inside) << "never nested";
        inside = true;
        // Only the init triggers the logout, so its answer does not set off another request and
        // the exchange ends at two callbacks.
        if (d.method == "init") Velkit::getInstance().Invoke("platform", "logout");
        inside = false;
    };
    player.Step();
    EXPECT_EQ(manager->callbacks.size(), 1u) << "the logout answer waits for the next frame";
    player.Step();
    ASSERT_EQ(manager->callbacks.size(), 2u);
    EXPECT_EQ(manager->callbacks[1].method, "logout");
}

}  // namespace
