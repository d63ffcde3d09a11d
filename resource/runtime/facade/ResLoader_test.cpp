/*
 * Drives the batch loader, its pool and the release agent against small bundles built for the test
 * and a simulated player, while worker threads do the loading. The shared fixture brings the
 * module up and collects what listeners report. A typical test adds names, starts a batch, steps
 * frames until the finish count it expects, then checks listener order, references held on assets,
 * pooled requests and idle loaders. Further tests drop loaders on other threads, make a pool
 * return fail, load through a variant, and compare request keys alone.
 */
#include "resource/runtime/facade/ResLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <thread>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/LoadAssetHandler.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResGCReleaseAgent.h"
#include "resource/runtime/facade/ResLoaderPool.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "engine/assets/TextAsset.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/variables/ObjectPool.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ModuleProbes.h"
#include "testing/fixtures/ResourceWorld.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::BaseComponent;
using Runtime::QELResource;
using Runtime::Res;
using Runtime::ResGCReleaseAgent;
using Runtime::ResLoader;
using Runtime::ResourceComponent;
using Runtime::ResourceV2Entry;

// Reads and decodes run on worker threads: frames go on, with real time for the workers, until the
// condition holds (at most a few seconds).
bool Settle(Testing::TestPlayer& player, const std::function<bool()>& done, int maxFrames = 10000) {
    // False means the condition did not hold within maxFrames; callers wrap this in ASSERT_TRUE so
    // that they stop instead of checking a half-loaded state.
    return Testing::StepUntilLoaded(player, done, maxFrames);
}

using Testing::SpawnCountOf;
using Testing::WaitingPriorities;

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::ResourceFixture fixture;
        // One bundle for each asset: "a" gives bundles/a holding assets/ui/a.txt with the text a.
        // Tests ask for Assets/UI/a.txt, while references are counted under the lower-case path.
        for (const char* name : {"a", "b", "c", "d"})
            fixture.AddBundle(std::string("bundles/") + name, {{std::string("assets/ui/") + name + ".txt", name}});
        fixture.Build(Engine::Application::StreamingAssetsPath());
        auto holder = Engine::SceneObject::Create("ResourceManager");
        holder->AddComponent<BaseComponent>();
        resource = holder->AddComponent<ResourceComponent>();
        player.Step();
        QELResource::Initialize();
        QELResource::InitPool();
        bool done = false;
        resource->InitResources([&done] { done = true; });
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on resources
        // that were not initialised.
        ASSERT_TRUE(Settle(player, [&] { return done; }));
        resource->ResourceManager()->SetInitializated(true);
    }
    // Listener that notes "<tag> <success> <name>".
    Res::ResLoadCompleteCallBack Note(const std::string& tag) {
        return [this, tag](bool success, const std::string& name, const Framework::ResFrameworkObject&) {
            heard.push_back(tag + (success ? " ok " : " failed ") + name);
        };
    }
    Framework::ResFrameworkAction<> Finished() {
        return [this] { ++finished; };
    }

    // Declared first so that it is destroyed last, after the component reference and the notes.
    Testing::TestPlayer player;
    Engine::Ref<ResourceComponent> resource;
    std::vector<std::string> heard;
    int finished = 0;
};

TEST_F(LoaderFixture, AParallelBatchLoadsEveryNameOnceAndCallsItsListenerOnce) {
    auto loader = ResLoader::Alloc("Assets/UI/");
    loader->Add2Load("a.txt", Note("first")).Add2Load("a.txt", Note("second")).Add2Load("b.txt", Note("b"));
    EXPECT_EQ(loader->allRes().size(), 2u) << "a name added twice shares one request";
    EXPECT_EQ(loader->allRes()[0]->ResName(), "Assets/UI/a.txt");
    EXPECT_TRUE(loader->keepWaiting());
    loader->Load(Finished());
    // Three adds made two requests, so the count is 2 and the finish listener waits for two
    // completions.
    EXPECT_EQ(loader->loadingCount(), 2);
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    // The later listener of a request is called first (the two requests may finish in either order).
    ASSERT_EQ(heard.size(), 3u);
    std::vector<std::string> ofA;
    for (const std::string& h : heard)
        if (h.find("a.txt") != std::string::npos) ofA.push_back(h);
    EXPECT_EQ(ofA, (std::vector<std::string>{"second ok Assets/UI/a.txt", "first ok Assets/UI/a.txt"}));
    EXPECT_FALSE(loader->keepWaiting());
    EXPECT_FLOAT_EQ(loader->progress(), 1.0f);
    EXPECT_TRUE(loader->GetAsset("a.txt"));
    // a.txt was added first, which makes it the main asset.
    EXPECT_TRUE(loader->MainAsset() == loader->GetAsset("a.txt"));
    // Two listeners and several reads still leave one reference, because they share one request.
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 1);
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 1);

    // Released together, and the loader goes back to its pool.
    const int32_t before = Runtime::ObjectPool<Res>::FreeCount();
    loader->Recycle2Cache();
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 0);
    // Both requests are back in their pool, and the loader below brings the idle count from 15 to
    // 16.
    EXPECT_EQ(Runtime::ObjectPool<Res>::FreeCount(), before + 2);
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), 16);
    // The finish listener was moved out of the loader when it ran, so the reset has none left to
    // call.
    EXPECT_EQ(finished, 1);
}

TEST_F(LoaderFixture, AnEmptyBatchFinishesAtOnce) {
    auto loader = ResLoader::Alloc();
    // No frame is stepped here: with nothing waiting, StartBatch calls the listener before Load
    // returns.
    loader->Load(Finished());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(loader->keepWaiting());
    loader->LoadSequentially(Finished());
    EXPECT_EQ(finished, 2);
    // The name is turned down before a request exists, so its listener is not kept anywhere.
    loader->Add2Load("", Note("x"));
    EXPECT_TRUE(loader->allRes().empty());
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "Res Name Is Null."));
}

TEST_F(LoaderFixture, ASequentialBatchStartsEachLoadAfterThePreviousOneEndedEvenAFailedOne) {
    auto loader = ResLoader::Alloc("Assets/UI/");
    loader->Add2Load("a.txt", Note("a")).Add2Load("missing.txt", Note("missing")).Add2Load("c.txt", Note("c"));
    loader->LoadSequentially(Finished());
    // Only the first is in flight.
    EXPECT_EQ(resource->LoadWaitingTaskCount() + resource->LoadWorkingAgentCount(), 1);
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    // The order can be compared exactly because each request begins only after the one before it
    // ended; in a parallel batch it could vary.
    EXPECT_EQ(heard, (std::vector<std::string>{"a ok Assets/UI/a.txt", "missing failed Assets/UI/missing.txt",
                                               "c ok Assets/UI/c.txt"}));
    // A failed request moves to the finished table as well, so missing.txt is among the three
    // until it is released.
    EXPECT_EQ(loader->allRes().size(), 3u);
    loader->ReleaseAllRes();
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/c.txt"), 0);
}

TEST_F(LoaderFixture, ReleasingARequestStillLoadingTellsItsListenersAndTheLateLoadGivesItsReferenceBack) {
    Framework::ResFrameworkLog::SetResLogEnabled(true);
    auto loader = ResLoader::Alloc();
    loader->Add2Load("Assets/UI/a.txt", Note("a")).Add2Load("Assets/UI/b.txt", Note("b"));
    loader->Load(Finished());
    // No frame has been stepped, so a.txt is unfinished. Its listeners hear the failure at once,
    // the counting listener takes the count from 2 to 1, and being unloaded it does not join the
    // finished table; b.txt alone then completes the batch.
    loader->ReleaseRes("Assets/UI/a.txt");
    EXPECT_EQ(heard, (std::vector<std::string>{"a failed Assets/UI/a.txt"}));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "Load Failed :Unload On Loading"));
    EXPECT_EQ(loader->allRes().size(), 1u);
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    // The batch ending says nothing about a.txt, whose load may still be running. The reference
    // check below has meaning only once no task is queued or working.
    ASSERT_TRUE(Settle(player, [&] { return resource->LoadWorkingAgentCount() + resource->LoadWaitingTaskCount() == 0; }));
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 1);
    // The key is in neither table by now, so the answer is empty and nothing further is released.
    EXPECT_FALSE(loader->GetAsset("Assets/UI/a.txt"));

    loader->ReleaseRes("Assets/UI/none.txt");
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning,
                                      "You called ReleaseRes but There's no resource named Assets/UI/none.txt in ResLoader"));
    loader->Recycle2Cache();
}

TEST_F(LoaderFixture, RecyclingTwiceIsLoggedOnceAndThePoolHoldsOneCopy) {
    auto loader = ResLoader::Alloc();
    const int32_t pooled = ResourceV2Entry::ResLoaderPool()->PooledCount();
    loader->Recycle2Cache();
    // The first return erased the loader's record in the pool, so this one logs the error and
    // resets the loader again without stacking it.
    loader->Recycle2Cache();
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), pooled + 1);
    int logged = 0;
    // The whole message is compared, id included, so errors about other loaders are not counted.
    for (const std::string& m : player.Log().Messages(Engine::LogType::Error))
        logged += m == "ResLoader(" + std::to_string(loader->Id()) + ")回收多次\n" ? 1 : 0;
    EXPECT_EQ(logged, 1);
}

TEST_F(LoaderFixture, AForceReleasedRequestIsUnloadedImmediately) {
    auto loader = ResLoader::Alloc();
    // Set before the add, since a request copies the flag when it is created.
    loader->forceRelease = true;
    loader->Add2Load("Assets/UI/a.txt");
    loader->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    auto pool = resource->ResourceManager()->AssetPool();
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 1);
    loader->ReleaseAllRes();
    // Not merely unspawned: the asset object is gone from its pool.
    bool present = false;
    for (const auto& info : pool->GetAllObjectInfos()) present |= info.Name() == "assets/ui/a.txt";
    EXPECT_FALSE(present);
}

TEST_F(LoaderFixture, ARapidRequestDoesNotCarryThePriorityOfItsPreviousUse) {
    // Only fresh requests in the pool, so the one given back is reused next.
    Runtime::ObjectPool<Res>::Initialize(std::make_shared<Res::ResPoolProvider>(), 0);
    auto first = ResLoader::Alloc();
    first->Add2LoadWithPriority("Assets/UI/a.txt", nullptr, 7);
    first->Load(Finished());
    // Read right after Load, before a frame is stepped, while the task is still queued and its
    // priority can be seen.
    EXPECT_EQ(WaitingPriorities(), (std::vector<int32_t>{7}));
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    // Holding the request keeps its address taken, so the pointer comparison below proves reuse
    // and cannot match a new object at the same place.
    auto reused = first->allRes()[0];
    first->Recycle2Cache();

    auto second = ResLoader::Alloc();
    second->Add2LoadRapid("Assets/UI/b.txt");
    ASSERT_EQ(second->allRes()[0], reused);
    second->Load(Finished());
    // A reused request that kept its old value would show 7 here.
    EXPECT_EQ(WaitingPriorities(), (std::vector<int32_t>{0}));
    ASSERT_TRUE(Settle(player, [&] { return finished == 2; }));
    second->Recycle2Cache();
}

TEST_F(LoaderFixture, ARoutineWaitsOnTheLoader) {
    auto loader = ResLoader::Alloc("Assets/UI/");
    // The names go in before the routine starts: keepWaiting is true as soon as a request waits,
    // whereas an empty loader would let the routine through at once.
    loader->Add2Load("a.txt").Add2Load("b.txt");
    bool resumed = false;
    resource->StartCoroutine([loader, &resumed]() -> Engine::Routine {
        co_await loader;
        resumed = true;
    });
    loader->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return resumed; }));
    EXPECT_EQ(finished, 1);
    loader->Recycle2Cache();
}

// ---- the release agent ----

TEST_F(LoaderFixture, ALoaderDroppedOnAnotherThreadIsReleasedOnTheMainThreadInTheNextFrame) {
    auto loader = ResLoader::Alloc("Assets/UI/");
    loader->Add2Load("a.txt").Add2Load("b.txt");
    loader->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    const int32_t freeBefore = Runtime::ObjectPool<Res>::FreeCount();
    auto agent = resource->ResGCReleaseAgent();
    ASSERT_TRUE(agent);

    // The last owner goes on a thread of its own.
    std::thread([dropped = std::move(loader)]() mutable { dropped.reset(); }).join();
    // The pool records loaders weakly, so the pointer moved into the thread was the last owner,
    // and join guarantees that the destructor has run before the queue is read.
    EXPECT_EQ(agent->PendingReleaseCount(), 2);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 1) << "nothing is released off the main thread";
    player.Step();
    EXPECT_EQ(agent->PendingReleaseCount(), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 0);
    EXPECT_EQ(Runtime::ObjectPool<Res>::FreeCount(), freeBefore + 2);
}

TEST_F(LoaderFixture, ALoaderReclaimedWhileLoadingCancelsTheLoadAndNoListenerHearsIt) {
    auto loader = ResLoader::Alloc();
    loader->Add2Load("Assets/UI/a.txt", Note("a"));
    loader->Load(Finished());
    // The destructor passes the unfinished request to the agent. The finish count cannot move
    // afterwards, because the counting listener holds the loader weakly and finds it gone.
    loader.reset();
    player.Step();
    ASSERT_TRUE(Settle(player, [&] { return resource->LoadWorkingAgentCount() + resource->LoadWaitingTaskCount() == 0; }));
    // Two more frames give a late callback the chance to show up before the empty list is taken as
    // proof.
    player.Steps(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0) << "the late load gave its reference back";
}

TEST_F(LoaderFixture, RecycledLoadersWaitUntilTheLoaderAtTheHeadHasNoLoadInFlight) {
    auto agent = resource->ResGCReleaseAgent();
    auto busy = ResLoader::Alloc();
    busy->Add2Load("Assets/UI/a.txt");
    busy->Load(Finished());
    auto idle1 = ResLoader::Alloc();
    auto idle2 = ResLoader::Alloc();
    // Read with all three loaders out, so their return shows as pooled + 3.
    const int32_t pooled = ResourceV2Entry::ResLoaderPool()->PooledCount();
    agent->RecycleLoader(busy);
    agent->RecycleLoader(idle1);
    agent->RecycleLoader(idle2);
    // Called by hand with no frame in between, so the load of a.txt is still in flight.
    agent->UnloadReal();
    EXPECT_EQ(agent->PendingRecycleCount(), 3) << "the head is loading: everyone waits";
    ASSERT_TRUE(Settle(player, [&] { return agent->PendingRecycleCount() == 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), pooled + 3);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    agent->UnloadReal();  // empty queues: nothing
}

TEST_F(LoaderFixture, AReleaseThatDropsAnotherLoaderDoesNotDeadlock) {
    auto agent = resource->ResGCReleaseAgent();
    auto inner = ResLoader::Alloc();
    inner->Add2Load("Assets/UI/b.txt");
    inner->Load(Finished());
    auto outer = ResLoader::Alloc();
    outer->Add2Load("Assets/UI/a.txt");
    outer->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return finished == 2; }));
    // A waiting request of the outer loader whose listener owns the inner loader: releasing that request
    // drops the inner loader, whose reclaim hands its request to the agent while the agent is releasing.
    outer->Add2Load("Assets/UI/c.txt", [held = inner](bool, const std::string&, const Framework::ResFrameworkObject&) {});
    // This drops only the test's own pointer; the listener on c.txt still owns the inner loader.
    inner.reset();
    outer.reset();
    // a.txt is finished and c.txt was added but not started: the destructor hands over the
    // requests of both tables.
    EXPECT_EQ(agent->PendingReleaseCount(), 2);
    // Releasing c.txt lets go of its listener and with it the inner loader, whose destructor calls
    // the agent again from inside this call. An agent that kept its queue locked while releasing
    // could hang here.
    agent->UnloadReal();
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);
    EXPECT_EQ(agent->PendingReleaseCount(), 1) << "the inner request waits for the next frame";
    player.Step();
    EXPECT_EQ(agent->PendingReleaseCount(), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 0);
}

// A request whose return to its pool fails once: the error leaves UnloadReal.
class FailingOnceResProvider final : public Runtime::ObjectPool<Res>::IProvider {
public:
    int32_t Priority() const override { return 0; }
    std::shared_ptr<Res> Create() override { return m_Inner.Create(); }
    void Use(const std::shared_ptr<Res>& res) override { m_Inner.Use(res); }
    void Release(const std::shared_ptr<Res>& res) override {
        // The counter goes up with each call, so only the first return throws and later ones reach
        // the real provider.
        if (m_Failed++ == 0) throw Engine::InvalidOperationException("the pool refuses the request");
        m_Inner.Release(res);
    }

private:
    Res::ResPoolProvider m_Inner;
    int m_Failed = 0;
};

TEST_F(LoaderFixture, AnErrorInsideUnloadRealIsRaisedAfterItsQueueIsFreeAndStopsTheRecycling) {
    auto loader = ResLoader::Alloc("Assets/UI/");
    loader->Add2Load("a.txt").Add2Load("b.txt").Add2Load("c.txt");
    loader->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    auto agent = resource->ResGCReleaseAgent();
    auto idle = ResLoader::Alloc();
    const int32_t pooled = ResourceV2Entry::ResLoaderPool()->PooledCount();
    // Swapped in after the three requests were created, so that it is their return that meets the
    // failure.
    Runtime::ObjectPool<Res>::Initialize(std::make_shared<FailingOnceResProvider>(), 0);
    std::thread([dropped = std::move(loader)]() mutable { dropped.reset(); }).join();
    agent->RecycleLoader(idle);
    ASSERT_EQ(agent->PendingReleaseCount(), 3);

    EXPECT_THROW(agent->UnloadReal(), Engine::InvalidOperationException);
    // Of the three requests, the one that raised has left the queue and the other two were not
    // tried.
    EXPECT_EQ(agent->PendingReleaseCount(), 2) << "the requests not reached yet stay first in line";
    EXPECT_EQ(agent->PendingRecycleCount(), 1) << "recycling does not run when releasing raised";
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), pooled);
    // The release queue's lock was let go: another thread can still hand work over.
    std::thread([&agent, another = ResLoader::Alloc()] { agent->RecycleLoader(another); }).join();

    // The second pass releases the remaining two requests, then recycles idle and the loader the
    // thread handed over.
    agent->UnloadReal();
    EXPECT_EQ(agent->PendingReleaseCount(), 0);
    EXPECT_EQ(agent->PendingRecycleCount(), 0);
    // Taking the second loader lowered the idle count to pooled - 1, and two returns bring it to
    // pooled + 1.
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), pooled + 1) << "both loaders, one taken after";
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 0);
    EXPECT_EQ(SpawnCountOf("assets/ui/c.txt"), 0);
    // The failing provider was installed through a static call and would outlast this test, so the
    // pools are set up again.
    QELResource::InitPool();
}

TEST_F(LoaderFixture, AfterShutdownADroppedLoaderLeavesItsRequestsAlone) {
    auto loader = ResLoader::Alloc();
    loader->Add2Load("Assets/UI/a.txt");
    loader->Load(Finished());
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; }));
    // Taken before Shutdown, so that its queue can still be read when Current() no longer gives an
    // agent.
    auto agent = resource->ResGCReleaseAgent();
    QELResource::Shutdown(Runtime::ShutdownType::None);
    EXPECT_FALSE(ResGCReleaseAgent::Current());
    std::thread([dropped = std::move(loader)]() mutable { dropped.reset(); }).join();
    // The destructor got null from Current() and returned early, so nothing was queued.
    EXPECT_EQ(agent->PendingReleaseCount(), 0);
    player.Step();
}

}  // namespace

namespace {

// Does its own setup instead of using the fixture, because the bundle must be built with a variant
// prefix and a variant name.
TEST(VariantLoad, AVariantTranslatedLoadCompletesItsRequestAndItsReferenceGoesBack) {
    Testing::TestPlayer player;
    Testing::ResourceFixture fixture;
    fixture.SetVariantPrefixUrl("v/");
    fixture.AddBundle("bundles/icon", {{"v/en/assets/ui/icon.txt", "english"}}, {},
                      Testing::ResourceFixture::LoadType::LoadFromFile, std::string("en"));
    fixture.Build(Engine::Application::StreamingAssetsPath());
    auto holder = Engine::SceneObject::Create("ResourceManager");
    holder->AddComponent<BaseComponent>();
    auto resource = holder->AddComponent<ResourceComponent>();
    player.Step();
    QELResource::Initialize();
    QELResource::InitPool();
    QELResource::SetcurrentVariant(std::string("en"));
    bool done = false;
    resource->InitResources([&done] { done = true; });
    ASSERT_TRUE(Settle(player, [&] { return done; }));
    resource->ResourceManager()->SetInitializated(true);

    auto loader = ResLoader::Alloc();
    std::vector<std::string> heard;
    // The name asked for is Assets/UI/icon.txt, but the asset lives at v/en/assets/ui/icon.txt.
    // Completion has to be reported under the name asked for: OnLoadOneComplete builds its key
    // from it, and with the variant's name it would find nothing waiting, leave the count at 1 and
    // not finish the batch.
    loader->Add2Load("Assets/UI/icon.txt", [&](bool ok, const std::string& name, const Framework::ResFrameworkObject& asset) {
        auto text = Runtime::ResourceEngineHelper::ToEngineObject(asset).As<Engine::TextAsset>();
        heard.push_back(std::string(ok ? "ok " : "failed ") + name + (text ? " " + text->Text() : std::string()));
    });
    int finished = 0;
    loader->Load([&] { ++finished; });
    ASSERT_TRUE(Settle(player, [&] { return finished == 1; })) << "the request must not hang on the variant's name";
    EXPECT_EQ(heard, (std::vector<std::string>{"ok Assets/UI/icon.txt english"}));
    // References are counted under the variant's path, the one actually loaded.
    EXPECT_EQ(SpawnCountOf("v/en/assets/ui/icon.txt"), 1);
    loader->Recycle2Cache();
    EXPECT_EQ(SpawnCountOf("v/en/assets/ui/icon.txt"), 0);
}

}  // namespace

namespace {

// These keys decide whether two adds share a request. No type and the base object type give equal
// keys, so both adds land on one request; asking for the text type makes a second.
TEST(AssetName, NoTypeIsTheBaseObjectTypeAndOrderIsByNameThenTypeName) {
    using Runtime::AssetName;
    const AssetName untyped("assets/a.png", nullptr);
    const AssetName based("assets/a.png", &typeid(Engine::Object));
    const AssetName typed("assets/a.png", &typeid(Engine::TextAsset));
    EXPECT_TRUE(untyped == based);
    // Equal keys must hash alike, or a hash table could store the same key twice.
    EXPECT_EQ(std::hash<AssetName>()(untyped), std::hash<AssetName>()(based));
    EXPECT_FALSE(untyped == typed);
    EXPECT_FALSE(AssetName("assets/A.png", nullptr) == untyped) << "names compare ordinally";
    EXPECT_LT(AssetName("assets/a.png", nullptr).CompareTo(AssetName("assets/b.png", nullptr)), 0);
    // Same name: by the types' short names ("Object" before "TextAsset").
    EXPECT_LT(untyped.CompareTo(typed), 0);
    EXPECT_EQ(untyped.CompareTo(based), 0);
    // The cast picks the overload that takes a pointer; a real name sorts after null.
    EXPECT_EQ(untyped.CompareTo(static_cast<const AssetName*>(nullptr)), 1);
}

}  // namespace
