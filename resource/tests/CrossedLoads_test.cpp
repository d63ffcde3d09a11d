// Loads that fail or are released while another request wants the same thing: forced releases during a
// load, failed shared dependencies, short or garbage bundle files, and random interleavings of all of these
// checked against a small model.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetWorker.h"
#include "engine/io/File.h"
#include "resource/framework/resource/LoadResourceAgent.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/runtime/helpers/DefaultLoadResourceAgentHelper.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/PackageWorldTest.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Testing::FixtureAsset;
using Testing::LoadAnswer;
using Testing::LoadRecorder;

// Holds every asset worker thread until it goes out of scope, so asynchronous reads and decodes started
// meanwhile finish only afterwards.
class WorkerGate {
public:
    WorkerGate() {
        for (int i = 0; i < Engine::AssetWorker::kThreads; ++i)
            Engine::AssetWorker::Run([opened = m_Opened, held = m_Held] {
                held->fetch_add(1);
                opened.wait();
            });
        while (m_Held->load() < Engine::AssetWorker::kThreads) std::this_thread::yield();
    }
    ~WorkerGate() { m_Open.set_value(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

private:
    std::promise<void> m_Open;
    std::shared_future<void> m_Opened = m_Open.get_future().share();
    std::shared_ptr<std::atomic<int>> m_Held = std::make_shared<std::atomic<int>>(0);
};

void WaitForWorkers() {
    while (Engine::AssetWorker::Busy() > 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

class CrossedLoads : public Testing::PackageWorldTest {
protected:
    // Starts over the fixture with some bundle files replaced by the given bytes.
    void StartWith(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& damaged, int32_t agents = 3) {
        fixture.Build(readOnly);
        for (const auto& [name, bytes] : damaged) Engine::File::WriteAllBytesAtomic(fixture.PathOf(readOnly, name), bytes);
        Testing::ResourceWorldOptions options;
        options.readOnlyPath = readOnly;
        options.readWritePath = readWrite;
        options.agentCount = agents;
        world = std::make_unique<Testing::ResourceWorld>(options);
        ASSERT_TRUE(Until([&] { return world->Initialised(); }));
    }
    bool Idle() { return Manager().LoadWaitingTaskCount() == 0 && Manager().LoadWorkingAgentCount() == 0; }
    LoadAnswer Load(const std::string& name) {
        LoadRecorder recorder;
        Manager().LoadAsset(name, nullptr, recorder.Asset());
        EXPECT_TRUE(Until([&] { return recorder.Answered() && Idle(); })) << name;
        EXPECT_EQ(recorder.answers.size(), 1u) << name;
        return recorder.Answered() ? recorder.Last() : LoadAnswer{};
    }
};

TEST_F(CrossedLoads, AnAssetStillLoadingIsNotRecycledByAForcedRelease) {
    fixture.AddBundle("x", {FixtureAsset("assets/x.txt", "x")}).AddBundle("y", {FixtureAsset("assets/y.txt", "y")});
    for (const int frames : {0, 1}) {
        SCOPED_TRACE(frames);
        StartPackage();
        LoadRecorder x1, y, x2;
        Manager().LoadAsset("assets/x.txt", x1.Asset());
        player.Steps(frames);
        Manager().UnloadAsset("assets/x.txt", nullptr);
        Manager().ForceRelease();
        Manager().LoadAsset("assets/y.txt", y.Asset());
        Manager().LoadAsset("assets/x.txt", x2.Asset());
        ASSERT_TRUE(Until([&] { return x1.Answered() && y.Answered() && x2.Answered() && Idle(); }));
        for (LoadRecorder* r : {&x1, &y, &x2}) EXPECT_EQ(r->answers.size(), 1u);
        EXPECT_EQ(x1.Last().name, "assets/x.txt");
        EXPECT_EQ(x2.Last().name, "assets/x.txt");
        EXPECT_EQ(y.Last().name, "assets/y.txt");
        ASSERT_EQ(y.Last().kind, LoadAnswer::Kind::Success) << y.Last().message;
        ASSERT_EQ(x2.Last().kind, LoadAnswer::Kind::Success) << x2.Last().message;
        EXPECT_EQ(LoadRecorder::TextOf(x2.Last().asset), "x");
        EXPECT_EQ(LoadRecorder::TextOf(y.Last().asset), "y");
        // The first request's reference went with the unload by name; the other two give theirs back.
        Manager().UnloadAsset(y.Last().asset);
        Manager().UnloadAsset(x2.Last().asset);
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty());
        EXPECT_TRUE(Resources().empty());
        world.reset();
        Testing::RestoreTreeWritable(readOnly);
    }
}

TEST_F(CrossedLoads, EveryRequestWaitingOnAFailedSharedDependencyIsAnswered) {
    fixture.AddBundle("dep/b1", {FixtureAsset("assets/b1.txt", "b1")})
        .AddBundle("a1", {FixtureAsset("assets/a1.txt", "a1", {"assets/b1.txt"})})
        .AddBundle("a2", {FixtureAsset("assets/a2.txt", "a2", {"assets/b1.txt"})});
    StartWith({{"dep/b1", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}}});
    LoadRecorder a1, a2;
    Manager().LoadAsset("assets/a1.txt", a1.Asset());
    Manager().LoadAsset("assets/a2.txt", a2.Asset());
    ASSERT_TRUE(Until([&] { return a1.Answered() && a2.Answered() && Idle(); }))
        << a1.Answered() << a2.Answered() << " agents " << Manager().LoadWorkingAgentCount();
    EXPECT_EQ(a1.Last().status, LoadResourceStatus::DependencyError) << a1.Last().message;
    EXPECT_EQ(a2.Last().status, LoadResourceStatus::DependencyError) << a2.Last().message;
    EXPECT_EQ(a1.answers.size(), 1u);
    EXPECT_EQ(a2.answers.size(), 1u);
    Manager().ForceRelease();
    EXPECT_TRUE(Assets().empty()) << "a failed request gives its references back";
    EXPECT_TRUE(Resources().empty());
}

TEST_F(CrossedLoads, AShortOrGarbageBundleFailsInTimeAndUnrelatedLoadsGoOn) {
    fixture.AddBundle("bad", {FixtureAsset("assets/bad.txt", "bad")})
        .AddBundle("user", {FixtureAsset("assets/user.txt", "user", {"assets/bad.txt"})})
        .AddBundle("good", {FixtureAsset("assets/good.txt", "good")});
    std::vector<std::vector<uint8_t>> contents;
    for (const size_t size : {1u, 7u, 20u, 35u}) contents.emplace_back(size, static_cast<uint8_t>(size));
    std::vector<uint8_t> garbage(4000);
    uint32_t x = 12345;
    for (auto& b : garbage) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    contents.push_back(garbage);
    for (const auto& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        StartWith({{"bad", bytes}});
        LoadRecorder user, good;
        Manager().LoadAsset("assets/user.txt", user.Asset());
        player.Step();
        Manager().LoadAsset("assets/good.txt", good.Asset());
        ASSERT_TRUE(Until([&] { return user.Answered() && good.Answered() && Idle(); }))
            << user.Answered() << good.Answered() << " agents " << Manager().LoadWorkingAgentCount();
        EXPECT_EQ(user.Last().status, LoadResourceStatus::DependencyError) << user.Last().message;
        ASSERT_EQ(good.Last().kind, LoadAnswer::Kind::Success) << good.Last().message;
        EXPECT_EQ(LoadRecorder::TextOf(good.Last().asset), "good");
        world.reset();
    }
}

// A synchronous load whose own bundle, or a dependency's, is corrupt or missing answers none and leaves
// nothing loading or held: a second synchronous load and a queued one are answered, and the pools empty.
TEST_F(CrossedLoads, ASynchronousLoadWhoseBundleFailsLeavesNothingLoadingOrHeld) {
    fixture.AddBundle("e", {FixtureAsset("assets/e.txt", "e")}, "pack1")
        .AddBundle("bad", {FixtureAsset("assets/bad.txt", "bad")})
        .AddBundle("f", {FixtureAsset("assets/f.txt", "f", {"assets/bad.txt", "assets/e.txt"})});
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "corrupt");
        StartWith({{"bad", std::vector<uint8_t>(20, 9)}});
        if (missing) Engine::File::Delete(fixture.PathOf(readOnly, "bad"));
        for (const char* name : {"assets/f.txt", "assets/bad.txt"}) {
            for (int round = 0; round < 2; ++round) {
                Travok::Managers::ResourceManagerV2::Framework::ResFrameworkObject asset;
                ASSERT_NO_THROW(asset = Manager().LoadAssetImmediate(name, nullptr)) << name << " round " << round;
                EXPECT_FALSE(asset) << name;
            }
            for (const char* member : {"assets/f.txt", "assets/bad.txt"})
                if (const auto object = Manager().AssetPool()->Peek(std::string(member))) {
                    EXPECT_FALSE(object->IsLoading()) << member << " after " << name;
                }
            for (const auto& info : Assets()) EXPECT_EQ(info.SpawnCount(), 0) << info.Name() << " after " << name;
        }
        // The good dependency was loaded on the way and is served from its pack as before.
        EXPECT_EQ(LoadRecorder::TextOf(Manager().LoadAssetImmediate("assets/e.txt", nullptr)), "e");
        Manager().UnloadAsset("assets/e.txt", nullptr);
        EXPECT_EQ(Load("assets/f.txt").status, LoadResourceStatus::DependencyError);
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty());
        EXPECT_TRUE(Resources().empty());
        world.reset();
    }
}

// A synchronous load of an asset whose queued load is at its read or at its asset load: the queued request
// is answered once, and no second bundle is left behind by the read that finished after the synchronous one.
TEST_F(CrossedLoads, ASynchronousLoadDuringAQueuedLoadOfTheSameAssetIsAnsweredOnce) {
    fixture.AddBundle("x", {FixtureAsset("assets/x.txt", "x")});
    for (const int frames : {0, 1, 2}) {
        SCOPED_TRACE(frames);
        StartPackage();
        const size_t bundlesBefore = Engine::AssetBundle::GetAllLoadedAssetBundles().size();
        LoadRecorder queued;
        Manager().LoadAsset("assets/x.txt", queued.Asset());
        for (int i = 0; i < frames; ++i) {
            player.Step();
            WaitForWorkers();
        }
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkObject immediate;
        {
            const WorkerGate gate;
            player.Step();
            immediate = Manager().LoadAssetImmediate("assets/x.txt", nullptr);
            ASSERT_TRUE(immediate);
        }
        // What the held workers were asked meanwhile finishes before the next frame looks.
        WaitForWorkers();
        ASSERT_TRUE(Until([&] { return queued.Answered() && Idle(); }));
        WaitForWorkers();
        player.Steps(3);
        ASSERT_EQ(queued.answers.size(), 1u);
        ASSERT_EQ(queued.Last().kind, LoadAnswer::Kind::Success) << queued.Last().message;
        EXPECT_EQ(LoadRecorder::TextOf(queued.Last().asset), "x");
        Manager().UnloadAsset(queued.Last().asset);
        Manager().UnloadAsset(immediate);
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty());
        EXPECT_TRUE(Resources().empty());
        EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), bundlesBefore);
        world.reset();
        Testing::RestoreTreeWritable(readOnly);
    }
}

// Random interleavings of loads (queued, rapid and immediate), unloads by handle and by name, forced releases
// and frames over two requests for the same asset, shared dependencies, a corrupt and a missing bundle. After
// every step each request has at most one answer, for its own name; whenever nothing is in flight the
// reference counts equal the closures the live requests hold; at the end every request is answered, no agent
// is busy, and once the held assets are given back the pools are empty. Fixed seeds, and one more from
// TRAVOK_CROSSED_LOADS_SEED when set. A failure names the steps that led to it.
TEST_F(CrossedLoads, RandomInterleavingsAnswerEveryRequestOnceAndLeaveThePoolsEmpty) {
    fixture.AddBundle("c", {FixtureAsset("assets/c.txt", "c")})
        .AddBundle("b", {FixtureAsset("assets/b.txt", "b", {"assets/c.txt"})})
        .AddBundle("a", {FixtureAsset("assets/a.txt", "a", {"assets/b.txt", "assets/c.txt"})})
        .AddBundle("d", {FixtureAsset("assets/d.txt", "d", {"assets/c.txt"})}, "pack1")
        .AddBundle("e", {FixtureAsset("assets/e.txt", "e")}, "pack1")
        .AddBundle("bad", {FixtureAsset("assets/bad.txt", "bad")})
        .AddBundle("f", {FixtureAsset("assets/f.txt", "f", {"assets/bad.txt", "assets/e.txt"})})
        .AddBundle("gone", {FixtureAsset("assets/gone.txt", "gone")})
        .AddBundle("g", {FixtureAsset("assets/g.txt", "g", {"assets/gone.txt", "assets/c.txt"})});
    // Each loadable asset with the closure a request for it holds.
    const std::vector<std::pair<std::string, std::vector<std::string>>> good{
        {"assets/a.txt", {"assets/a.txt", "assets/b.txt", "assets/c.txt"}},
        {"assets/b.txt", {"assets/b.txt", "assets/c.txt"}},
        {"assets/c.txt", {"assets/c.txt"}},
        {"assets/d.txt", {"assets/d.txt", "assets/c.txt"}},
        {"assets/e.txt", {"assets/e.txt"}}};
    const std::vector<std::string> broken{"assets/bad.txt", "assets/f.txt", "assets/gone.txt", "assets/g.txt"};
    std::vector<std::string> names;
    for (const auto& [name, closure] : good) names.push_back(name);
    names.insert(names.end(), broken.begin(), broken.end());
    auto isBroken = [&](const std::string& name) {
        return std::find(broken.begin(), broken.end(), name) != broken.end();
    };

    std::vector<uint32_t> seeds{1u, 2u, 3u, 4u};
    if (const char* extra = std::getenv("TRAVOK_CROSSED_LOADS_SEED"))
        seeds.push_back(static_cast<uint32_t>(std::strtoul(extra, nullptr, 10)));
    for (const uint32_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        StartWith({{"bad", std::vector<uint8_t>(20, 9)}}, 1 + static_cast<int32_t>(seed % 3));
        Engine::File::Delete(fixture.PathOf(readOnly, "gone"));
        struct Request {
            std::string name;
            std::unique_ptr<LoadRecorder> recorder;
            bool givenBack = false;
            bool checked = false;
        };
        std::vector<Request> requests;
        uint32_t x = seed * 2654435761u;
        auto next = [&](uint32_t n) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x % n;
        };
        auto held = [](const Request& r) {
            return !r.givenBack && r.recorder->Answered() && r.recorder->Last().kind == LoadAnswer::Kind::Success;
        };
        auto giveBack = [&](Request& r, bool byName) {
            if (!held(r)) return;
            if (byName)
                Manager().UnloadAsset(r.name, nullptr);
            else
                Manager().UnloadAsset(r.recorder->Last().asset);
            r.givenBack = true;
        };
        auto allAnswered = [&] {
            for (const Request& r : requests)
                if (!r.recorder->Answered()) return false;
            return true;
        };
        // The spawn count of every asset object equals the number of live requests whose closure holds it.
        auto checkCounts = [&](int step) {
            std::map<std::string, int32_t> expected;
            for (const Request& r : requests) {
                if (!held(r)) continue;
                for (const auto& [name, closure] : good)
                    if (name == r.name)
                        for (const std::string& member : closure) ++expected[member];
            }
            for (const auto& info : Assets()) {
                const auto it = expected.find(info.Name());
                EXPECT_EQ(info.SpawnCount(), it == expected.end() ? 0 : it->second) << info.Name() << " at step " << step;
            }
        };
        std::string history;
        for (int step = 0; step < 1500; ++step) {
            const uint32_t op = next(16);
            history += " " + std::to_string(step) + ":";
            if (op < 6) {
                Request r{names[next(static_cast<uint32_t>(names.size()))], std::make_unique<LoadRecorder>()};
                if (op < 2)
                    Manager().LoadAssetRapid(r.name, r.recorder->Asset());
                else
                    Manager().LoadAsset(r.name, r.recorder->Asset());
                history += (op < 2 ? "rapid#" : "load#") + std::to_string(requests.size()) + "=" + r.name;
                requests.push_back(std::move(r));
            } else if (op == 6) {
                // Synchronous loads of sound assets, also while queued loads of them run.
                Request r{good[next(static_cast<uint32_t>(good.size()))].first, std::make_unique<LoadRecorder>()};
                history += "now#" + std::to_string(requests.size()) + "=" + r.name;
                const auto asset = Manager().LoadAssetImmediate(r.name, nullptr);
                ASSERT_TRUE(asset) << r.name << " at step " << step;
                LoadAnswer answer;
                answer.name = r.name;
                answer.asset = asset;
                r.recorder->answers.push_back(std::move(answer));
                requests.push_back(std::move(r));
            } else if (op < 10 && !requests.empty()) {
                const uint32_t which = next(static_cast<uint32_t>(requests.size()));
                history += (op == 9 ? "unload-name#" : "unload#") + std::to_string(which);
                giveBack(requests[which], op == 9);
            } else if (op == 10) {
                history += "release";
                Manager().ForceRelease();
            } else {
                history += "frame";
                player.Step();
                if (allAnswered() && Idle()) checkCounts(step);
            }
            for (Request& r : requests) {
                ASSERT_LE(r.recorder->answers.size(), 1u) << r.name << " at step " << step << ", after" << history;
                if (!r.recorder->Answered() || r.checked) continue;
                r.checked = true;
                ASSERT_EQ(r.recorder->Last().name, r.name) << "at step " << step;
                // A success carries its own asset, not a placeholder or another request's.
                if (r.recorder->Last().kind == LoadAnswer::Kind::Success) {
                    ASSERT_EQ(LoadRecorder::TextOf(r.recorder->Last().asset), r.name.substr(7, r.name.size() - 11))
                        << "at step " << step;
                }
            }
        }
        ASSERT_TRUE(Until([&] { return allAnswered() && Idle(); }))
            << "agents busy: " << Manager().LoadWorkingAgentCount() << ", waiting: " << Manager().LoadWaitingTaskCount()
            << ", unanswered: " << [&] {
                   std::string text;
                   for (const Request& r : requests)
                       if (!r.recorder->Answered()) text += r.name + " ";
                   for (const auto& info : Manager().GetAllLoadAssetInfos()) text += "| " + info.Description;
                   return text;
               }();
        checkCounts(-1);
        for (Request& r : requests) {
            EXPECT_EQ(r.recorder->answers.size(), 1u) << r.name;
            EXPECT_EQ(r.recorder->Last().kind == LoadAnswer::Kind::Success, !isBroken(r.name))
                << r.name << " " << r.recorder->Last().message;
            giveBack(r, false);
        }
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty()) << Assets().size() << " asset objects left";
        EXPECT_TRUE(Resources().empty()) << Resources().size() << " resource objects left";
        world.reset();
        Testing::RestoreTreeWritable(readOnly);
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

// A dependency whose own load proved its file broken or missing is no longer ready: a later request that
// needs it is refused with the dependency error instead of loading without it.
TEST_F(CrossedLoads, ARequestAfterItsDependencyFailedIsRefusedNotAnsweredWithSuccess) {
    fixture.AddBundle("e", {FixtureAsset("assets/e.txt", "e")})
        .AddBundle("bad", {FixtureAsset("assets/bad.txt", "bad")})
        .AddBundle("f", {FixtureAsset("assets/f.txt", "f", {"assets/bad.txt", "assets/e.txt"})});
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "corrupt");
        StartWith({{"bad", std::vector<uint8_t>(20, 9)}});
        if (missing) Engine::File::Delete(fixture.PathOf(readOnly, "bad"));
        EXPECT_EQ(Load("assets/bad.txt").status, LoadResourceStatus::NotExist);
        for (int round = 0; round < 2; ++round) {
            const LoadAnswer f = Load("assets/f.txt");
            EXPECT_EQ(f.name, "assets/f.txt");
            EXPECT_EQ(f.status, LoadResourceStatus::DependencyError) << "round " << round << ": " << f.message;
            EXPECT_EQ(f.message, "Can not load dependency asset 'assets/bad.txt' when load asset 'assets/f.txt'.");
        }
        // The good dependency still loads on its own, and the refusals gave their references back.
        EXPECT_EQ(LoadRecorder::TextOf(Load("assets/e.txt").asset), "e");
        Manager().UnloadAsset("assets/e.txt", nullptr);
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty());
        EXPECT_TRUE(Resources().empty());
        world.reset();
    }
}

// A request that needs an asset a queued request of lower priority is loading gets its own dependency task
// ahead of it, so it never holds the last agent while waiting for a task that agent would have to run.
TEST_F(CrossedLoads, AHigherPriorityRequestDoesNotWaitOnTheAgentItHolds) {
    fixture.AddBundle("c", {FixtureAsset("assets/c.txt", "c")})
        .AddBundle("b", {FixtureAsset("assets/b.txt", "b", {"assets/c.txt"})});
    for (const bool rapid : {false, true}) {
        SCOPED_TRACE(rapid ? "rapid" : "queued");
        StartWith({}, 1);
        LoadRecorder c, b;
        Manager().LoadAsset("assets/c.txt", nullptr, 0, c.Asset());
        if (rapid)
            Manager().LoadAssetRapid("assets/b.txt", nullptr, 10, b.Asset());
        else
            Manager().LoadAsset("assets/b.txt", nullptr, 10, b.Asset());
        ASSERT_TRUE(Until([&] { return c.Answered() && b.Answered() && Idle(); }))
            << c.Answered() << b.Answered() << " agents " << Manager().LoadWorkingAgentCount();
        EXPECT_EQ(LoadRecorder::TextOf(b.Last().asset), "b");
        EXPECT_EQ(LoadRecorder::TextOf(c.Last().asset), "c");
        Manager().UnloadAsset(b.Last().asset);
        Manager().UnloadAsset(c.Last().asset);
        Manager().ForceRelease();
        EXPECT_TRUE(Assets().empty());
        EXPECT_TRUE(Resources().empty());
        world.reset();
    }
}

// The agents' shared tables (names being read and loaded, the helpers' stop flag) outlive one resource world
// in the process: a world shut down mid-load leaves nothing that holds up the next one.
TEST_F(CrossedLoads, ARestartAfterAShutdownMidLoadStartsWithCleanSharedTables) {
    fixture.AddBundle("x", {FixtureAsset("assets/x.txt", "x")}).AddBundle("y", {FixtureAsset("assets/y.txt", "y", {"assets/x.txt"})});
    for (const int frames : {0, 1, 2}) {
        SCOPED_TRACE(frames);
        StartWith({});
        LoadRecorder first;
        Manager().LoadAsset("assets/y.txt", first.Asset());
        player.Steps(frames);
        world.reset();
        EXPECT_FALSE(LoadResourceAgent::IsResourceLoading("x"));
        EXPECT_FALSE(LoadResourceAgent::IsResourceLoading("y"));
        EXPECT_FALSE(LoadResourceAgent::IsAssetLoading("assets/y.txt"));
        EXPECT_FALSE(Travok::Managers::ResourceManagerV2::Runtime::DefaultLoadResourceAgentHelper::StopFlag());
        Testing::RestoreTreeWritable(readOnly);
        StartWith({});
        const LoadAnswer again = Load("assets/y.txt");
        ASSERT_EQ(again.kind, LoadAnswer::Kind::Success) << again.message;
        EXPECT_EQ(LoadRecorder::TextOf(again.asset), "y");
        Manager().UnloadAsset(again.asset);
        world.reset();
        Testing::RestoreTreeWritable(readOnly);
    }
}

}  // namespace
