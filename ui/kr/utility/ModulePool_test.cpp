// Template-instance pools on real scene objects.
#include "ui/kr/utility/ModulePool.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::SceneObject;

// Counts OnRelease calls, so a test can tell a release that was carried out from one that was
// ignored.
class Cell : public ModulePoolItemBase {
public:
    int releases = 0;
    void OnRelease() override { ++releases; }
};

// The template is an active object named "Cell", and that name becomes the identifier of pools
// made without one. The player is a member, so it exists before the constructor body creates the
// object.
class ModulePoolTest : public ::testing::Test {
protected:
    ModulePoolTest() {
        auto go = SceneObject::Create("Cell");
        cell = go->AddComponent<Cell>();
    }
    Testing::TestPlayer player;
    Ref<Cell> cell;
};

TEST_F(ModulePoolTest, RegisteredPoolsAreSharedAndDestroyedByTheirLastUser) {
    auto pool = ModulePool::CreatePool("", cell, 3);
    EXPECT_EQ(pool->identifier(), "Cell");
    EXPECT_EQ(pool->countInactive(), 3);
    EXPECT_FALSE(cell->GetSceneObject()->ActiveSelf());  // the template itself is switched off
    EXPECT_TRUE(pool->isManaged());
    // Stored instances sit under the manager, which lives under "ManagerObj" across scene loads.
    auto holder = SceneObject::Find(ModulePoolManager::kManagerObjName);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->IsDontDestroyOnLoad());
    EXPECT_EQ(pool->root(), ModulePoolManager::instance()->cacheTransform());

    // The second request adds a user and nothing else: the 5 is ignored and the total stays at 3.
    auto again = ModulePool::CreatePool("Cell", cell, 5);
    EXPECT_EQ(again, pool);
    EXPECT_EQ(pool->spawnCount(), 2);
    EXPECT_EQ(pool->countAll(), 3);

    auto stored = ModulePool::Get("Cell");
    ModulePool::Release("Cell", stored);
    // Two users: this call lowers the count from 2 to 1 and keeps everything, the next one reaches
    // 0 and frees the stored instances.
    pool->Destroy();
    EXPECT_EQ(ModulePool::GetPool("Cell"), pool);
    EXPECT_TRUE(stored);
    pool->Destroy();
    EXPECT_FALSE(ModulePool::GetPool("Cell"));
    EXPECT_FALSE(stored);  // destroyed with the pool
    EXPECT_EQ(pool->countAll(), 0);
    EXPECT_EQ(pool->identifier(), "");
    // A destroyed pool refuses to make instances; unknown identifiers answer none.
    EXPECT_THROW(pool->Get(), Engine::InvalidOperationException);
    EXPECT_FALSE(ModulePool::Get("Cell"));
}

TEST_F(ModulePoolTest, PersistentPoolsSurviveTheirUsers) {
    auto pool = ModulePool::CreatePool(cell, 1);
    pool->Setpersistent(true);
    // The count goes from 1 to 0 and then to -1, yet the persistent flag keeps the pool registered
    // and its instance stored.
    pool->Destroy();
    pool->Destroy();
    EXPECT_EQ(ModulePool::GetPool("Cell"), pool);
    EXPECT_EQ(pool->countInactive(), 1);
    // Clears the persistent flag first, which is why this call succeeds where the two above freed
    // nothing.
    ModulePool::DestroyPoolAll();
    EXPECT_EQ(ModulePool::RegisteredCount(), 0);
    EXPECT_EQ(pool->countInactive(), 0);
}

TEST_F(ModulePoolTest, GetAndReleaseCounts) {
    // Starting with no instances lets the first Get make one after the callbacks are set, so the
    // allocation is seen.
    auto pool = ModulePool::CreatePool(cell, 0);
    int allocs = 0, gets = 0, releases = 0;
    pool->SetActionOnAlloc([&](const ModulePool::Item&) { ++allocs; });
    pool->SetActionOnGet([&](const ModulePool::Item&) { ++gets; });
    pool->SetActionOnRelease([&](const ModulePool::Item&) { ++releases; });
    auto item = pool->Get();
    EXPECT_EQ(pool->countAll(), 1);
    EXPECT_EQ(pool->countInactive(), 0);
    EXPECT_EQ(pool->countActive(), 1);
    EXPECT_FALSE(item->GetSceneObject()->ActiveSelf());  // the caller activates it
    item->GetSceneObject()->SetActive(true);
    item->GetTransform()->SetLocalScale({2, 2, 2});
    pool->Release(item);
    EXPECT_FALSE(item->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(item->GetTransform()->LocalScale().Equals(Engine::Vector3(0, 0, 0)));
    EXPECT_EQ(item.As<Cell>()->releases, 1);
    EXPECT_EQ(pool->Get(), item);  // reused, scale back to one
    EXPECT_TRUE(item->GetTransform()->LocalScale().Equals(Engine::Vector3(1, 1, 1)));
    // One allocation serves two Gets, with one release between them.
    EXPECT_EQ((std::array<int, 3>{allocs, gets, releases}), (std::array<int, 3>{1, 2, 1}));
}

// Storing one instance twice would hand it to two users.
TEST_F(ModulePoolTest, ASecondReleaseOfAStoredInstanceIsIgnored) {
    Engine::LogCapture log;
    auto pool = ModulePool::CreatePool(cell, 0);
    auto item = pool->Get();
    pool->Release(item);
    pool->Release(item);
    EXPECT_EQ(pool->countInactive(), 1);
    EXPECT_EQ(pool->countAll(), 1);
    EXPECT_EQ(item.As<Cell>()->releases, 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "already stored"));
    // The first Get takes the stored instance and the second has to make another. Had the repeated
    // release pushed the item again, both would return the same object.
    auto a = pool->Get(), b = pool->Get();
    EXPECT_NE(a, b);
}

TEST_F(ModulePoolTest, APoolWithoutRootGivesUpReleasedInstances) {
    auto pool = ModulePool::CreatePool(cell, 1);
    auto item = pool->Get();
    // Frees the pool while its only instance is out, which sets the total to 0 and clears the
    // root. The release below then finds no root, stores nothing and lowers the total to -1.
    pool->ForceDestroy();
    EXPECT_FALSE(pool->root());
    pool->Release(item);
    EXPECT_EQ(pool->countInactive(), 0);
    EXPECT_EQ(pool->countAll(), -1);
    EXPECT_TRUE(item);  // left where it was, inactive
    EXPECT_FALSE(item->GetSceneObject()->ActiveSelf());
}

TEST_F(ModulePoolTest, NoManagerIsMadeAfterOneWasDestroyed) {
    auto manager = ModulePoolManager::instance();
    // Destroying the object runs the manager's OnDestroy, which sets the flag that stops
    // instance() from making a replacement. The pool made below therefore has no manager.
    Engine::Object::DestroyImmediate(manager->GetSceneObject());
    EXPECT_TRUE(ModulePoolManager::Destroyed());
    EXPECT_FALSE(ModulePoolManager::instance());
    auto pool = ModulePoolManager::CreatePool(cell, 0);
    EXPECT_FALSE(pool->isManaged());
}

}  // namespace
