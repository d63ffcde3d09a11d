/*
 * Exercises the record pool, the recycling linked list with its ranges, the multi-dictionary built
 * on them, and the type-and-name key. The pool tests share process-wide static state, so their
 * fixture empties the pool and turns strict checks off around each test, and counts can be
 * compared with exact numbers. They drive the pool through acquire, release, add and remove, then
 * read the outcome from its statistics. The last pool test does the same from several threads, and
 * the container tests that follow use local objects and need no fixture.
 */
#include "resource/framework/base/ReferencePool.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <thread>

#include "resource/framework/base/ResFrameworkLinkedList.h"
#include "resource/framework/base/ResFrameworkMultiDictionary.h"
#include "resource/framework/base/TypeNamePair.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Framework::PoolTest {

namespace {

using TestSupport::MessageOf;

struct Note : IReference {
    int value = 0;
    int clears = 0;
    void Clear() override {
        value = 0;
        ++clears;
    }
};
struct OtherNote : IReference {
    void Clear() override {}
};
// Clear leaves owners alone on purpose: holders raise it after acquiring and lower it before
// releasing, so a record at rest in the queue reads 0. A holder that finds another value has met a
// second holder.
struct StressNote : IReference {
    std::atomic<int> owners{0};
    void Clear() override {}
};

// Returns a copy, or nullopt when the type has no collection in the snapshot. Tests that
// dereference the result directly have used the type beforehand.
std::optional<ReferencePoolInfo> InfoOf(const std::vector<ReferencePoolInfo>& infos, const std::type_info& type) {
    for (const auto& info : infos)
        if (info.Type() == type) return info;
    return std::nullopt;
}

class ReferencePoolTest : public ::testing::Test {
protected:
    // The pool is static, so collections and the strict flag would otherwise carry over from
    // whichever test ran before and shift the counts.
    void SetUp() override {
        ReferencePool::ClearAll();
        ReferencePool::SetEnableStrictCheck(false);
    }
    void TearDown() override {
        ReferencePool::SetEnableStrictCheck(false);
        ReferencePool::ClearAll();
    }
};

}  // namespace

TEST_F(ReferencePoolTest, AcquireCreatesThenReusesReleasedRecords) {
    // The pool is empty here, so this acquire has to make a record. That is why the add count
    // reads 1 although nothing was added explicitly.
    auto a = ReferencePool::Acquire<Note>();
    a->value = 5;
    auto infos = ReferencePool::GetAllReferencePoolInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].AddReferenceCount(), 1);
    EXPECT_EQ(infos[0].UsingReferenceCount(), 1);

    // The shared_ptr is moved into Release, so only the raw address remains for comparison.
    // Reading through it afterwards is valid because the queue now holds the record.
    Note* raw = a.get();
    ReferencePool::Release(std::move(a));
    EXPECT_EQ(raw->value, 0) << "released records are cleared";
    auto b = ReferencePool::Acquire<Note>();
    EXPECT_EQ(b.get(), raw) << "the released record is handed out again";

    // Two acquires and one release leave 2 - 1 = 1 in use. The add count stays at 1 because the
    // second acquire took the queued record instead of making one.
    infos = ReferencePool::GetAllReferencePoolInfos();
    EXPECT_EQ(infos[0].AcquireReferenceCount(), 2);
    EXPECT_EQ(infos[0].ReleaseReferenceCount(), 1);
    EXPECT_EQ(infos[0].AddReferenceCount(), 1);
    EXPECT_EQ(infos[0].UsingReferenceCount(), 1);
    EXPECT_EQ(infos[0].UnusedReferenceCount(), 0);
    EXPECT_EQ(ReferencePool::Count(), 1);
}

TEST_F(ReferencePoolTest, DoubleReleaseRefusedOnlyUnderStrictChecks) {
    auto a = ReferencePool::Acquire<Note>();
    // Passes a copy, not a move, so that the test still has a handle with which to release the
    // same record again.
    ReferencePool::Release(a);
    // Strict checks go on after the first release, yet the second is refused: what matters is that
    // the record is queued now, not which mode was active when it got there.
    ReferencePool::SetEnableStrictCheck(true);
    EXPECT_EQ(MessageOf([&] { ReferencePool::Release(a); }), "The reference has been released.");
    EXPECT_EQ(InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note))->UnusedReferenceCount(), 1);

    ReferencePool::SetEnableStrictCheck(false);
    ReferencePool::Release(a);
    EXPECT_EQ(InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note))->UnusedReferenceCount(), 2)
        << "without strict checks the record is queued twice";
    // Both handed out again are the same object, still alive (shared ownership keeps that safe).
    auto x = ReferencePool::Acquire<Note>();
    // The queue holds the same pointer in two entries, so two acquires in a row both yield it.
    auto y = ReferencePool::Acquire<Note>();
    EXPECT_EQ(x.get(), y.get());
    // Strict checks are off at this point, which shows that a null reference is refused in either
    // mode.
    EXPECT_EQ(MessageOf([] { ReferencePool::Release(nullptr); }), "Reference is invalid.");
}

TEST_F(ReferencePoolTest, AddRemoveAndRemoveAllCount) {
    ReferencePool::Add<Note>(3);
    // Asks for more than the 3 queued records. The removed count must grow by what was really
    // dropped, not by the 10 requested.
    ReferencePool::Remove<Note>(10);
    auto info = InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->AddReferenceCount(), 3);
    EXPECT_EQ(info->RemoveReferenceCount(), 3) << "a removal is cut to what is queued";
    EXPECT_EQ(info->UnusedReferenceCount(), 0);

    // The removed count runs on from the 3 above: 1 from Remove and the remaining 3 from RemoveAll
    // give 3 + 1 + 3 = 7.
    ReferencePool::Add<Note>(4);
    ReferencePool::Remove<Note>(1);
    ReferencePool::RemoveAll<Note>();
    info = InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note));
    EXPECT_EQ(info->RemoveReferenceCount(), 7);

    // The run-time type forms reach the same collection once the type is known.
    ReferencePool::Add(typeid(Note), 2);
    // The run-time form has no T to construct, so it depends on the typed calls above having
    // registered Note. Two records were added and one is taken, which leaves 1 unused.
    auto r = ReferencePool::Acquire(typeid(Note));
    EXPECT_NE(dynamic_cast<Note*>(r.get()), nullptr);
    EXPECT_EQ(InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note))->UnusedReferenceCount(), 1);
    ReferencePool::RemoveAll(typeid(Note));

    // The refusal of an unknown type depends on strict checks, so they must be on before int is
    // tried.
    ReferencePool::SetEnableStrictCheck(true);
    EXPECT_EQ(MessageOf([] { ReferencePool::Acquire(typeid(int)); }), "Reference type 'int' is invalid.");
}

TEST_F(ReferencePoolTest, ClearAllForgetsCollectionsAndStartsFresh) {
    ReferencePool::Add<Note>(2);
    // Acquiring and releasing at once is enough to give OtherNote a collection, which makes two
    // together with Note.
    ReferencePool::Release(ReferencePool::Acquire<OtherNote>());
    EXPECT_EQ(ReferencePool::Count(), 2);
    ReferencePool::ClearAll();
    EXPECT_EQ(ReferencePool::Count(), 0);
    EXPECT_TRUE(ReferencePool::GetAllReferencePoolInfos().empty());

    // Note's typed form has already cached a collection that ClearAll detached. This call must
    // notice that and attach a new one, or the statistics below would not list Note.
    auto n = ReferencePool::Acquire<Note>();
    auto info = InfoOf(ReferencePool::GetAllReferencePoolInfos(), typeid(Note));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->AcquireReferenceCount(), 1) << "a fresh collection counts from zero";
    EXPECT_EQ(info->AddReferenceCount(), 1) << "the queued records were dropped";
}

// Several threads start together and acquire and release at once, with and without strict checks; while
// they do, one of them releases a record of its own type twice, which strict checks must refuse every time.
TEST_F(ReferencePoolTest, StressFromSeveralThreadsBalances) {
    // Each pass makes 6 * 20000 = 120000 acquires of StressNote. The strict pass adds 20000 / 500
    // = 40 double releases, at i = 0, 500, up to 19500.
    constexpr int kThreads = 6;
    constexpr int kRounds = 20000;
    constexpr int kDoubleReleaseEvery = 500;
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict checks" : "no strict checks");
        // Restarts the counters for each pass; without it the second pass would report the first
        // one's acquires as well.
        ReferencePool::ClearAll();
        ReferencePool::SetEnableStrictCheck(strict);
        std::atomic<int> doubleOwned{0};
        std::atomic<int> refused{0};
        // Holds the threads until the last has arrived, so that they contend from the first round
        // instead of running one after another as they are created.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop goes on changing t. The rest
            // is captured by reference, which holds because the threads are joined before those
            // locals go away.
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                std::vector<std::shared_ptr<StressNote>> held;
                for (int i = 0; i < kRounds; ++i) {
                    auto r = ReferencePool::Acquire<StressNote>();
                    if (r->owners.fetch_add(1) != 0) ++doubleOwned;
                    held.push_back(std::move(r));
                    // The limit cycles from 1 to 5, so a batch is let go when it falls back to 1.
                    // Thread 1 releases after i = 4, 9, 14 and so on, while thread 2 does so after
                    // i = 3, 8, 13. The shift by t mixes releases from some threads with acquires
                    // from others.
                    if (held.size() > static_cast<size_t>(1 + (i + t) % 5)) {
                        for (auto& h : held) {
                            // Must come before Release. Once the record is queued another thread
                            // may acquire it, and a late decrement would make that thread count a
                            // double owner that never existed.
                            h->owners.fetch_sub(1);
                            ReferencePool::Release(std::move(h));
                        }
                        // The moved-from pointers still count towards size(), so without this the
                        // next round would release null references.
                        held.clear();
                    }
                    // Only this thread uses OtherNote, so the second release always finds the record queued.
                    if (t == 0 && strict && i % kDoubleReleaseEvery == 0) {
                        auto lone = ReferencePool::Acquire<OtherNote>();
                        // Releases a copy, so lone still refers to the queued record for the
                        // second attempt.
                        ReferencePool::Release(lone);
                        if (MessageOf([&] { ReferencePool::Release(lone); }) == "The reference has been released.")
                            ++refused;
                    }
                }
                // Returns what the last unfinished batch still holds; otherwise the in-use count
                // could not come down to 0.
                for (auto& h : held) {
                    h->owners.fetch_sub(1);
                    ReferencePool::Release(std::move(h));
                }
            });
        }
        // The statistics and the plain comparisons below are meaningful only after the last thread
        // has finished.
        for (auto& th : threads) th.join();
        EXPECT_EQ(doubleOwned.load(), 0) << "a record is never handed to two holders at once";
        const auto infos = ReferencePool::GetAllReferencePoolInfos();
        auto info = InfoOf(infos, typeid(StressNote));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->AcquireReferenceCount(), kThreads * kRounds);
        EXPECT_EQ(info->ReleaseReferenceCount(), kThreads * kRounds);
        EXPECT_EQ(info->UsingReferenceCount(), 0);
        // How many records get made depends on thread timing, so the test compares the two counts
        // instead of expecting a fixed number.
        EXPECT_EQ(info->UnusedReferenceCount(), info->AddReferenceCount()) << "every record made is back in the queue";
        if (strict) {
            EXPECT_EQ(refused.load(), kRounds / kDoubleReleaseEvery) << "every double release was refused";
            auto lone = InfoOf(infos, typeid(OtherNote));
            ASSERT_TRUE(lone.has_value());
            // Only the first release of each pair counts, so 40 pairs give 40 releases. As each
            // acquire finds the record queued by the round before, one record serves them all.
            EXPECT_EQ(lone->ReleaseReferenceCount(), kRounds / kDoubleReleaseEvery) << "refusals are not counted";
            EXPECT_EQ(lone->UnusedReferenceCount(), 1) << "the record is queued once";
            EXPECT_EQ(lone->UsingReferenceCount(), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Containers

TEST(ResFrameworkLinkedListTest, NodesAreRecycled) {
    ResFrameworkLinkedList<int> list;
    EXPECT_EQ(MessageOf([&] { list.RemoveFirst(); }), "First is invalid.");
    EXPECT_EQ(MessageOf([&] { list.RemoveLast(); }), "Last is invalid.");
    auto* one = list.AddLast(1);
    list.AddLast(2);
    list.AddFirst(0);
    // Inserting after the node of 1 turns 0, 1, 2 into 0, 1, 9, 2, and the returned node is kept
    // to recognise it after recycling.
    auto* nine = list.AddAfter(one, 9);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{0, 1, 9, 2}));
    EXPECT_TRUE(list.Remove(9));
    EXPECT_FALSE(list.Remove(42));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.CachedNodeCount(), 1);
    auto* reused = list.AddLast(7);
    EXPECT_EQ(list.CachedNodeCount(), 0) << "the next insertion takes the cached node";
    EXPECT_EQ(reused, nine) << "the very node removed before";
    EXPECT_EQ(reused->List(), &list);
    EXPECT_EQ(list.Last()->Value(), 7);
    EXPECT_EQ(list.FindLast(7), reused);
    // Four items copied from index 1 fill the five slots exactly, and the untouched -1 shows that
    // nothing is written before the index.
    std::vector<int> copy(5, -1);
    list.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::vector<int>{-1, 0, 1, 2, 7}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CachedNodeCount(), 4);
    list.ClearCachedNodes();
    EXPECT_EQ(list.CachedNodeCount(), 0);

    // A node that belongs to another list can be neither removed from nor adopted by this one.
    ResFrameworkLinkedList<int> other;
    auto* foreign = other.AddLast(3);
    EXPECT_THROW(list.Remove(foreign), Engine::InvalidOperationException);
    EXPECT_THROW(list.AddLast(foreign), Engine::InvalidOperationException);
}

TEST(ResFrameworkLinkedListTest, RangesCountAndEnumerateUpToTheirTerminal) {
    ResFrameworkLinkedList<std::string> list;
    auto* a = list.AddLast("a");
    list.AddLast("b");
    auto* c = list.AddLast("c");
    EXPECT_EQ(MessageOf([&] { ResFrameworkLinkedListRange<std::string>(a, a); }), "Range is invalid.");
    EXPECT_EQ(MessageOf([&] { ResFrameworkLinkedListRange<std::string>(nullptr, a); }), "Range is invalid.");
    ResFrameworkLinkedListRange<std::string> range(a, c);
    // From a up to c counts a and b; the terminal c is not part of the range.
    EXPECT_EQ(range.Count(), 2);
    EXPECT_TRUE(range.Contains("b"));
    EXPECT_FALSE(range.Contains("c"));
    std::vector<std::string> seen(range.begin(), range.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    ResFrameworkLinkedListRange<std::string> none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Count(), 0);
    EXPECT_FALSE(none.Contains("a"));
}

TEST(ResFrameworkMultiDictionaryTest, LayoutAfterAddsAndRemovals) {
    ResFrameworkMultiDictionary<int, std::string> d;
    d.Add(1, "a");
    d.Add(2, "b");
    d.Add(1, "c");
    // Reads the underlying list afresh on each call, so one lambda shows the layout after each
    // change.
    auto layout = [&] { return std::vector<std::string>(d.Values().begin(), d.Values().end()); };
    EXPECT_EQ(layout(), (std::vector<std::string>{"a", "c", "", "b", ""})) << "values, then each key's terminal";
    EXPECT_EQ(std::vector<std::string>(d[1].begin(), d[1].end()), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(d.Contains(1, "c"));
    EXPECT_FALSE(d.Contains(2, "c"));

    EXPECT_TRUE(d.Remove(1, "a"));
    EXPECT_EQ(d[1].First()->Value(), "c") << "the key's range now starts at its next value";
    EXPECT_EQ(layout(), (std::vector<std::string>{"c", "", "b", ""}));
    EXPECT_FALSE(d.Remove(1, "zzz"));
    EXPECT_FALSE(d.Remove(3, "a"));

    // This is the key's last value, so two entries leave the list at once, the value and the
    // terminal.
    EXPECT_TRUE(d.Remove(1, "c"));
    EXPECT_FALSE(d.Contains(1)) << "removing a key's last value removes the key and its terminal";
    EXPECT_EQ(layout(), (std::vector<std::string>{"b", ""}));

    d.Add(3, "x");
    d.Add(3, "y");
    // Key 2 already has a range, so its new value goes in before that range's terminal, ahead of
    // key 3's entries, and not at the end of the list.
    d.Add(2, "b2");
    EXPECT_EQ(layout(), (std::vector<std::string>{"b", "b2", "", "x", "y", ""}));
    EXPECT_TRUE(d.RemoveAll(3));
    EXPECT_FALSE(d.RemoveAll(3));
    EXPECT_EQ(layout(), (std::vector<std::string>{"b", "b2", ""}));
    // Counts keys, not values: key 2 alone remains, with two values.
    EXPECT_EQ(d.Count(), 1);
    ResFrameworkLinkedListRange<std::string> range;
    EXPECT_TRUE(d.TryGetValue(2, range));
    EXPECT_EQ(range.Count(), 2);
    // Indexing with an absent key gives an invalid range and does not throw.
    EXPECT_FALSE(d[9].IsValid());
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.Values().Count(), 0);
}

// The expected texts below spell out the namespaces around this type, so moving or renaming it
// changes them.
struct AssetThing {};

TEST(TypeNamePairTest, TextEqualityAndHash) {
    TypeNamePair unnamed(typeid(AssetThing));
    TypeNamePair empty(typeid(AssetThing), "");
    TypeNamePair pool(typeid(AssetThing), "Asset Pool");
    EXPECT_TRUE(unnamed == empty);
    // Pairs that compare equal must hash equal, or a hashed lookup could miss an existing entry.
    EXPECT_EQ(std::hash<TypeNamePair>()(unnamed), std::hash<TypeNamePair>()(empty));
    EXPECT_FALSE(unnamed == pool);
    // The same name under a different type is a different key.
    EXPECT_FALSE(pool == TypeNamePair(typeid(int), "Asset Pool"));
    EXPECT_EQ(unnamed.ToString(), "Travok.Managers.ResourceManagerV2.Framework.PoolTest.AssetThing");
    EXPECT_EQ(pool.ToString(), "Travok.Managers.ResourceManagerV2.Framework.PoolTest.AssetThing.Asset Pool");
    // A default pair may exist without a type and fails only when its text is asked for, while a
    // null type pointer is refused on construction.
    EXPECT_EQ(MessageOf([] { TypeNamePair().ToString(); }), "Type is invalid.");
    EXPECT_EQ(MessageOf([] { TypeNamePair(static_cast<const std::type_info*>(nullptr)); }), "Type is invalid.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::PoolTest
