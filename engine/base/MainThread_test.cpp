/*
 * Drives the queue through Post and Drain and checks posting order, deferral to the next Drain,
 * exception handling and posting from other threads. The queue is static and so shared by the
 * tests; each test therefore drains all it posted before it ends. That also keeps the captured
 * references valid, since the items refer to locals of the test body.
 */
#include "engine/base/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Engine::MainThread;

TEST(MainThread, RunsPostedWorkInOrderAndDefersWorkPostedWhileDraining) {
    std::vector<int> seen;
    MainThread::Post([&] { seen.push_back(1); });
    MainThread::Post([&] {
        seen.push_back(2);
        MainThread::Post([&] { seen.push_back(3); });  // must wait for the next frame
    });
    // The count covers the two items posted beforehand; the third, posted by the second, is run
    // and counted by the next Drain.
    EXPECT_EQ(MainThread::Drain(), 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainThread::Drain(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(MainThread, AnExceptionInOneItemDoesNotStopTheOthers) {
    int after = 0;
    std::string caught;
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([&] { ++after; });
    MainThread::Drain([&](const std::exception& e) { caught = e.what(); });
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(after, 1);
}

TEST(MainThread, AnExceptionOfAnyKindIsHandedOnAndTheRestOfTheBatchRuns) {
    struct NotStandard {};
    std::vector<std::string> seen;
    MainThread::Post([] { throw 7; });
    MainThread::Post([&] { seen.push_back("after int"); });
    MainThread::Post([] { throw NotStandard{}; });
    MainThread::Post([&] { seen.push_back("after struct"); });
    MainThread::Post([] { throw std::logic_error("standard"); });
    MainThread::Post([&] { seen.push_back("last"); });
    std::vector<std::string> caught;
    // Items that throw are counted too: three throwing and three appending make 6.
    EXPECT_EQ(MainThread::Drain([&](const std::exception& e) { caught.emplace_back(e.what()); }), 6);
    EXPECT_EQ(seen, (std::vector<std::string>{"after int", "after struct", "last"}));
    EXPECT_EQ(caught, (std::vector<std::string>{"An exception of an unknown kind was raised.",
                                                "An exception of an unknown kind was raised.", "standard"}));

    // Without a handler, and with a handler that throws itself, the batch still runs to its end.
    MainThread::Post([] { throw 7; });
    MainThread::Post([&] { seen.push_back("unhandled"); });
    EXPECT_EQ(MainThread::Drain(), 2);
    MainThread::Post([] { throw 7; });
    MainThread::Post([&] { seen.push_back("handler threw"); });
    // The handler's own exception must not leave Drain either, so the item after it still runs.
    EXPECT_EQ(MainThread::Drain([](const std::exception&) { throw 8; }), 2);
    EXPECT_EQ(seen.back(), "handler threw");
    EXPECT_EQ(MainThread::Pending(), 0);
}

TEST(MainThread, PostsFromManyThreadsAllArrive) {
    // Binding first makes IsMainThread compare against this test's thread, whichever thread an
    // earlier caller bound.
    MainThread::BindToCurrentThread();
    std::atomic<int> wrongThread{0};
    // A plain int is enough, because the items that change it run inside Drain on one thread.
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                MainThread::Post([&] {
                    if (!MainThread::IsMainThread()) ++wrongThread;
                    ++count;
                });
        });
    }
    // Joining before Drain puts all 8 * 1000 posts ahead of the call, so a single Drain must run
    // them all.
    for (auto& th : threads) th.join();
    MainThread::Drain();
    EXPECT_EQ(count, 8000);
    EXPECT_EQ(wrongThread.load(), 0);
}
