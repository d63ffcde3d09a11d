// Instantiate: deep copies, reference remapping, creation callbacks, and cloners from other layers.
#include "engine/core/Clone.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// Callback log shared by all Linkers, originals and clones alike. A global outlives the fixture,
// so SetUp empties it before each test.
std::vector<std::string> g_Events;

// References inside and outside the cloned hierarchy, and a value field.
class Linker : public Component {
public:
    Ref<SceneObject> target;     // may point inside or outside
    Ref<Linker> peer;            // a component
    int value = 0;
    // Written by Awake. The copy constructor carries the original's value over, so a clone's flag
    // tells something only once its own Awake has overwritten it.
    bool awakeSawRemappedTarget = false;

    // Serves cloning and release alike: with a clone context an inner reference moves to its
    // clone, with the release context both fields become none, which breaks cycles. value is left
    // out because the copy constructor already carries it.
    void RemapReferences(const CloneContext& ctx) override {
        target = ctx.Remap(target);
        peer = ctx.Remap(peer);
    }

protected:
    void Awake() override {
        // Name() answers the owner's name, so the logged text also shows that the clone was
        // renamed before its Awake ran.
        g_Events.push_back("Awake " + Name());
        awakeSawRemappedTarget = target && target->Name() != "outside";
    }
    void OnEnable() override { g_Events.push_back("OnEnable " + Name()); }
};

// Not copyable: only a registered cloner can clone it.
class Handle : public Component {
public:
    Handle() = default;
    // Makes std::is_copy_constructible false, so RegisterCopyable registers nothing for this type
    // and cloning it depends on a cloner registered elsewhere or on the fallback.
    Handle(const Handle&) = delete;
    std::string label;
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { g_Events.clear(); }
    Testing::TestPlayer player;
};

}  // namespace

TEST_F(InstantiateTest, DeepCopyRemapsReferencesInsideAndKeepsThoseOutside) {
    auto outside = SceneObject::Create("outside");
    auto root = SceneObject::Create("root");
    auto child = SceneObject::Create("child");
    child->SetParent(root);
    auto rootLink = root->AddComponent<Linker>();
    auto childLink = child->AddComponent<Linker>();
    // The references run both down and up the hierarchy, root to child and child to root, so
    // neither clone could be finished before the other exists; creating everything first makes
    // both resolvable.
    rootLink->target = child;
    rootLink->peer = childLink;
    rootLink->value = 42;
    childLink->target = outside;
    childLink->peer = rootLink;
    // An inactive child is still cloned, but its components get no Awake, so the expected log
    // below holds two entries rather than four.
    child->SetActive(false);
    g_Events.clear();

    auto clone = Instantiate(root);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Name(), "root(Clone)");
    ASSERT_EQ(clone->ChildCount(), 1);
    auto cloneChild = clone->GetChild(0);
    EXPECT_EQ(cloneChild->Name(), "child") << "only the root is renamed";
    EXPECT_FALSE(cloneChild->ActiveSelf()) << "active flags are copied";
    auto cRoot = clone->GetComponent<Linker>();
    auto cChild = cloneChild->GetComponent<Linker>();
    ASSERT_TRUE(cRoot);
    ASSERT_TRUE(cChild);
    EXPECT_FALSE(cRoot == rootLink);
    EXPECT_EQ(cRoot->value, 42);
    EXPECT_TRUE(cRoot->target == cloneChild) << "a reference into the original must point into the clone";
    EXPECT_TRUE(cRoot->peer == cChild);
    EXPECT_TRUE(cChild->peer == cRoot);
    EXPECT_TRUE(cChild->target == outside) << "a reference outside the original stays";
    EXPECT_TRUE(rootLink->target == child) << "the original is untouched";
    EXPECT_EQ(g_Events, (std::vector<std::string>{"Awake root(Clone)", "OnEnable root(Clone)"}))
        << "creation callbacks of the active part run before Instantiate returns";
    EXPECT_TRUE(cRoot->awakeSawRemappedTarget) << "Awake sees the remapped references";
    EXPECT_TRUE(clone->GetScene() == root->GetScene());
}

TEST_F(InstantiateTest, InstantiatingAComponentAnswersTheCopysComponent) {
    auto root = SceneObject::Create("root");
    auto link = root->AddComponent<Linker>();
    link->value = 5;
    Ref<Linker> copy = Instantiate(link);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value, 5);
    EXPECT_FALSE(copy == link);
    EXPECT_EQ(copy->GetSceneObject()->Name(), "root(Clone)");
}

TEST_F(InstantiateTest, FromATemplateUnderAParentWithLocalValues) {
    auto tpl = SceneObject::CreateDetached("Dialog");
    tpl->GetTransform()->SetLocalPosition({1, 2, 0});
    tpl->AddComponent<Linker>()->target = tpl;
    EXPECT_TRUE(g_Events.empty());
    auto canvas = SceneObject::Create("canvas");
    canvas->GetTransform()->SetLocalPosition({100, 0, 0});
    // This overload keeps the local position, so the copy sits at local (1, 2, 0) although the
    // canvas is at x = 100.
    auto clone = Instantiate(tpl, canvas->GetTransform());
    EXPECT_TRUE(clone->Parent() == canvas);
    EXPECT_TRUE(clone->GetTransform()->LocalPosition() == Vector3(1, 2, 0));
    EXPECT_TRUE(clone->GetComponent<Linker>()->target == clone) << "a self reference points to the copy";
    EXPECT_EQ(g_Events.size(), 2u);
    EXPECT_FALSE(tpl->GetScene().IsValid()) << "the template stays outside every scene";

    auto placed = Instantiate(tpl, Vector3(5, 5, 5), Quaternion::identity);
    EXPECT_TRUE(placed->GetTransform()->Position() == Vector3(5, 5, 5));
    // With true the world position is kept instead: the template's (1, 2, 0) has to become local x
    // = 1 - 100 = -99 under the canvas.
    auto stays = Instantiate(tpl, canvas->GetTransform(), true);
    EXPECT_TRUE(stays->GetTransform()->Position() == Vector3(1, 2, 0));
}

TEST_F(InstantiateTest, NoneAndUnclonableTypesRaiseWithoutLeavingHalfACopy) {
    EXPECT_THROW(Instantiate(Ref<SceneObject>()), ArgumentException);
    auto root = SceneObject::Create("root");
    root->AddComponent<Handle>();
    EXPECT_THROW(Instantiate(root), NotSupportedException);
    EXPECT_EQ(root->GetScene().RootCount(), 1);
    Object::DestroyImmediate(root);
    EXPECT_THROW(Instantiate(root), ArgumentException) << "a destroyed original counts as none";
}

TEST_F(InstantiateTest, ARegisteredClonerReplacesTheDefaultAndDrivesTheCopy) {
    CloneRegistry::Register(typeid(Handle), ObjectCloner{
                                                [](const Object&) -> std::shared_ptr<Object> { return std::make_shared<Handle>(); },
                                                [](const Object& from, Object& to, const CloneContext&) {
                                                    // The suffix shows that this function filled the
                                                    // field, since a plain copy would give "h".
                                                    static_cast<Handle&>(to).label =
                                                        static_cast<const Handle&>(from).label + " copied";
                                                },
                                                {}});
    auto root = SceneObject::Create("root");
    root->AddComponent<Handle>()->label = "h";
    // create makes a Handle that is enabled by default and copy does not touch the flag, so the
    // false checked below has to come from the engine.
    root->GetComponent<Handle>()->SetEnabled(false);
    auto clone = Instantiate(root);
    auto h = clone->GetComponent<Handle>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->label, "h copied");
    EXPECT_FALSE(h->Enabled()) << "the enabled flag is carried by the engine for every cloner";
}

TEST_F(InstantiateTest, ReferencesBetweenDestroyedObjectsDoNotKeepTheirMemory) {
    auto a = SceneObject::Create("a");
    auto b = SceneObject::Create("b");
    auto la = a->AddComponent<Linker>();
    auto lb = b->AddComponent<Linker>();
    la->peer = lb;
    lb->peer = la;
    la->target = a;  // back to its own object
    auto copy = Instantiate(a);  // the copy's references point into the copy (and at b)
    WeakRef<Linker> wa = la, wb = lb, wc = copy->GetComponent<Linker>();
    WeakRef<SceneObject> wgo = a, wcopy = copy;
    // The test drops its own references first. Reset does not destroy anything: the scene still
    // holds the copy, which is why wcopy can be locked below.
    la.Reset();
    lb.Reset();
    copy.Reset();
    Object::Destroy(a);
    Object::Destroy(b);
    Object::Destroy(wcopy.Lock());
    // The destroys are only queued until this step, which runs them and then releases the
    // references of the destroyed objects.
    player.Step();
    // a and b hold the two scene objects in memory through the step, so those can expire only
    // after this.
    a.Reset();
    b.Reset();
    EXPECT_TRUE(wa.Expired()) << "a cycle between destroyed objects must not keep them";
    EXPECT_TRUE(wb.Expired());
    EXPECT_TRUE(wc.Expired());
    EXPECT_TRUE(wgo.Expired());
    EXPECT_TRUE(wcopy.Expired());
}

TEST_F(InstantiateTest, TemplatesOutsideScenesAreHeldUntilDestroyed) {
    WeakRef<SceneObject> weak;
    {
        auto tpl = SceneObject::CreateDetached("tpl");
        SceneObject::CreateDetached("child")->SetParent(tpl);
        tpl->AddComponent<Linker>()->target = tpl;
        // Leaving the block drops the last reference the test holds; what stays alive after it is
        // held by the engine.
        weak = tpl;
    }
    EXPECT_EQ(SceneRegistry::DetachedCount(), 1) << "the child belongs to its parent, the root to the engine";
    ASSERT_TRUE(weak.IsAlive());
    auto clone = Instantiate(weak.Lock());
    EXPECT_EQ(SceneRegistry::DetachedCount(), 1) << "the placed copy is not a template";
    Object::Destroy(weak.Lock());
    player.Step();
    EXPECT_TRUE(weak.Expired());
    EXPECT_EQ(SceneRegistry::DetachedCount(), 0);
    EXPECT_TRUE(clone);
}
