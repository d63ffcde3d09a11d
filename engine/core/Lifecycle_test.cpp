// Frame order and the callback rules of components.
#include "engine/core/Lifecycle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"

using namespace Engine;
using Testing::TestPlayer;

namespace {

// Shared by all Recorders, so one list shows the order of callbacks across components. Tests clear
// it between steps to compare just what the next step adds.
std::vector<std::string> g_Events;

// Writes "<tag>.<Callback>" for every callback it receives.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : m_Tag(std::move(tag)) {}
    std::string m_Tag;
    // Hooks run inside the callback, after its event is recorded, so a hook that throws or
    // destroys its own object still leaves the event in the list. An empty hook is skipped.
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

protected:
    void Awake() override {
        g_Events.push_back(m_Tag + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_Events.push_back(m_Tag + ".OnEnable"); }
    void Start() override {
        g_Events.push_back(m_Tag + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        g_Events.push_back(m_Tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        g_Events.push_back(m_Tag + ".LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { g_Events.push_back(m_Tag + ".OnDisable"); }
    void OnDestroy() override {
        g_Events.push_back(m_Tag + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationQuit() override { g_Events.push_back(m_Tag + ".OnApplicationQuit"); }
    void OnLowMemory() override { g_Events.push_back(m_Tag + ".OnLowMemory"); }
};

using Events = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // The list is a global and outlives each fixture, so events left by an earlier test are
    // dropped here. The player is a fixture member and is therefore new for every test.
    void SetUp() override { g_Events.clear(); }
    TestPlayer player;
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentAndStartBeforeTheFirstUpdate) {
    auto go = SceneObject::Create("a");
    auto r = go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_Events, (Events{"a.Awake", "a.OnEnable"})) << "creation callbacks run before AddComponent returns";
    g_Events.clear();
    // One step runs all three phases, so Start and the first Update fall in the same frame.
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Start", "a.Update", "a.LateUpdate"}));
    g_Events.clear();
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "a.LateUpdate"})) << "Start runs once";
}

TEST_F(LifecycleTest, AComponentAddedDuringAFrameStartsInTheNextFrame) {
    auto go = SceneObject::Create("host");
    auto host = go->AddComponent<Recorder>("host");
    player.Step();
    g_Events.clear();
    host->onUpdate = [](Recorder& self) {
        // The host is the sole Recorder on the object here, so the count is 1 and the late
        // component is added from inside the host's Update.
        if (!self.GetComponent<Recorder>().Get() || self.GetComponents<Recorder>().size() == 1)
            self.GetSceneObject()->AddComponent<Recorder>("late");
        self.onUpdate = nullptr;
    };
    player.Step();
    EXPECT_EQ(g_Events, (Events{"host.Update", "late.Awake", "late.OnEnable", "host.LateUpdate"}))
        << "the late component must not get Start, Update or LateUpdate in the frame it was added";
    g_Events.clear();
    player.Step();
    // The start phase finishes before the update phase begins, so late.Start comes ahead of
    // host.Update although the host was added first.
    EXPECT_EQ(g_Events, (Events{"late.Start", "host.Update", "late.Update", "host.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto a = SceneObject::Create("a");
    auto ra = a->AddComponent<Recorder>("a");
    auto b = SceneObject::Create("b");
    auto rb = b->AddComponent<Recorder>("b");
    player.Step();
    g_Events.clear();
    // Destroy is called during a's Update, before b has had its turn, so b.Update and b.LateUpdate
    // show that the request waits for the end of the frame.
    ra->onUpdate = [b](Recorder&) { Object::Destroy(b); };
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}))
        << "b still runs this frame and goes at the end of it";
    // The local Refs still own b and its component. The tests below turn false through the
    // destroyed flag, not because the memory is gone.
    EXPECT_FALSE(b);
    EXPECT_TRUE(b == nullptr);
    EXPECT_FALSE(rb) << "components go with their scene object";
    g_Events.clear();
    ra->onUpdate = nullptr;
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyWithADelayWaitsForScaledTime) {
    auto a = SceneObject::Create("a");
    a->AddComponent<Recorder>("a");
    Object::Destroy(a, 0.5f);
    // Four steps of 0.1 s reach 0.4 s, short of the 0.5 s delay. The fifth reaches 0.5 s, and the
    // object must go in that same frame.
    player.Steps(4, 0.1);
    EXPECT_TRUE(a);
    player.Step(0.1);
    EXPECT_FALSE(a) << "due at 0.5 s of scaled time";
}

TEST_F(LifecycleTest, DestroyImmediateInsideOwnUpdateIsSafeAndStopsLaterCallbacks) {
    auto a = SceneObject::Create("a");
    auto ra = a->AddComponent<Recorder>("a");
    player.Step();
    g_Events.clear();
    // The object is destroyed while its own Update is still on the stack. OnDisable and OnDestroy
    // run before the hook returns, and the LateUpdate of that frame must then skip the component.
    ra->onUpdate = [](Recorder& self) { Object::DestroyImmediate(self.GetSceneObject()); };
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ra);
    // The arrow operator throws for an empty Ref only. This one still owns the destroyed
    // component, so its last state can be read.
    EXPECT_EQ(ra->Name(), "a") << "a destroyed object stays readable";
    EXPECT_EQ(Lifecycle::UpdatableCount(), 0);
}

TEST_F(LifecycleTest, ExceptionsAreLoggedPerCallbackAndTheFrameGoesOn) {
    auto a = SceneObject::Create("a");
    auto ra = a->AddComponent<Recorder>("a");
    auto b = SceneObject::Create("b");
    auto rb = b->AddComponent<Recorder>("b");
    // Both hooks throw after their event is recorded, so a.Start and a.Update stay in the expected
    // list. b's callbacks after them show that a failure ends just the one call.
    ra->onStart = [](Recorder&) { throw std::runtime_error("start failed"); };
    ra->onUpdate = [](Recorder&) { throw InvalidOperationException("update failed"); };
    g_Events.clear();
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    auto entries = player.Log().Entries();
    // One exception comes from Start and one from Update, both within the single step.
    ASSERT_EQ(player.Log().Count(LogType::Exception), 2);
    EXPECT_TRUE(player.Log().Contains(LogType::Exception, "InvalidOperationException: update failed"));
    bool contextIsComponent = false;
    // Matches the logged context id with the component's instance id; one matching exception line
    // is enough.
    for (const auto& e : entries)
        if (e.type == LogType::Exception && e.contextId == ra->GetInstanceID()) contextIsComponent = true;
    EXPECT_TRUE(contextIsComponent) << "the failing component is the line's context";
    g_Events.clear();
    // The update hook throws again here. Start is not repeated, although it failed the first time.
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"})) << "a keeps getting Update";
}

TEST_F(LifecycleTest, DisabledComponentsSkipFrameCallbacksAndStartWaitsUntilEnabled) {
    auto go = SceneObject::Create("a");
    auto r = go->AddComponent<Recorder>("a");
    // Disabled before any frame has run, so Start is still pending and has to survive the two
    // steps below.
    r->SetEnabled(false);
    EXPECT_EQ(g_Events, (Events{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    g_Events.clear();
    player.Steps(2);
    EXPECT_TRUE(g_Events.empty());
    r->SetEnabled(true);
    EXPECT_EQ(g_Events, (Events{"a.OnEnable"}));
    // The list is not cleared after enabling, so the expected events still begin with that
    // OnEnable.
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeWhenFirstActivatedAndReenableWithoutAwake) {
    auto parent = SceneObject::Create("p");
    auto child = SceneObject::Create("c");
    child->SetParent(parent);
    // The parent is switched off before the component is added, so Awake is held back even though
    // the child's own active flag stays true.
    parent->SetActive(false);
    auto rc = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_Events.empty()) << "no callbacks on an object inactive in hierarchy";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_Events, (Events{"c.Awake", "c.OnEnable"}));
    // A second round of off and on gives OnDisable and OnEnable without another Awake, since Awake
    // runs once per component.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_Events, (Events{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DetachedTemplatesSleepUntilPlacedInAScene) {
    auto tpl = SceneObject::CreateDetached("tpl");
    auto r = tpl->AddComponent<Recorder>("t");
    EXPECT_TRUE(g_Events.empty());
    EXPECT_FALSE(tpl->GetScene().IsValid());
    auto host = SceneObject::Create("host");
    // Parenting under an object in a scene gives the template that scene and wakes its components
    // before SetParent returns; no frame is needed.
    tpl->SetParent(host);
    EXPECT_EQ(g_Events, (Events{"t.Awake", "t.OnEnable"}));
    EXPECT_TRUE(tpl->GetScene() == host->GetScene());
}

TEST_F(LifecycleTest, OnDestroyOnlyForAwakenedComponents) {
    auto go = SceneObject::Create("a");
    // Deactivated before the component is added, so it never wakes. Destroying it then runs
    // neither OnDisable nor OnDestroy, yet its Ref still tests false.
    go->SetActive(false);
    auto r = go->AddComponent<Recorder>("a");
    Object::DestroyImmediate(go);
    EXPECT_TRUE(g_Events.empty());
    EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto go = SceneObject::Create("a");
    auto r = go->AddComponent<Recorder>("a");
    auto other = go->AddComponent<Recorder>("b");
    player.Step();
    g_Events.clear();
    // The request names the component, not its object, so b on the same object keeps running and
    // is the one Recorder left afterwards.
    Object::Destroy(r);
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(go);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    EXPECT_TRUE(go->GetComponent<Recorder>() == other);
}

TEST_F(LifecycleTest, TheTransformCannotBeDestroyedAlone) {
    auto go = SceneObject::Create("a");
    // The request is refused with one logged error, and the transform stays alive.
    Object::DestroyImmediate(go->GetTransform());
    EXPECT_TRUE(go->GetTransform());
    EXPECT_EQ(player.Log().Count(LogType::Error), 1);
}

TEST_F(LifecycleTest, HierarchyIsDisabledThenDestroyedParentFirst) {
    auto p = SceneObject::Create("p");
    p->AddComponent<Recorder>("p");
    auto c = SceneObject::Create("c");
    c->SetParent(p);
    c->AddComponent<Recorder>("c");
    g_Events.clear();
    Object::DestroyImmediate(p);
    // OnDisable goes through the whole hierarchy before the first OnDestroy, so p.OnDestroy runs
    // when c is already disabled but not yet destroyed.
    EXPECT_EQ(g_Events, (Events{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(c);
    // The child was parented under p, so p was the last root, and destroying it leaves the scene
    // without any.
    EXPECT_EQ(SceneRegistry::Active().RootCount(), 0);
}

TEST_F(LifecycleTest, QuitAndLowMemoryReachAwakeComponentsOfActiveObjects) {
    auto a = SceneObject::Create("a");
    a->AddComponent<Recorder>("a");
    auto b = SceneObject::Create("b");
    b->AddComponent<Recorder>("b");
    // b woke before it was deactivated, so it is left out of the broadcasts for being inactive,
    // not for never having been awake.
    b->SetActive(false);
    g_Events.clear();
    Application::RaiseLowMemory();
    EXPECT_EQ(g_Events, (Events{"a.OnLowMemory"}));
    g_Events.clear();
    Application::Quit();
    // Quit does not cut the frame short: Start, Update and LateUpdate all run first, and
    // OnApplicationQuit follows them.
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Start", "a.Update", "a.LateUpdate", "a.OnApplicationQuit"}));
}

TEST_F(LifecycleTest, SteadyFramesKeepTheListsSizeAndCompactHoles) {
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(SceneObject::Create("o" + std::to_string(i)));
        objects.back()->AddComponent<Recorder>(std::to_string(i));
    }
    player.Step();
    EXPECT_EQ(Lifecycle::UpdatableCount(), 10);
    // Destroys objects 0, 2, 4, 6 and 8, which leaves holes between the survivors. The vector
    // still holds Refs to them, so the count falls from 10 to 5 through the lists, not through
    // freed memory.
    for (int i = 0; i < 10; i += 2) Object::Destroy(objects[static_cast<size_t>(i)]);
    player.Step();
    EXPECT_EQ(Lifecycle::UpdatableCount(), 5);
    g_Events.clear();
    player.Step();
    EXPECT_EQ(g_Events, (Events{"1.Update", "3.Update", "5.Update", "7.Update", "9.Update", "1.LateUpdate", "3.LateUpdate",
                                "5.LateUpdate", "7.LateUpdate", "9.LateUpdate"}))
        << "compaction keeps the order";
}

// The frame lists hold whether each component runs: a change made by an earlier callback of the same phase
// counts for the later ones, and a component enabled again keeps its place.
TEST_F(LifecycleTest, EnablingChangesDuringAFrameCountForTheRestOfItAndKeepThePlace) {
    auto go = SceneObject::Create("o");
    auto a = go->AddComponent<Recorder>("a");
    auto b = go->AddComponent<Recorder>("b");
    auto c = go->AddComponent<Recorder>("c");
    player.Step();
    // b is disabled after a's Update and before its own turn, so it misses Update. c enables it
    // again after b's place in the late phase has passed, so it misses LateUpdate as well and gets
    // just OnEnable.
    a->onUpdate = [&](Recorder&) { b->SetEnabled(false); };
    c->onLateUpdate = [&](Recorder&) { b->SetEnabled(true); };
    g_Events.clear();
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "b.OnDisable", "c.Update", "a.LateUpdate", "c.LateUpdate", "b.OnEnable"}));
    // c goes off and on before its turn. It still updates once, after b, which shows that it was
    // neither moved nor entered twice. b also returns to its place between a and c.
    a->onUpdate = [&](Recorder&) {
        c->SetEnabled(false);
        c->SetEnabled(true);
    };
    c->onLateUpdate = nullptr;
    g_Events.clear();
    player.Step();
    EXPECT_EQ(g_Events, (Events{"a.Update", "c.OnDisable", "c.OnEnable", "b.Update", "c.Update", "a.LateUpdate",
                                "b.LateUpdate", "c.LateUpdate"}));
}
