// The frame-rate sampler on the test player's exact frame times, its manager, and the tracing singleton's doors.
#include "platform/tracing/PerformanceHitPoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "platform/tracing/PerformanceHitPointManager.h"
#include "platform/tracing/TracingTestSupport.h"

namespace {

using Travok::HitPoint::PerformanceHitPoint;
using Travok::HitPoint::PerformanceHitPointManager;
using Travok::Modules::Update::DependencyInjection;
using TracingTesting::Entries;
using TracingTesting::Keys;
using TracingTesting::ValueOf;

// Gives each test a fresh manager with collection switched on, so ids start at 0 in every test.
class Sampler : public TracingTesting::ReportTest {
protected:
    Sampler() {
        managerObject = Engine::SceneObject::Create("PerfManager");
        manager = managerObject->AddComponent<PerformanceHitPointManager>();
        // While collection is off, a start returns -1 and makes no sampler.
        Tracing()->SwitchCollectionClientPerformanceActive(true);
    }
    // Finds a sampler through the scene object name the manager builds from the id, such as
    // "PerformanceHitPoint_0". An empty Ref means that object is gone, which the tests use to
    // check destruction.
    Engine::Ref<PerformanceHitPoint> SamplerOf(int id) {
        Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find("PerformanceHitPoint_" + std::to_string(id));
        return o ? o->GetComponent<PerformanceHitPoint>() : Engine::Ref<PerformanceHitPoint>();
    }
    Engine::Ref<Engine::SceneObject> managerObject;
    Engine::Ref<PerformanceHitPointManager> manager;
};

// Follows one sampler from start to sent record: 100 frames of 0.02 s make 2 s of test time, and
// 100 / 2 gives the 50 frames per second expected below.
TEST_F(Sampler, OneHundredFramesOfTwentyMilliseconds) {
    DependencyInjection::InjectGetCurrentQuality([] { return std::optional<std::string>("high"); });
    const int id = Tracing()->StartCollectClientPerformance(false, 0.0f, "City", "arg", "3.5");
    EXPECT_EQ(id, 0);
    player.Steps(100, 0.02);
    // Taken before the stop, because the Ref lets the test read the sampler's figures after its
    // report has gone out.
    Engine::Ref<PerformanceHitPoint> s = SamplerOf(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Frames(), 100);
    EXPECT_NEAR(Tracing()->GetAverageFps(), 50.0f, 1e-3f);  // single-precision sums, as sent
    EXPECT_FLOAT_EQ(Tracing()->GetOverFrame18Percent(), 1.0f);
    Tracing()->StopCollectClientPerformance(id);
    EXPECT_FLOAT_EQ(s->AverageFps(), 0.0f);  // reset after sending
    // The shares and the test time still hold the run's results after sending, unlike the average.
    EXPECT_FLOAT_EQ(s->OverFrame18Percent(), 1.0f);
    EXPECT_FLOAT_EQ(s->OverFrame25Percent(), 1.0f);
    EXPECT_NEAR(s->TestTime(), 2.0f, 1e-4f);
    ASSERT_TRUE(WaitForRequests(1));
    const Entries e = Only("clientRoleExtra");
    EXPECT_EQ(ValueOf(e, "log_type"), "客户端APM性能打点");
    EXPECT_EQ(ValueOf(e, "extra_10"), "0");  // the disk size: the envelope adds no time text for a performance record
    EXPECT_NEAR(std::stof(ValueOf(e, "extra_12")), 50.0f, 1e-3f);
    EXPECT_EQ(ValueOf(e, "extra_13"), "0");
    EXPECT_EQ(ValueOf(e, "extra_14"), "1");  // the first frame against a rate of 0
    EXPECT_EQ(ValueOf(e, "extra_15"), "1");
    EXPECT_EQ(ValueOf(e, "extra_16"), "1");
    EXPECT_NEAR(std::stof(ValueOf(e, "extra_11")), 2.0f, 1e-4f);
    EXPECT_EQ(ValueOf(e, "extra_20"), "City");
    EXPECT_EQ(ValueOf(e, "extra_21"), "arg");
    EXPECT_EQ(ValueOf(e, "extra_22"), "3.5");
    EXPECT_EQ(ValueOf(e, "extra_26"), "high");
    EXPECT_EQ(ValueOf(e, "extra_6"), "1334*750");
    // One more step lets the destruction take effect before the object is looked up by name.
    player.Step();
    EXPECT_FALSE(SamplerOf(0));  // its scene object is gone
    EXPECT_EQ(Tracing()->GetAverageFps(), 0.0f);
}

// Pins both limits from each side. A frame of 0.1 s counts as blocking and 0.099 s does not; a
// change of 8 frames per second (60 to 52) is a shake and one of 7 (60 to 53) is not. The first
// frame is compared with a rate of 0, so in the 60 to 52 row it adds the first of the two shakes.
TEST_F(Sampler, BlockingFramesAndShakes) {
    const struct {
        std::vector<double> frames;
        int64_t blocking, shakes;
    } rows[] = {
        {{0.1}, 1, 1},
        {{0.099}, 0, 1},
        {{1.0 / 60, 1.0 / 52}, 0, 2},
        {{1.0 / 60, 1.0 / 53}, 0, 1},
        {{0.2, 0.2, 0.2}, 3, 0},  // 5 per second never reaches the shake change
    };
    for (const auto& row : rows) {
        const int id = Tracing()->StartCollectClientPerformance(false, 1.0f, "", "", "");
        player.Step(0.0);  // the sampler starts
        Engine::Ref<PerformanceHitPoint> s = SamplerOf(id);
        ASSERT_TRUE(s);
        // Drops whatever the starting step recorded, so the counts come from the row's frames
        // alone.
        s->ResetData();
        // Frames are fed straight to the sampler, which keeps the player's own timing out of the
        // limits being tested.
        for (double dt : row.frames) s->Sample(static_cast<float>(dt));
        EXPECT_EQ(s->BlockingFrames(), row.blocking) << row.frames.size() << " " << row.frames[0];
        EXPECT_EQ(s->Shakes(), row.shakes) << row.frames.size() << " " << row.frames.back();
        Tracing()->StopCollectClientPerformance(id);
    }
}

// Switching off has to stop every registered sampler and empty the map, with one record for each
// of the three.
TEST_F(Sampler, IdsRiseAndSwitchingOffSendsOneRecordEach) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tracing()->StartCollectClientPerformance(false, 0, "s", "", ""), i);
    player.Steps(3, 0.05);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SamplerOf(i)) << i;
    EXPECT_EQ(manager->RegisteredCount(), 3u);
    Tracing()->SwitchCollectionClientPerformanceActive(false);
    EXPECT_EQ(manager->RegisteredCount(), 0u);
    EXPECT_EQ(Tracing()->StartCollectClientPerformance(false, 0, "s", "", ""), -1);
    Tracing()->StopCollectClientPerformance(0);  // off: nothing
    ASSERT_TRUE(WaitForRequests(3));
    // Waiting only proves that three requests came; settling first gives a surplus one time to
    // show up before the exact count.
    Settle();
    EXPECT_EQ(Bodies("clientRoleExtra").size(), 3u);
    player.Step();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SamplerOf(i)) << i;
}

// No player step runs between start and stop, so there are no frames to average, and the fields
// carry the text NaN rather than 0.
TEST_F(Sampler, StoppedBeforeAnyFrameItSendsNotANumber) {
    const int id = Tracing()->StartCollectClientPerformance(false, 0, "s", "", "");
    Tracing()->StopCollectClientPerformance(id);
    Tracing()->StopCollectClientPerformance(id);  // no longer registered
    ASSERT_TRUE(WaitForRequests(1));
    Settle();
    const Entries e = Only("clientRoleExtra");
    EXPECT_EQ(ValueOf(e, "extra_12"), "NaN");
    EXPECT_EQ(ValueOf(e, "extra_15"), "NaN");
}

// Such a sampler gets an id but no map entry, so a stop by that id sends nothing. Its record goes
// out when CalResult runs, and its scene object is gone after the next step.
TEST_F(Sampler, ASelfDestroyingSamplerIsNotRegistered) {
    const int id = Tracing()->StartCollectClientPerformance(true, 0, "s", "", "");
    EXPECT_EQ(manager->RegisteredCount(), 0u);
    player.Steps(2, 0.05);
    Engine::Ref<PerformanceHitPoint> s = SamplerOf(id);
    ASSERT_TRUE(s);
    Tracing()->StopCollectClientPerformance(id);  // unknown to the manager
    Settle(3);
    EXPECT_EQ(server.RequestCount(), 0);
    s->CalResult();
    ASSERT_TRUE(WaitForRequests(1));
    player.Step();
    EXPECT_FALSE(SamplerOf(id));
}

// The getter's exception must not cost the whole record: it is still sent, with an empty quality
// field and a warning in the log.
TEST_F(Sampler, AFailingQualityGetterCostsOnlyItsField) {
    DependencyInjection::InjectGetCurrentQuality([]() -> std::optional<std::string> {
        throw Engine::InvalidOperationException("no quality");
    });
    const int id = Tracing()->StartCollectClientPerformance(false, 0, "s", "", "");
    player.Steps(2, 0.05);
    Tracing()->StopCollectClientPerformance(id);
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(ValueOf(Only("clientRoleExtra"), "extra_26"), "");
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "quality getter failed"));
}

// Adds no manager object, so Instance has nothing to return and the tracing calls that need a
// manager raise.
class NoManager : public TracingTesting::ReportTest {};

TEST_F(NoManager, StartingStoppingAndAskingRaise) {
    // Collection must be on first, since a start or stop while it is off returns quietly and would
    // never get as far as the missing manager.
    Tracing()->SwitchCollectionClientPerformanceActive(true);
    EXPECT_THROW(Tracing()->StartCollectClientPerformance(false, 0, "s", "", ""), Engine::InvalidOperationException);
    EXPECT_THROW(Tracing()->StopCollectClientPerformance(0), Engine::InvalidOperationException);
    EXPECT_THROW(Tracing()->GetAverageFps(), Engine::InvalidOperationException);
    EXPECT_THROW(Tracing()->GetOverFrame18Percent(), Engine::InvalidOperationException);
    Tracing()->SwitchCollectionClientPerformanceActive(false);  // nothing to stop
}

}  // namespace
