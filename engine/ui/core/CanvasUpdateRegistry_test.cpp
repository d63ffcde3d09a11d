/*
 * Drives the canvas update with fake elements and checks the order of the calls they get. Each
 * Recorder writes its name and stage into the shared g_Log, which the tests read after a frame
 * step or a forced update. The fixture clears the log and builds a chain of three scene objects,
 * so elements can sit at three depths. Hooks that run inside Rebuild let a test register,
 * unregister, force an update or throw in the middle of a pass.
 */
#include "engine/ui/core/CanvasUpdateRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// Shared by the recorders so that calls to different elements form one sequence. It outlives a
// single test, hence the clear in SetUp.
std::vector<std::string> g_Log;

// An element that writes every call into the log, with a hook per rebuild.
class Recorder : public ICanvasElement {
public:
    Recorder(std::string name, Transform* t) : m_Name(std::move(name)), m_Transform(t) {}
    void Rebuild(CanvasUpdate stage) override {
        g_Log.push_back(m_Name + ":" + ToText(stage));
        // Runs after the log entry, so a hook that throws or unregisters its element still leaves
        // that stage on record.
        if (onRebuild) onRebuild(stage);
    }
    Transform* GetElementTransform() const override { return m_Transform; }
    void LayoutComplete() override { g_Log.push_back(m_Name + ":LayoutComplete"); }
    void GraphicUpdateComplete() override { g_Log.push_back(m_Name + ":GraphicComplete"); }
    bool IsDestroyed() const override { return destroyed; }

    // Set by hand to play a destroyed component; the recorder itself stays alive through its
    // shared_ptr.
    bool destroyed = false;
    std::function<void(CanvasUpdate)> onRebuild;

private:
    std::string m_Name;
    // A raw pointer, so the scene object given to Make has to outlive the recorder's time in a
    // queue.
    Transform* m_Transform;
};

struct RegistryTest : ::testing::Test {
    // Declared first, so it is constructed before the object references below and destroyed after
    // them.
    Testing::TestPlayer player;
    Ref<SceneObject> root, child, grandChild;
    void SetUp() override {
        g_Log.clear();
        root = SceneObject::Create("Root");
        child = SceneObject::Create("Child");
        child->SetParent(root);
        grandChild = SceneObject::Create("GrandChild");
        grandChild->SetParent(child);
    }
    std::shared_ptr<Recorder> Make(const std::string& name, const Ref<SceneObject>& at) {
        return std::make_shared<Recorder>(name, at->TransformPtr());
    }
};

TEST_F(RegistryTest, LayoutByDepthThenGraphicsInStageOrder) {
    // Queued deepest first, so the expected order top, mid, deep can only come from the sort by
    // depth.
    auto deep = Make("deep", grandChild), top = Make("top", root), mid = Make("mid", child), g = Make("g", child);
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(deep));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(top));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(mid));
    EXPECT_FALSE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(mid)) << "registration is idempotent";
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(g));
    player.Step();
    // Fifteen entries: three layout stages over three elements, three layout completions, then two
    // graphic stages and one completion for g.
    const std::vector<std::string> expected = {
        "top:Prelayout",       "mid:Prelayout",     "deep:Prelayout",      "top:Layout",
        "mid:Layout",          "deep:Layout",       "top:PostLayout",      "mid:PostLayout",
        "deep:PostLayout",     "top:LayoutComplete", "mid:LayoutComplete", "deep:LayoutComplete",
        "g:PreRender",         "g:LatePreRender",   "g:GraphicComplete"};
    EXPECT_EQ(g_Log, expected);
    g_Log.clear();
    player.Step();
    EXPECT_TRUE(g_Log.empty()) << "each registration runs once";
}

TEST_F(RegistryTest, RegistrationDuringAPassWaitsForTheNextUpdate) {
    auto a = Make("a", root), late = Make("late", child), g = Make("g", child);
    bool rebuildingSeen = false;
    a->onRebuild = [&](CanvasUpdate stage) {
        // Overwritten at each stage, so the value checked after the step comes from PostLayout,
        // the last stage run for this element.
        rebuildingSeen = CanvasUpdateRegistry::IsRebuildingLayout() && !CanvasUpdateRegistry::IsRebuildingGraphics();
        if (stage == CanvasUpdate::Layout) {
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(late);
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);  // itself, again
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(g);  // graphics of this update
        }
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    player.Step();
    EXPECT_TRUE(rebuildingSeen);
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "late:Layout"), 0) << "not run in the pass that queued it";
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "a:Layout"), 1) << "not run twice";
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "g:PreRender"), 1);
    g_Log.clear();
    // Without this the second update would register everything again, and the queues would not be
    // empty in the third.
    a->onRebuild = nullptr;
    player.Step();
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "late:Layout"), 1) << "kept for the next update";
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "a:Layout"), 1);
    g_Log.clear();
    player.Step();
    EXPECT_TRUE(g_Log.empty());
}

TEST_F(RegistryTest, DestroyedAndUnregisteredElementsAreSkipped) {
    auto gone = Make("gone", root), dropped = Make("dropped", root), kept = Make("kept", root);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(dropped);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(kept);
    // Destroyed after it was queued, so the update itself has to notice; the element `dead` below
    // covers refusal at registration.
    gone->destroyed = true;
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(dropped.get());
    // Captured by reference: a copy of the shared_ptr in the element's own hook would be a cycle
    // that keeps it alive. After this call neither LatePreRender nor GraphicComplete may appear
    // for it.
    kept->onRebuild = [&](CanvasUpdate) { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(kept.get()); };
    player.Step();
    EXPECT_EQ(g_Log, std::vector<std::string>{"kept:PreRender"}) << "unregistered during its pass: no further stages";
    auto dead = Make("dead", root);
    dead->destroyed = true;
    EXPECT_FALSE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(dead));
}

TEST_F(RegistryTest, ForcedUpdateInsideAPassWarnsAndDoesNothing) {
    auto a = Make("a", root), b = Make("b", root);
    a->onRebuild = [&](CanvasUpdate stage) {
        if (stage == CanvasUpdate::Prelayout) {
            // Prelayout comes before the graphic queue, so this element is still rebuilt by the
            // outer update once its layout passes are over.
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(b);
            // Called while the outer update is inside Rebuild. Running the layout queue again from
            // here would log a second a:Prelayout and enter this hook again.
            Canvas::ForceUpdateCanvases();
        }
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "a:Prelayout"), 1);
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "b:PreRender"), 1) << "once, by the outer update";
    EXPECT_TRUE(player.Log().Contains("during a canvas update")) << "the nested request is reported";
}

TEST_F(RegistryTest, AnExceptionInOneElementDoesNotStopTheOthers) {
    auto bad = Make("bad", root), good = Make("good", root);
    bad->onRebuild = [](CanvasUpdate) { throw InvalidOperationException("broken element"); };
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(bad);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(good);
    player.Step();
    // LatePreRender is the last rebuild stage, so reaching it shows that the update went on after
    // the throw in the PreRender pass.
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "good:LatePreRender"), 1);
    EXPECT_TRUE(player.Log().Contains("broken element"));
}

}  // namespace
}  // namespace Engine
