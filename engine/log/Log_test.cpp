/*
 * Checks the log through LogCapture: each test opens a capture, logs, then compares the recorded
 * entries. The enabled flag is shared by the whole process, so a test that changes it has to
 * restore it for the ones that follow. The console is not turned on here, so rendering to stderr
 * is not covered.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/base/Exceptions.h"

using namespace Engine;

namespace {

// A context whose life is a plain switch: clearing alive makes it look destroyed while its memory
// stays valid. Get() lets it be passed by reference as well as by pointer.
struct FakeObject : LogContext {
    bool alive = true;
    bool LogContextAlive() const noexcept override { return alive; }
    std::string LogContextName() const override { return "Box (FakeObject)"; }
    int32_t LogContextId() const noexcept override { return 42; }
    const FakeObject* Get() const { return this; }
};

}  // namespace

TEST(Log, CaptureRecordsEachSeverityWithItsText) {
    LogCapture capture;
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Assertion("assert");
    auto entries = capture.Entries();
    // ASSERT rather than EXPECT, because the indexing below would run past the end if entries were
    // missing.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[0].message, "hello");
    EXPECT_EQ(entries[1].type, LogType::Warning);
    EXPECT_EQ(entries[2].type, LogType::Error);
    EXPECT_EQ(entries[3].type, LogType::Assert);
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains(LogType::Warning, "care"));
    EXPECT_FALSE(capture.Contains(LogType::Error, "care"));
}

TEST(Log, ContextIsAttachedWhileAliveAndDroppedOnceDestroyed) {
    LogCapture capture;
    FakeObject obj;
    Log::Info("with", &obj);
    // The first entry was already written with its own copy of the name and id, so this affects
    // only later lines.
    obj.alive = false;
    Log::Info("without", obj);  // anything with Get() is accepted
    Log::Info("null", nullptr);
    auto e = capture.Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].hasContext);
    EXPECT_EQ(e[0].contextId, 42);
    EXPECT_EQ(e[0].contextName, "Box (FakeObject)");
    EXPECT_FALSE(e[1].hasContext) << "a destroyed context must not be attached";
    EXPECT_FALSE(e[2].hasContext);
}

TEST(Log, ExceptionsAreNamedByTheirKind) {
    LogCapture capture;
    Log::Exception(InvalidOperationException("bad state"));
    Log::Exception(std::runtime_error("plain"));
    // An int is not a std::exception, so this one reaches the catch (...) branch.
    Log::Exception(std::make_exception_ptr(42));
    auto e = capture.Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, LogType::Exception);
    EXPECT_EQ(e[0].message, "InvalidOperationException: bad state");
    EXPECT_EQ(e[0].exceptionType, "InvalidOperationException");
    EXPECT_EQ(e[1].message, "std::runtime_error: plain");
    EXPECT_EQ(e[2].exceptionType, "UnknownException");
}

TEST(Log, DisabledLoggerWritesNothingUntilEnabledAgain) {
    LogCapture capture;
    Logger& logger = Log::EngineLogger();
    EXPECT_TRUE(logger.LogEnabled());
    logger.SetLogEnabled(false);
    Log::Error("dropped");
    logger.Log("dropped too");
    // Without this, later lines here and in other tests of the same process would be dropped.
    logger.SetLogEnabled(true);
    logger.Log("kept");
    logger.LogWarning("kept warning");
    // Comparing the whole list also proves that neither dropped line was held back and written
    // later.
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"kept", "kept warning"}));
}

TEST(Log, NestedCapturesEachSeeLinesWrittenDuringTheirLife) {
    LogCapture outer;
    Log::Info("a");
    {
        // Attached after "a" and gone before "c", so it may hold only "b", while the outer one
        // holds all three.
        LogCapture inner;
        Log::Info("b");
        EXPECT_EQ(inner.Messages(), (std::vector<std::string>{"b"}));
    }
    Log::Info("c");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"a", "b", "c"}));
    outer.Clear();
    EXPECT_EQ(outer.Count(), 0);
}

TEST(Log, LinesFromManyThreadsAllArrive) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("x");
        });
    // Joined before counting, so all 4 * 500 = 2000 lines are in; a lost append would show as a
    // smaller count.
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.Count(), 2000);
}

TEST(Log, DebugDrawingAndBreakAreRecorded) {
    LogCapture capture;
    Log::DrawRay(Vector3(1, 2, 3), Vector3(1, 0, 0), Color::red, 2.0f);
    Log::Break();
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // A ray is stored by its end point: (1, 2, 3) + (1, 0, 0) = (2, 2, 3).
    EXPECT_TRUE(lines[0].end == Vector3(2, 2, 3));
    EXPECT_EQ(capture.Breaks(), 1);
}
