#include "resource/framework/core/EventPool.h"

#include <gtest/gtest.h>

#include <thread>

#include "resource/framework/core/EventManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Framework::EventTest {

namespace {

using TestSupport::MessageOf;

struct PingArgs final : Event::GameEventArgs {
    static constexpr int32_t EventId = 7;
    int32_t Id() const override { return EventId; }
    int value = 0;
    static std::shared_ptr<PingArgs> Create(int value) {
        auto e = ReferencePool::Acquire<PingArgs>();
        e->value = value;
        return e;
    }
    void Clear() override { value = 0; }
};

using Handler = EventPool<Event::GameEventArgs>::Handler;
using Pool = EventPool<Event::GameEventArgs>;

int Value(Event::GameEventArgs& e) { return static_cast<PingArgs&>(e).value; }

class EventPoolTest : public ::testing::Test {
protected:
    void TearDown() override { ReferencePool::ClearAll(); }
    std::vector<std::string> journal;
    Handler Recorder(const std::string& name) {
        return Handler([this, name](const ResFrameworkObject&, Event::GameEventArgs& e) {
            journal.push_back(name + ":" + std::to_string(Value(e)));
        });
    }
};

}  // namespace

TEST_F(EventPoolTest, SubscriptionRules) {
    Pool pool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler);
    const Handler a = Recorder("a");
    const Handler b = Recorder("b");
    pool.Subscribe(PingArgs::EventId, a);
    pool.Subscribe(PingArgs::EventId, b);
    EXPECT_EQ(pool.Count(PingArgs::EventId), 2);
    EXPECT_EQ(MessageOf([&] { pool.Subscribe(PingArgs::EventId, a); }), "Event '7' not allow duplicate handler.");
    EXPECT_EQ(MessageOf([&] { pool.Subscribe(1, Handler()); }), "Event handler is invalid.");
    EXPECT_EQ(MessageOf([&] { pool.Unsubscribe(3, a); }), "Event '3' not exists specified handler.");
    EXPECT_TRUE(pool.Check(PingArgs::EventId, b));

    Pool single(EventPoolMode::Default);
    single.Subscribe(1, a);
    EXPECT_EQ(MessageOf([&] { single.Subscribe(1, b); }), "Event '1' not allow multi handler.");
    EXPECT_EQ(MessageOf([&] { single.FireNow(nullptr, PingArgs::Create(1)); }), "Event '7' not allow no handler.");

    Pool duplicates(EventPoolMode::AllowMultiHandler | EventPoolMode::AllowDuplicateHandler);
    duplicates.Subscribe(1, a);
    EXPECT_NO_THROW(duplicates.Subscribe(1, a));
    EXPECT_EQ(duplicates.Count(1), 2);
}

TEST_F(EventPoolTest, QueuedEventsRunInOrderAndRecordsGoBack) {
    Pool pool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler);
    pool.Subscribe(PingArgs::EventId, Recorder("a"));
    pool.Subscribe(PingArgs::EventId, Recorder("b"));
    pool.Fire(nullptr, PingArgs::Create(1));
    pool.Fire(nullptr, PingArgs::Create(2));
    EXPECT_EQ(pool.EventCount(), 2);
    EXPECT_TRUE(journal.empty()) << "fired events wait for the update";
    pool.Update(0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2"}));
    EXPECT_EQ(pool.EventCount(), 0);
    for (const auto& info : ReferencePool::GetAllReferencePoolInfos())
        EXPECT_EQ(info.UsingReferenceCount(), 0) << "records and wrappers are back in the pool";
    EXPECT_EQ(MessageOf([&] { pool.Fire(nullptr, nullptr); }), "Event is invalid.");
}

TEST_F(EventPoolTest, HandlerFiringAnotherEventNeitherDeadlocksNorWaits) {
    Pool pool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler);
    pool.Subscribe(PingArgs::EventId, Handler([&](const ResFrameworkObject&, Event::GameEventArgs& e) {
                       const int v = Value(e);
                       journal.push_back(std::to_string(v));
                       if (v < 3) {
                           // From another thread too: the queue is not held while a handler runs.
                           std::thread other([&pool, v] { pool.Fire(nullptr, PingArgs::Create(v + 1)); });
                           other.join();
                       }
                   }));
    pool.Fire(nullptr, PingArgs::Create(1));
    pool.Update(0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"1", "2", "3"})) << "events fired during an update run in it";
}

TEST_F(EventPoolTest, UnsubscribingTheNextHandlerSkipsIt) {
    Pool pool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler);
    const Handler b = Recorder("b");
    const Handler c = Recorder("c");
    const Handler a([&](const ResFrameworkObject&, Event::GameEventArgs& e) {
        journal.push_back("a:" + std::to_string(Value(e)));
        pool.Unsubscribe(PingArgs::EventId, b);
    });
    pool.Subscribe(PingArgs::EventId, a);
    pool.Subscribe(PingArgs::EventId, b);
    pool.Subscribe(PingArgs::EventId, c);
    pool.FireNow(nullptr, PingArgs::Create(5));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5", "c:5"}));

    // A handler removing itself, the last of its id, ends the walk cleanly.
    Pool solo(EventPoolMode::AllowNoHandler);
    Handler self;
    self = Handler([&](const ResFrameworkObject&, Event::GameEventArgs&) {
        journal.push_back("self");
        solo.Unsubscribe(PingArgs::EventId, self);
    });
    solo.Subscribe(PingArgs::EventId, self);
    solo.FireNow(nullptr, PingArgs::Create(0));
    EXPECT_EQ(solo.EventHandlerCount(), 0);
    EXPECT_EQ(journal.back(), "self");
}

TEST_F(EventPoolTest, UnsubscribingAHandlerFromAnotherIdKeepsItInThisWalk) {
    Pool pool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler);
    const Handler shared = Recorder("shared");
    const Handler first([&](const ResFrameworkObject&, Event::GameEventArgs& e) {
        journal.push_back("first:" + std::to_string(Value(e)));
        pool.Unsubscribe(2, shared);  // the same handler, under another id
    });
    pool.Subscribe(PingArgs::EventId, first);
    pool.Subscribe(PingArgs::EventId, shared);
    pool.Subscribe(2, shared);
    pool.FireNow(nullptr, PingArgs::Create(1));
    EXPECT_EQ(journal, (std::vector<std::string>{"first:1", "shared:1"}))
        << "the handler is still subscribed to this event's id";
    EXPECT_FALSE(pool.Check(2, shared));
    EXPECT_TRUE(pool.Check(PingArgs::EventId, shared));

    // A handler removing the last one of its id ends the walk.
    journal.clear();
    const Handler last = Recorder("last");
    const Handler cutter([&](const ResFrameworkObject&, Event::GameEventArgs&) {
        journal.push_back("cutter");
        pool.Unsubscribe(PingArgs::EventId, last);
    });
    pool.Unsubscribe(PingArgs::EventId, first);
    pool.Unsubscribe(PingArgs::EventId, shared);
    pool.Subscribe(PingArgs::EventId, cutter);
    pool.Subscribe(PingArgs::EventId, last);
    pool.FireNow(nullptr, PingArgs::Create(2));
    EXPECT_EQ(journal, std::vector<std::string>{"cutter"});
    EXPECT_EQ(pool.Count(PingArgs::EventId), 1);
}

TEST_F(EventPoolTest, DefaultHandlerAndShutdown) {
    Pool pool(EventPoolMode::Default);
    pool.SetDefaultHandler(Recorder("default"));
    pool.FireNow(nullptr, PingArgs::Create(4));
    EXPECT_EQ(journal, std::vector<std::string>{"default:4"});
    pool.Subscribe(1, Recorder("x"));
    pool.Fire(nullptr, PingArgs::Create(1));
    pool.Shutdown();
    EXPECT_EQ(pool.EventCount(), 0);
    EXPECT_EQ(pool.EventHandlerCount(), 0);
    EXPECT_EQ(MessageOf([&] { pool.FireNow(nullptr, PingArgs::Create(1)); }), "Event '7' not allow no handler.");
}

TEST_F(EventPoolTest, EventModuleForwardsToItsPool) {
    auto events = ResFrameworkEntry::GetModule<Event::IEventManager>();
    EXPECT_EQ(std::dynamic_pointer_cast<ResFrameworkModule>(events)->Priority(), 100) << "updated before all others";
    events->Subscribe(PingArgs::EventId, Recorder("m"));
    events->Fire(nullptr, PingArgs::Create(9));
    ResFrameworkEntry::Update(0, 0);
    EXPECT_EQ(journal, std::vector<std::string>{"m:9"});
    ResFrameworkEntry::Shutdown();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::EventTest
