// KrList reloads over real children on the virtual clock.
#include "ui/kr/KrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/core/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace {

using Travok::UI::KrGUI::KrList;
using Engine::Ref;
using Engine::SceneObject;

// Gives each test a horizontal list with an inactive item template and handlers that write every
// call into one log, so that order, index and reuse can be compared as plain strings.
class KrListTest : public ::testing::Test {
protected:
    KrListTest() {
        auto go = scene.Child("List", {0, 0}, {300, 100});
        list = go->AddComponent<KrList>();
        list->SetDirection(KrList::Direction::Horizontal);
        tmpl = scene.Child("Item", {0, 0}, {10, 10});
        tmpl->SetActive(false);
        list->templateObject = tmpl;
        list->onAddHandler = [this](const Ref<SceneObject>& item, int32_t i) {
            // A clone is known by the name that instantiating gives it, so reused children are
            // logged without the "new" mark.
            calls.push_back("add " + std::to_string(i) + (item->Name() == "Item(Clone)" ? " new" : ""));
        };
        list->onDeleteHandler = [this](const Ref<SceneObject>&, int32_t i) { calls.push_back("delete " + std::to_string(i)); };
    }
    // Adds children that did not come from the template, to stand for items left by an earlier
    // reload.
    void Children(int n) {
        for (int i = 0; i < n; ++i) scene.Child("Child" + std::to_string(i), {0, 0}, {10, 10}, list->GetSceneObject());
    }
    // Declared first, so it is built before the references below and destroyed after them.
    Engine::GraphicsTesting::UiScene scene;
    Ref<KrList> list;
    Ref<SceneObject> tmpl;
    std::vector<std::string> calls;
};

// The rows cover growing, shrinking and an empty list, each with the exact handler calls expected.
TEST_F(KrListTest, ReloadTable) {
    struct Row {
        int children, total;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {3, 5, {"add 0", "add 1", "add 2", "add 3 new", "add 4 new"}},
        {4, 2, {"add 0", "add 1", "delete 2", "delete 3"}},
        {0, 0, {}},
    };
    for (const Row& r : rows) {
        // Runs from the last child to the first, because each immediate destroy shifts the
        // children after it.
        for (int i = list->GetSceneObject()->ChildCount(); i-- > 0;)
            Engine::Object::DestroyImmediate(list->GetSceneObject()->GetChild(i));
        calls.clear();
        Children(r.children);
        list->SettotalCount(r.total);
        list->ReloadData();
        EXPECT_EQ(calls, r.calls) << r.children << " over " << r.total;
        // Holds only because the surplus children are detached within the reload.
        EXPECT_EQ(list->GetSceneObject()->ChildCount(), r.total);  // at once, before the deferred destroys
        EXPECT_TRUE(list->isBind);
    }
}

// Steps the virtual clock frame by frame to pin down when each item is bound and when the flag
// follows.
TEST_F(KrListTest, RoutineReloadBindsOneItemPerFrame) {
    list->syncBindList = false;
    Children(1);
    list->SettotalCount(3);
    list->ReloadData();
    // The first item is bound inside ReloadData itself, before any frame passes.
    EXPECT_EQ(calls, (std::vector<std::string>{"add 0"}));
    EXPECT_FALSE(list->isBind);
    scene.player.Step();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(list->isBind);
    scene.player.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"add 0", "add 1 new", "add 2 new"}));
    // All items are bound by now, but the routine still waits one frame after the last.
    EXPECT_FALSE(list->isBind);
    scene.player.Step();
    EXPECT_TRUE(list->isBind);
}

// With syncBindList off the routine would be expected, yet both items are there without a step
// because the object is inactive.
TEST_F(KrListTest, InactiveListReloadsAtOnce) {
    list->syncBindList = false;
    list->GetSceneObject()->SetActive(false);
    list->SettotalCount(2);
    list->ReloadData();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(list->isBind);
}

// The handler's exception must not leave ReloadData; it ends up in the log with the list's path,
// and the list stays unbound.
TEST_F(KrListTest, FailuresAreLoggedWithTheScenePath) {
    Engine::LogCapture log;
    list->onAddHandler = [](const Ref<SceneObject>&, int32_t) { throw Engine::InvalidOperationException("boom"); };
    list->SettotalCount(1);
    list->ReloadData();
    EXPECT_FALSE(list->isBind);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "KrList:ReloadDataSync error boom Canvas/List"));
    EXPECT_EQ(KrList::ScenePathSceneObject({}), "gameObject is null");
}

TEST_F(KrListTest, DirectionSwapsTheLayoutGroup) {
    auto go = list->GetSceneObject();
    list->Setdirection(KrList::Direction::Horizontal);  // same value: nothing
    EXPECT_EQ(go->GetComponents<Engine::HorizontalLayoutGroup>().size(), 1u);
    list->Setdirection(KrList::Direction::Vertical);
    EXPECT_FALSE(go->GetComponent<Engine::HorizontalLayoutGroup>());
    ASSERT_TRUE(go->GetComponent<Engine::VerticalLayoutGroup>());
    list->SetLayoutGroupSpacing(4);
    EXPECT_EQ(go->GetComponent<Engine::VerticalLayoutGroup>()->Spacing(), 4.0f);
    // Removes the group behind the list's back, so the next spacing call finds none and has to log
    // the error.
    Engine::Object::DestroyImmediate(go->GetComponent<Engine::VerticalLayoutGroup>().Get());
    Engine::LogCapture log;
    list->SetLayoutGroupSpacing(4);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "KrList未挂载LayoutGroup，无法设置spacing！"));
}

}  // namespace
