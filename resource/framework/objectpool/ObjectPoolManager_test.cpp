/*
 * Drives the object pools and their manager with TestObject, whose Release writes a line to a
 * shared journal, so tests can compare both what was released and in which order. Time comes from
 * a fake clock that moves when a test calls Advance, while the seconds given to manager.Update are
 * a separate input that triggers automatic release. SetUp empties the journal and installs the
 * clock; TearDown undoes the shared state, which would otherwise carry over between tests.
 */
#include "resource/framework/objectpool/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <map>

#include "resource/framework/core/ResFrameworkEntry.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool::PoolTest {

namespace {

using namespace std::chrono_literals;

using TestSupport::MessageOf;

std::vector<std::string>& Journal() {
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

struct Thing {
    int id = 0;
};

// A pooled object that records its releases and can depend on others.
class TestObject : public ObjectBase {
public:
    // Each call with a target makes a new Thing, so live objects never share one and lookups by
    // target stay unambiguous. Without a target, Register still accepts the object but
    // UnspawnObject rejects it.
    static std::shared_ptr<TestObject> Create(const std::string& name, bool withTarget = true, int32_t priority = 0,
                                              bool locked = false) {
        auto o = ReferencePool::Acquire<TestObject>();
        ResFrameworkObject target = withTarget ? ResFrameworkObject(std::make_shared<Thing>()) : ResFrameworkObject();
        o->Initialize(name, std::string(), target, locked, priority);
        return o;
    }
    bool CustomCanReleaseFlag() const override { return customFlag; }
    void OnUnspawn(bool forceRelease) override {
        ++unspawns;
        if (onUnspawn) onUnspawn(forceRelease);
    }
    std::vector<ObjectBase*> GetBeDependencyResources() const override { return dependents; }
    // Shutdown is tested first, so a release that is both shutdown and forced is logged as
    // shutdown.
    void Release(bool isShutdown, bool forceRelease, bool) override {
        Journal().push_back(Name() + (isShutdown ? " shutdown" : forceRelease ? " forced" : " released"));
    }
    // Objects come from ReferencePool and may be handed out again, so the test settings return to
    // their defaults. A hook left in place would keep references to another test's locals.
    void Clear() override {
        ObjectBase::Clear();
        customFlag = true;
        unspawns = 0;
        onUnspawn = nullptr;
        dependents.clear();
    }

    bool customFlag = true;
    int unspawns = 0;
    std::function<void(bool)> onUnspawn;
    // Raw pointers that own nothing; the test's shared_ptr or the pool must keep the listed
    // objects alive.
    std::vector<ObjectBase*> dependents;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        s_Now = DateTime(std::chrono::hours(24 * 365 * 50));
        // The lambda reads the static on each call, so Advance takes effect without installing the
        // clock again.
        ObjectPoolClock::SetNow([] { return s_Now; });
    }
    void TearDown() override {
        // Runs while the fake clock is still installed. A test may have called Shutdown already,
        // so a second call has to be harmless.
        manager.Shutdown();
        ObjectPoolClock::SetNow(nullptr);
        ReferencePool::ClearAll();
    }
    static void Advance(std::chrono::seconds s) { s_Now += s; }

    static DateTime s_Now;
    ObjectPoolManager manager;
};
DateTime ObjectPoolTest::s_Now;

}  // namespace

TEST_F(ObjectPoolTest, DefaultPoolNeverReleasesOnItsOwn) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>();
    // The largest int32_t and the largest finite float act as no limit: the million seconds used
    // below stay far short of them.
    EXPECT_EQ(pool->Capacity(), 2147483647);
    EXPECT_EQ(pool->ExpireTime(), 3.4028235e38f);
    EXPECT_EQ(pool->AutoReleaseInterval(), 3.4028235e38f);
    EXPECT_EQ(pool->Priority(), 0);
    EXPECT_TRUE(pool->AllowMultiSpawn());
    pool->Register(TestObject::Create("a"), false);
    Advance(1000000s);
    manager.Update(1e6f, 1e6f);
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_TRUE(Journal().empty());
}

// Objects are created a second apart but registered at one instant, so the age that decides
// between equals dates from creation. The third Register makes 3 objects for a capacity of 2, and
// low (priority 0) goes although older has been idle longer; an object can thus be released by its
// own registration. The fourth leaves three of priority 1, last used at 0, 2 and 2 s, so older
// goes.
TEST_F(ObjectPoolTest, CapacityReleasesLowestPriorityThenLeastRecentlyUsed) {
    // An int here is the capacity, while a float in this place, such as 60.0f in the next test, is
    // the expire time.
    auto pool = manager.CreateSingleSpawnObjectPool<TestObject>("Asset Pool", 2);
    auto older = TestObject::Create("older", true, 1);
    Advance(1s);
    auto low = TestObject::Create("low", true, 0);
    Advance(1s);
    auto newer = TestObject::Create("newer", true, 1);
    pool->Register(older, false);
    pool->Register(newer, false);
    pool->Register(low, false);
    EXPECT_EQ(Journal(), std::vector<std::string>{"low released"});
    pool->Register(TestObject::Create("fourth", true, 1), false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"low released", "older released"}))
        << "among equal priorities the one used longest ago goes";
    EXPECT_EQ(pool->Count(), 2);
}

// Two measures of time take part. By the fake clock stale is 61 s old and fresh 31 s, so just
// stale is past 60. By the summed Update seconds 59 is too few, while 59 + 1 = 60 reaches the
// interval and is enough.
TEST_F(ObjectPoolTest, ExpiredObjectsGoOnTheFirstUpdateAfterTheInterval) {
    auto pool = manager.CreateSingleSpawnObjectPool<TestObject>("p", 60.0f);
    EXPECT_EQ(pool->AutoReleaseInterval(), 60.0f);
    pool->Register(TestObject::Create("stale"), false);
    Advance(30s);
    pool->Register(TestObject::Create("fresh"), false);
    Advance(31s);
    manager.Update(59.0f, 59.0f);
    EXPECT_TRUE(Journal().empty()) << "the interval has not been reached";
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(Journal(), std::vector<std::string>{"stale released"}) << "only the object older than 60 s";
    EXPECT_EQ(pool->Count(), 1);
}

TEST_F(ObjectPoolTest, LockedInUseAndFlaggedObjectsAreNeverCandidates) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    auto locked = TestObject::Create("locked", true, 0, true);
    auto inUse = TestObject::Create("inUse");
    auto flagged = TestObject::Create("flagged");
    flagged->customFlag = false;
    auto free = TestObject::Create("free");
    pool->Register(locked, false);
    pool->Register(inUse, true);
    pool->Register(flagged, false);
    pool->Register(free, false);
    EXPECT_EQ(pool->CanReleaseCount(), 1);
    pool->ReleaseAllUnused();
    EXPECT_EQ(Journal(), std::vector<std::string>{"free released"});
    // With free gone, unlocking makes locked the one candidate, so the count is 1 again for a
    // different reason.
    pool->SetLocked(locked, false);
    EXPECT_EQ(pool->CanReleaseCount(), 1);
    pool->SetPriority(locked->Target(), 5);
    EXPECT_EQ(locked->Priority(), 5);
}

TEST_F(ObjectPoolTest, UnusedObjectsDependingOnEachOtherAreReleasedTogether) {
    for (bool oneInUse : {false, true}) {
        Journal().clear();
        auto pool = manager.CreateMultiSpawnObjectPool<TestObject>(oneInUse ? "used" : "unused");
        auto a = TestObject::Create("a");
        auto b = TestObject::Create("b");
        auto c = TestObject::Create("c");
        // As resource objects do, an object others depend on does not offer itself for plain release.
        a->dependents = {b.get()};
        // a and b name each other, so neither could go first if judged alone; the pool has to
        // decide on them as a group.
        b->dependents = {a.get()};
        a->customFlag = false;
        b->customFlag = false;
        c->SetLocked(true);
        // On the second pass a starts with a spawn count of 1, which must hold back b too, though
        // b itself is unused.
        pool->Register(a, oneInUse);
        pool->Register(b, false);
        pool->Register(c, false);
        pool->ReleaseAllUnused();
        if (oneInUse) {
            EXPECT_TRUE(Journal().empty()) << "a group with a member in use is kept whole";
            EXPECT_EQ(pool->Count(), 3);
        } else {
            EXPECT_EQ(Journal(), (std::vector<std::string>{"a released", "b released"}));
            EXPECT_EQ(pool->Count(), 1);
        }
        // Destroying the pool logs the objects it still holds as shutdown; the clear at the top of
        // the loop drops those entries.
        manager.DestroyObjectPool<TestObject>(oneInUse ? "used" : "unused");
    }
}

TEST_F(ObjectPoolTest, CascadingUnspawnsVisitEachObjectOnce) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    auto a = TestObject::Create("a");
    auto b = TestObject::Create("b");
    pool->Register(a, true);
    pool->Register(b, true);
    // The hooks form a loop: unspawning a unspawns b, which asks for a again. The pool has to
    // ignore that inner request, since a was spawned once and cannot be unspawned twice.
    a->onUnspawn = [&](bool force) { pool->UnspawnObject(b, force); };
    b->onUnspawn = [&](bool force) { pool->UnspawnObject(a, force); };
    pool->UnspawnObject(a, false);
    EXPECT_EQ(a->unspawns, 1);
    EXPECT_EQ(b->unspawns, 1);
    auto infos = pool->GetAllObjectInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].SpawnCount(), 0);
    EXPECT_EQ(infos[1].SpawnCount(), 0);
}

TEST_F(ObjectPoolTest, ForcedUnspawnReleasesOnlyObjectsNeverUnspawnedNormally) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    auto veteran = TestObject::Create("veteran");
    pool->Register(veteran, true);
    // This normal unspawn ends the right to a forced release, and the Spawn that follows does not
    // bring it back.
    pool->UnspawnObject(veteran, false);
    pool->Spawn("veteran");
    pool->UnspawnObject(veteran, true);
    EXPECT_TRUE(Journal().empty()) << "a normal unspawn earlier took away the right to a forced release";

    auto fresh = TestObject::Create("fresh");
    pool->Register(fresh, true);
    pool->UnspawnTarget(fresh->Target(), true);
    EXPECT_EQ(Journal(), std::vector<std::string>{"fresh forced"});
    EXPECT_EQ(pool->Peek(std::string("fresh")), nullptr);
}

TEST_F(ObjectPoolTest, UnspawnBelowZeroFailsWithoutChangingAnything) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    auto a = TestObject::Create("a");
    pool->Register(a, false);
    const DateTime before = a->LastUseTime();
    // Moves the clock so that a last-use stamp written by the failing call would show up as
    // different from before.
    Advance(5s);
    EXPECT_EQ(MessageOf([&] { pool->UnspawnObject(a, false); }), "Object 'a' spawn count is less than 0.");
    EXPECT_EQ(a->unspawns, 0) << "OnUnspawn did not run";
    EXPECT_TRUE(a->CanForceRelease);
    EXPECT_EQ(a->LastUseTime(), before);
    // The pool is still usable afterwards (the unspawn depth was restored).
    pool->Spawn("a");
    pool->UnspawnObject(a, false);
    EXPECT_EQ(a->unspawns, 1);
}

TEST_F(ObjectPoolTest, LookupFailuresCarryTheirMessages) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("Asset Pool");
    const std::string full =
        "Travok.Managers.ResourceManagerV2.Framework.ObjectPool.PoolTest.(anonymous namespace).TestObject.Asset Pool";
    EXPECT_EQ(pool->FullName(), full);
    auto stranger = TestObject::Create("stranger");
    EXPECT_EQ(MessageOf([&] { pool->UnspawnObject(stranger, false); }),
              "Can not find target in object pool '" + full + "', target name is 'stranger'.");
    // The object and its target are checked before the lookup, so this unregistered object reports
    // its missing target, not that it was not found.
    EXPECT_EQ(MessageOf([&] { pool->UnspawnObject(TestObject::Create("none", false), false); }),
              "Object.Target is invalid.");
    EXPECT_EQ(MessageOf([&] { pool->UnspawnObject(nullptr, false); }), "Object is invalid.");
    EXPECT_EQ(MessageOf([&] { pool->UnspawnTarget(nullptr, false); }), "Target is invalid.");
    EXPECT_NE(MessageOf([&] { pool->SetLocked(stranger->Target(), true); }).find("target type is"), std::string::npos);
    EXPECT_EQ(MessageOf([&] { pool->Register(nullptr, false); }), "Object is invalid.");
    EXPECT_EQ(MessageOf([&] { pool->SetCapacity(-1); }), "Capacity is invalid.");
    EXPECT_EQ(MessageOf([&] { pool->SetExpireTime(-1); }), "ExpireTime is invalid.");
    EXPECT_EQ(MessageOf([&] { pool->Release(ReleaseObjectFilterCallback<TestObject>()); }),
              "Release object filter callback is invalid.");
    EXPECT_NO_THROW(pool->UnspawnByName("unknown", false));
}

TEST_F(ObjectPoolTest, SpawnRulesForSingleAndMultiSpawnPools) {
    auto single = manager.CreateSingleSpawnObjectPool<TestObject>("single");
    auto multi = manager.CreateMultiSpawnObjectPool<TestObject>("multi");
    // Registering with true counts as the first spawn. The single pool then has nothing left to
    // give and returns null without throwing, while the multi pool goes on to 2.
    single->Register(TestObject::Create("x"), true);
    multi->Register(TestObject::Create("x"), true);
    EXPECT_FALSE(single->CanSpawn("x"));
    EXPECT_EQ(single->Spawn("x"), nullptr);
    EXPECT_TRUE(multi->CanSpawn("x"));
    EXPECT_NE(multi->Spawn("x"), nullptr);
    EXPECT_EQ(multi->GetAllObjectInfos()[0].SpawnCount(), 2);
    EXPECT_FALSE(multi->CanSpawn("y"));
}

TEST_F(ObjectPoolTest, ShutdownReleasesObjectsWithAndWithoutTargets) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    // targeted is still in use when the manager shuts down, yet it is released as well: spawn
    // counts do not hold back a shutdown.
    pool->Register(TestObject::Create("targeted"), true);
    pool->Register(TestObject::Create("untargeted", false), false);
    EXPECT_EQ(pool->Count(), 2);
    manager.Shutdown();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"targeted shutdown", "untargeted shutdown"}));
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(ObjectPoolTest, HugeExpireTimeNeverReachesBeforeTheClocksStart) {
    // Only 10 s lie between now and the earliest time the clock can hold, so subtracting 1e30 s
    // would leave its range. The expire moment has to stop at MinValue instead.
    s_Now = ObjectPoolClock::MinValue() + 10s;
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p", 1e30f);
    pool->Register(TestObject::Create("a"), false);
    EXPECT_NO_THROW(pool->Release(0));
    EXPECT_NO_THROW(manager.Update(2e30f, 2e30f));
    EXPECT_EQ(pool->Count(), 1) << "nothing can be older than the expire moment's floor";

    pool->SetExpireTime(5.0f);
    // Now becomes MinValue + 16 s and the expire moment MinValue + 11 s; a was last used at
    // MinValue + 10 s, so it goes.
    Advance(6s);
    pool->Release(0);
    EXPECT_EQ(Journal(), std::vector<std::string>{"a released"});
}

TEST_F(ObjectPoolTest, CustomFilterChoosesWhatGoes) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    pool->Register(TestObject::Create("a"), false);
    pool->Register(TestObject::Create("b"), false);
    int32_t seenCount = -1;
    // The filter receives 7 as passed, not cut down to the two candidates, and its returned list
    // alone decides what is released.
    pool->Release(7, ReleaseObjectFilterCallback<TestObject>(
                         [&](std::vector<std::shared_ptr<TestObject>>& candidates, int32_t count, DateTime) {
                             seenCount = count;
                             return std::vector<std::shared_ptr<TestObject>>{candidates.back()};
                         }));
    EXPECT_EQ(seenCount, 7);
    EXPECT_EQ(Journal(), std::vector<std::string>{"b released"});
}

// Candidates reach the filter in the order of the names, however their spawn counts, locks and flags
// changed, and through whichever path (the pool or the record itself).
TEST_F(ObjectPoolTest, CandidatesFollowTheNamesOrderThroughEveryChange) {
    auto pool = manager.CreateMultiSpawnObjectPool<TestObject>("p");
    std::map<std::string, std::shared_ptr<TestObject>> objects;
    for (const char* name : {"a", "b", "c", "d"}) {
        objects[name] = TestObject::Create(name);
        pool->Register(objects[name], false);
    }
    std::vector<std::string> seen;
    std::string releaseName;
    const ReleaseObjectFilterCallback<TestObject> filter(
        [&](std::vector<std::shared_ptr<TestObject>>& candidates, int32_t, DateTime) {
            seen.clear();
            std::vector<std::shared_ptr<TestObject>> chosen;
            for (const auto& c : candidates) {
                seen.push_back(c->Name());
                if (c->Name() == releaseName) chosen.push_back(c);
            }
            return chosen;
        });
    // A dry run: with releaseName cleared no name matches, so the filter chooses nothing and the
    // pool stays as it was. To release something, set releaseName and call Release directly, as is
    // done for a.
    auto candidates = [&] {
        releaseName.clear();
        pool->Release(0, filter);
        return seen;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(candidates(), (Names{"a", "b", "c", "d"}));

    pool->Spawn("b");
    objects["c"]->SetLocked(true);  // locked behind the pool's back
    EXPECT_EQ(candidates(), (Names{"a", "d"}));
    EXPECT_EQ(pool->CanReleaseCount(), 2);

    releaseName = "a";
    pool->Release(0, filter);
    EXPECT_EQ(Journal(), std::vector<std::string>{"a released"});
    // The new record joins at the end. Once b is unspawned, c unlocked and d flagged off, b and c
    // are back in their old places, ahead of the new a.
    objects["a"] = TestObject::Create("a");
    pool->Register(objects["a"], false);
    pool->UnspawnObject(objects["b"], false);
    objects["c"]->SetLocked(false);
    objects["d"]->customFlag = false;
    EXPECT_EQ(candidates(), (Names{"b", "c", "a"})) << "a name registered again comes last";

    // A second record of a name counts only behind the first.
    auto second = TestObject::Create("c");
    pool->Register(second, false);
    // Changes the record without going through the pool, which still has to notice. The second c
    // is free, but is not offered while the first is in use.
    pool->GetInternalObject(objects["c"]->Target())->Spawn();
    EXPECT_EQ(candidates(), (Names{"b", "a"})) << "the first record of c is in use";
    pool->GetInternalObject(objects["c"]->Target())->Unspawn(false);
    EXPECT_EQ(candidates(), (Names{"b", "c", "a"}));
    // These are b, c, d, the new a and the second c; objects that are not candidates still count.
    EXPECT_EQ(pool->Count(), 5);
}

TEST_F(ObjectPoolTest, ManagerKeepsPoolsByTypeAndName) {
    auto a = manager.CreateMultiSpawnObjectPool<TestObject>("A", 10, 5);
    auto b = manager.CreateMultiSpawnObjectPool<TestObject>("B", 10, -3);
    manager.CreateMultiSpawnObjectPool<TestObject>("C", 10, 1);
    // This single-spawn request clashes with a multi-spawn pool, so the spawn mode is no part of
    // the key.
    EXPECT_EQ(MessageOf([&] { manager.CreateSingleSpawnObjectPool<TestObject>("A"); }),
              "Already exist object pool '" + a->FullName() + "'.");
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_TRUE(manager.HasObjectPool<TestObject>("B"));
    EXPECT_FALSE(manager.HasObjectPool<TestObject>());
    EXPECT_EQ(manager.GetObjectPool<TestObject>("B"), b);

    std::vector<std::string> names;
    // The last argument at creation is the priority, and sorting runs upwards: -3, 1, 5 gives B,
    // C, A.
    for (const auto& pool : manager.GetAllObjectPools(true)) names.push_back(pool->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
    names.clear();
    for (const auto& pool : manager.GetAllObjectPools()) names.push_back(pool->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

    ObjectPoolCondition bigPriority([](const std::shared_ptr<ObjectPoolBase>& p) { return p->Priority() > 0; });
    EXPECT_EQ(manager.GetObjectPools(bigPriority).size(), 2u);
    EXPECT_EQ(MessageOf([&] { manager.GetObjectPool(ObjectPoolCondition()); }), "Condition is invalid.");
    EXPECT_EQ(MessageOf([&] { manager.GetObjectPools(bigPriority, nullptr); }), "Results is invalid.");

    b->Register(TestObject::Create("inB"), false);
    EXPECT_TRUE(manager.DestroyObjectPool<TestObject>("B"));
    EXPECT_EQ(Journal(), std::vector<std::string>{"inB shutdown"});
    EXPECT_FALSE(manager.DestroyObjectPool<TestObject>("B"));
    EXPECT_EQ(MessageOf([&] { manager.DestroyObjectPool(std::shared_ptr<ObjectPoolBase>()); }),
              "Object pool is invalid.");
}

// Runs without the fixture and works on the module held by ResFrameworkEntry, not on a local
// manager. The closing Shutdown keeps that shared module from living on into other tests.
TEST(ObjectPoolModuleTest, IsTheFrameworkModuleWithPriority90) {
    auto module = ResFrameworkEntry::GetModule<IObjectPoolManager>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<ResFrameworkModule>(module)->Priority(), 90);
    EXPECT_EQ(ResFrameworkEntry::GetModule<IObjectPoolManager>(), module);
    ResFrameworkEntry::Shutdown();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool::PoolTest
