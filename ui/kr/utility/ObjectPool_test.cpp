// Pools: counts, actions, the double-release guard and emptied lists.
#include "ui/kr/utility/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"

namespace {

using namespace Travok::UI::KrGUI::Utility;

// Compared with whole log messages by the double-release test, so a change to the logged wording
// brings that test's error count down to 0.
constexpr const char* kTwice = "Internal error. Trying to destroy object that is already released to pool.";

struct Thing {
    int uses = 0;
};

TEST(ObjectPoolTest, CountsFollowGetAndRelease) {
    int got = 0, released = 0;
    // Both counters are captured by reference and declared before the pool, so they outlive its
    // actions. The get action runs for new and reused objects alike, which is why two Gets give
    // uses == 2.
    ObjectPool<Thing> pool([&](Thing& t) { ++got, ++t.uses; }, [&](Thing&) { ++released; });
    auto a = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.countInactive(), 0);
    pool.Release(a);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);
    auto again = pool.Get();
    EXPECT_EQ(again, a);  // reused, not made
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(a->uses, 2);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(released, 1);
    // Overwrites the counter alone. The stack is empty because the object is out, so active is 5 -
    // 0 = 5.
    pool.SetcountAll(5);
    EXPECT_EQ(pool.countActive(), 5);
}

// A second release of a stored object, on top or deeper, would let two owners Get the same object.
TEST(ObjectPoolTest, ReleasingAStoredObjectIsLoggedAndChangesNothing) {
    Engine::LogCapture log;
    int released = 0;
    ObjectPool<Thing> pool(nullptr, [&](Thing&) { ++released; });
    auto a = pool.Get(), b = pool.Get();
    pool.Release(a);
    pool.Release(a);  // on top
    pool.Release(b);
    // The stack is now [a, b]. The scan starts at b and must go down to index 0 to find a, which a
    // check of the top alone would miss.
    pool.Release(a);  // deeper
    EXPECT_EQ(pool.countInactive(), 2);
    // Four releases, but the two refused ones return before the action runs.
    EXPECT_EQ(released, 2);
    int errors = 0;
    for (const auto& e : log.Entries())
        if (e.type == Engine::LogType::Error && e.message == kTwice) ++errors;
    EXPECT_EQ(errors, 2);
    // Takes b, then a, straight from the stack; a duplicate entry would have made x and y equal.
    auto x = pool.Get(), y = pool.Get();
    EXPECT_NE(x, y);

    pool.Release(nullptr);
    EXPECT_EQ(pool.countInactive(), 0);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "null object"));
}

TEST(ListPoolTest, AListComesBackEmptyWithItsCapacity) {
    auto list = ListPool2<int>::Get();
    for (int i = 0; i < 5; ++i) list->push_back(i);
    // Read before the release and compared with itself later, because vector growth differs
    // between standard libraries.
    const auto capacity = list->capacity();
    ListPool2<int>::Release(list);
    auto next = ListPool2<int>::Get();
    EXPECT_EQ(next, list);
    EXPECT_TRUE(next->empty());
    EXPECT_EQ(next->capacity(), capacity);
    ListPool2<int>::Release(next);
}

TEST(ListPoolTest, TypePoolsAreSharedAndResetWithTheProcess) {
    auto s = Pool<std::string>::Get();
    Pool<std::string>::Release(s);
    EXPECT_EQ(Pool<std::string>::Instance().countInactive(), 1);
    // The returned pointer is dropped at once, but s still owns the string. The stack is empty
    // again, so the next release is accepted.
    EXPECT_EQ(Pool<std::string>::Get(), s);
    Pool<std::string>::Release(s);
    // Runs the Reset that the first Instance() call registered; without it both counts below would
    // be 1.
    Engine::ProcessResetHooks::RunAll();
    EXPECT_EQ(Pool<std::string>::Instance().countAll(), 0);
    EXPECT_EQ(Pool<std::string>::Instance().countInactive(), 0);
}

}  // namespace
