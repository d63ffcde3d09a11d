/*
 * Checks how messages sent from the Java side reach the methods of scene components. Each test
 * queues messages with SendMessage, runs one frame with player.Step(), then reads what the
 * components recorded, because delivery happens inside that frame and not in the call. The fixture
 * supplies the player, its log and an object holding a Receiver; some tests add a Listener to
 * watch a second component on the same object. Methods are found by the names registered below the
 * classes, so a member function alone is not enough to be reached.
 */
#include "engine/java/JavaBridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "testing/TestPlayer.h"

namespace JavaMessagesTest {

// A receiver of Java messages, as the SDK's callback receiver is.
class Receiver : public Engine::Component {
public:
    void CallBack(std::string message) {
        // Once false it stays false, so one check at the end covers every delivery.
        onMainThread = onMainThread && Engine::MainThread::IsMainThread();
        got.push_back(std::move(message));
    }
    void Ping() { ++pings; }
    void Fail(std::string) { throw std::runtime_error("receiver failed"); }
    void FailOddly(std::string) { throw 7; }  // not a std::exception
    // Would leave a marked entry in got if it were ever reached, which the exact comparison of got
    // would reveal.
    void NotRegistered(std::string message) { got.push_back("unregistered:" + message); }

    std::vector<std::string> got;
    int pings = 0;
    bool onMainThread = true;
};

// A second component on the same object with the same method: both get the message.
class Listener : public Engine::Component {
public:
    void CallBack(std::string message) { got.push_back(std::move(message)); }
    // Shares its name with the Receiver method that throws, so one message fails in one component
    // and must still be recorded in the other.
    void FailOddly(std::string message) { got.push_back("also " + message); }
    std::vector<std::string> got;
};

}  // namespace JavaMessagesTest

ENGINE_REGISTER_TYPE(JavaMessagesTest::Receiver, "Tests.Receiver", "Tests")
    .Method("CallBack", &JavaMessagesTest::Receiver::CallBack)
    .Method("Ping", &JavaMessagesTest::Receiver::Ping)
    .Method("Fail", &JavaMessagesTest::Receiver::Fail)
    .Method("FailOddly", &JavaMessagesTest::Receiver::FailOddly);
ENGINE_REGISTER_TYPE(JavaMessagesTest::Listener, "Tests.Listener", "Tests")
    .Method("CallBack", &JavaMessagesTest::Listener::CallBack)
    .Method("FailOddly", &JavaMessagesTest::Listener::FailOddly);

using Engine::JavaBridge;
using JavaMessagesTest::Listener;
using JavaMessagesTest::Receiver;

namespace {

// The player is declared before the log reference, which is initialised from it, and before the
// handles, which are therefore destroyed first.
class JavaMessagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        object = Engine::SceneObject::Create("VelkitCallbackReceiver");
        receiver = object->AddComponent<Receiver>();
    }
    // Runs before the members are destroyed, so the player still exists while the object is torn
    // down.
    void TearDown() override { Engine::Object::DestroyImmediate(object); }
    Testing::TestPlayer player;
    Engine::LogCapture& log = player.Log();
    Engine::Ref<Engine::SceneObject> object;
    Engine::Ref<Receiver> receiver;
};

}  // namespace

TEST_F(JavaMessagesFixture, MessagesFromEightThreadsArriveCompleteAndInEachThreadsOrder) {
    constexpr int kThreads = 8, kPerThread = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                JavaBridge::SendMessage("VelkitCallbackReceiver", "CallBack", std::to_string(t) + ":" + std::to_string(i));
        });
    }
    // After the joins all 1600 sends have returned, so an empty got proves that delivery is
    // deferred and not that the senders were slow.
    for (auto& s : senders) s.join();
    EXPECT_TRUE(receiver->got.empty()) << "delivery waits for the main thread";
    player.Step();  // one frame delivers everything queued before it
    ASSERT_EQ(receiver->got.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_TRUE(receiver->onMainThread);
    // next[t] is the number expected next from thread t. For "3:17" t is 3 and i is 17, which
    // passes only if messages 0 to 16 of thread 3 came earlier. Threads may interleave freely;
    // only the order within each one is checked.
    std::vector<int> next(kThreads, 0);
    for (const std::string& m : receiver->got) {
        int t = std::stoi(m.substr(0, m.find(':')));
        int i = std::stoi(m.substr(m.find(':') + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t << " messages out of order";
        ++next[t];
    }
}

TEST_F(JavaMessagesFixture, EveryComponentWithTheMethodGetsItAndParameterlessMethodsToo) {
    auto listener = object->AddComponent<Listener>();
    JavaBridge::SendMessage("VelkitCallbackReceiver", "CallBack", "{\"modulename\":\"platform\"}");
    // Ping takes no parameter, so the text is discarded and only the call is counted. Listener has
    // no Ping and is simply passed over.
    JavaBridge::SendMessage("VelkitCallbackReceiver", "Ping", "ignored");
    player.Step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"{\"modulename\":\"platform\"}"}));
    EXPECT_EQ(listener->got, receiver->got);
    EXPECT_EQ(receiver->pings, 1);
}

TEST_F(JavaMessagesFixture, AReceiverThrowingAnythingLosesNothingElseOfTheFrame) {
    auto listener = object->AddComponent<Listener>();
    JavaBridge::SendMessage("VelkitCallbackReceiver", "FailOddly", "x");
    JavaBridge::SendMessage("VelkitCallbackReceiver", "CallBack", "after");
    // Set by an item queued behind both messages, so it shows that the throw did not cut the batch
    // short.
    bool postedRan = false;
    Engine::MainThread::Post([&] { postedRan = true; });  // a web or lookup completion in the same batch
    player.Step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"after"}));
    EXPECT_EQ(listener->got, (std::vector<std::string>{"also x", "after"})) << "the next receiver still gets it";
    EXPECT_TRUE(postedRan);
    // Both components were called for FailOddly, but only the Receiver's version throws, hence one
    // entry.
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "UnknownException"));

    // A posted item of any other kind that throws is logged the same way by the frame.
    Engine::MainThread::Post([] { throw 8; });
    // Flips the flag back from true, so reading false proves that this item ran after the one that
    // threw.
    Engine::MainThread::Post([&] { postedRan = false; });
    player.Step();
    EXPECT_FALSE(postedRan);
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 2);
}

TEST_F(JavaMessagesFixture, UnknownObjectsAndMethodsAreLoggedAndDropped) {
    JavaBridge::SendMessage("Nobody", "CallBack", "lost");
    JavaBridge::SendMessage("VelkitCallbackReceiver", "NotRegistered", "lost");  // not registered: unreachable
    JavaBridge::SendMessage("VelkitCallbackReceiver", "Fail", "x");
    JavaBridge::SendMessage("VelkitCallbackReceiver", "CallBack", "after");
    player.Step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"after"})) << "a failing receiver must not stop later messages";
    // One warning is for the missing object and one for the missing method. Fail adds none: a
    // method that throws still counts as having received the message.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 2);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "'Nobody'"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "'NotRegistered'"));
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "receiver failed"));

    // An inactive object does not receive messages, as lookups by name skip inactive objects.
    object->SetActive(false);
    JavaBridge::SendMessage("VelkitCallbackReceiver", "CallBack", "while inactive");
    player.Step();
    // The single entry is "after" from the earlier step; the log counts are not checked again
    // here.
    EXPECT_EQ(receiver->got.size(), 1u);
}
