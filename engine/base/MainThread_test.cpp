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

TEST(MainThread, PostsFromManyThreadsAllArrive) {
    MainThread::BindToCurrentThread();
    std::atomic<int> wrongThread{0};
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
    for (auto& th : threads) th.join();
    MainThread::Drain();
    EXPECT_EQ(count, 8000);
    EXPECT_EQ(wrongThread.load(), 0);
}
