// Hierarchy, activation, component queries, find functions and transforms.
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// The int payload tells instances apart, so a test can check which component a query picked and
// not just that it found one.
class Marker : public Component {
public:
    int value = 0;
};
// Adds nothing to Marker. A query for Marker must match it through dynamic_cast, while a query for
// Derived must not match a plain Marker.
class Derived : public Marker {};
// Counts each hierarchy callback separately, so a test sees both a missing call and a doubled one.
class Other : public Component {
public:
    int parentChanges = 0, childrenChanges = 0;

protected:
    void OnTransformParentChanged() override { ++parentChanges; }
    void OnTransformChildrenChanged() override { ++childrenChanges; }
};

// Flattens the result to names, so one comparison covers both the content and the order of a
// query.
std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& v) {
    std::vector<std::string> out;
    for (const auto& o : v) out.push_back(o->Name());
    return out;
}

class SceneObjectTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each body gets its own player. The exact counts
    // of roots and log entries below rely on starting from none.
    Testing::TestPlayer player;
};

}  // namespace

TEST_F(SceneObjectTest, ChildrenKeepSiblingOrderAndCanBeReordered) {
    auto p = SceneObject::Create("p");
    // The Ref from Create is a temporary. The child outlives the statement because its parent owns
    // it.
    for (const char* n : {"a", "b", "c"}) SceneObject::Create(n)->SetParent(p);
    auto children = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < p->ChildCount(); ++i) out.push_back(p->GetChild(i)->Name());
        return out;
    };
    EXPECT_EQ(children(), (std::vector<std::string>{"a", "b", "c"}));
    // Moving c from index 2 to 0 shifts a and b up by one and keeps their relative order.
    p->GetChild(2)->SetSiblingIndex(0);
    EXPECT_EQ(children(), (std::vector<std::string>{"c", "a", "b"}));
    p->GetChild(0)->GetTransform()->SetAsLastSibling();
    EXPECT_EQ(children(), (std::vector<std::string>{"a", "b", "c"}));
    // Child 1 is b here. Index 99 is clamped to the last slot, 2, so c moves down to 1.
    p->GetChild(1)->SetSiblingIndex(99);
    EXPECT_EQ(children(), (std::vector<std::string>{"a", "c", "b"})) << "an index past the end is clamped";
    EXPECT_EQ(p->FindChild("c")->GetSiblingIndex(), 1);
    EXPECT_THROW(p->GetChild(3), ArgumentOutOfRangeException);
    EXPECT_THROW(p->GetChild(-1), ArgumentOutOfRangeException);
}

TEST_F(SceneObjectTest, ReparentingMovesBetweenRootsAndRejectsCycles) {
    auto a = SceneObject::Create("a");
    auto b = SceneObject::Create("b");
    Scene scene = a->GetScene();
    EXPECT_EQ(scene.RootCount(), 2);
    b->SetParent(a);
    EXPECT_EQ(scene.RootCount(), 1);
    EXPECT_TRUE(b->Parent() == a);
    // b is already a child of a, so putting a under b would close a loop. The refused calls must
    // leave the hierarchy as it was, which the root count of 2 further down relies on.
    EXPECT_THROW(a->SetParent(b), InvalidOperationException);
    EXPECT_THROW(a->SetParent(a), InvalidOperationException);
    b->SetParent(Ref<SceneObject>());
    EXPECT_EQ(scene.RootCount(), 2);
    EXPECT_TRUE(b->Parent().IsEmpty());
}

TEST_F(SceneObjectTest, HierarchyNotificationsReachLiveComponents) {
    auto a = SceneObject::Create("a");
    auto oa = a->AddComponent<Other>();
    auto b = SceneObject::Create("b");
    auto ob = b->AddComponent<Other>();
    // Both counters are still 0 here. One reparenting must notify the moved object and its new
    // parent exactly once each.
    b->SetParent(a);
    EXPECT_EQ(ob->parentChanges, 1);
    EXPECT_EQ(oa->childrenChanges, 1);
    // Losing a child to destruction counts as a change of children too. The immediate form makes
    // it visible on the next line, without running a frame.
    Object::DestroyImmediate(b);
    EXPECT_EQ(oa->childrenChanges, 2);
}

TEST_F(SceneObjectTest, ComponentQueriesCoverDerivedTypesChildrenAndParents) {
    auto root = SceneObject::Create("root");
    root->AddComponent<Marker>()->value = 1;
    auto mid = SceneObject::Create("mid");
    mid->SetParent(root);
    mid->AddComponent<Derived>()->value = 2;
    auto leaf = SceneObject::Create("leaf");
    leaf->SetParent(mid);
    leaf->AddComponent<Marker>()->value = 3;
    // Only the leaf is inactive, so the queries below differ by exactly this object, depending on
    // includeInactive.
    leaf->SetActive(false);

    EXPECT_EQ(root->GetComponent<Marker>()->value, 1);
    EXPECT_EQ(mid->GetComponent<Marker>()->value, 2) << "a derived component answers for its base";
    EXPECT_TRUE(root->GetComponent<Derived>().IsEmpty());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u) << "inactive leaf skipped";
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(true)->value, 3) << "the object itself comes first";
    // The upward walk passes over the inactive leaf without stopping and goes on to mid, whose
    // Derived answers as a Marker with value 2.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>()->value, 2) << "an inactive object is skipped";
    EXPECT_EQ(leaf->GetComponentsInParent<Marker>(true).size(), 3u);
    Ref<Derived> d;
    EXPECT_TRUE(mid->TryGetComponent(d));
    // The leaf carries a plain Marker, which is no Derived. The failed call also overwrites d with
    // an empty Ref, so the earlier result is gone.
    EXPECT_FALSE(leaf->TryGetComponent(d));
    EXPECT_TRUE(mid->GetComponents<Component>()[0] == mid->GetTransform()) << "the Transform is first";
}

TEST_F(SceneObjectTest, AddComponentRejectsNullAndAttachedComponents) {
    auto a = SceneObject::Create("a");
    EXPECT_THROW(a->AddComponent(std::shared_ptr<Component>()), ArgumentNullException);
    auto m = a->AddComponent<Marker>();
    auto b = SceneObject::Create("b");
    EXPECT_THROW(b->AddComponent(m.Shared()), InvalidOperationException);
    // Every object already has a Transform, and a second plain one is refused. Only a derived
    // Transform may take its place, as the last test shows.
    EXPECT_THROW(b->AddComponent(std::make_shared<Transform>()), InvalidOperationException);
    Object::DestroyImmediate(b);
    // b still refers to the destroyed object, and adding through it must raise instead of
    // attaching.
    EXPECT_THROW(b->AddComponent<Marker>(), InvalidOperationException);
    // A component made elsewhere (as the type registry does) attaches and wakes like any other.
    std::shared_ptr<Component> fresh = std::make_shared<Marker>();
    // T cannot be deduced from this argument, so the call picks the non-template overload, which
    // the typed AddComponent ends in as well.
    Ref<Component> attached = a->AddComponent(fresh);
    EXPECT_TRUE(attached->IsActiveAndEnabled());
    EXPECT_TRUE(attached->GetSceneObject() == a);
    EXPECT_EQ(attached->Name(), "a") << "a component is named after its object";
}

TEST_F(SceneObjectTest, FindByNamePathAndType) {
    auto ui = SceneObject::Create("UI");
    auto canvas = SceneObject::Create("RootCanvas");
    canvas->SetParent(ui);
    canvas->AddComponent<Marker>()->value = 7;
    auto hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<Marker>()->value = 8;
    hidden->SetActive(false);

    // A bare name matches at any depth: RootCanvas is a child of UI, not a root.
    EXPECT_TRUE(SceneObject::Find("RootCanvas") == canvas);
    EXPECT_TRUE(SceneObject::Find("UI/RootCanvas") == canvas);
    EXPECT_TRUE(SceneObject::Find("/UI/RootCanvas") == canvas);
    EXPECT_TRUE(SceneObject::Find("/RootCanvas").IsEmpty()) << "a leading slash asks for a root";
    EXPECT_TRUE(SceneObject::Find("Hidden").IsEmpty()) << "only active objects";
    EXPECT_TRUE(SceneObject::Find("Nope").IsEmpty());
    EXPECT_TRUE(ui->GetTransform()->Find("RootCanvas") == canvas->GetTransform());

    EXPECT_EQ(FindObjectOfType<Marker>()->value, 7);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    // Depth first puts UI before its child, and the inactive Hidden is left out.
    EXPECT_EQ(Names(FindObjectsOfType<SceneObject>()), (std::vector<std::string>{"UI", "RootCanvas"}));
    // A detached object belongs to no scene, so the walk over the loaded roots never reaches it,
    // even with inactive objects included.
    auto tpl = SceneObject::CreateDetached("Template");
    tpl->AddComponent<Marker>();
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u) << "objects outside every scene are not found";
}

TEST_F(SceneObjectTest, LayerRangeIsChecked) {
    auto a = SceneObject::Create("a");
    a->SetLayer(5);
    // 32 is the first value past the range 0 to 31. It must log one error and leave the layer at
    // 5.
    a->SetLayer(32);
    EXPECT_EQ(a->Layer(), 5);
    EXPECT_EQ(player.Log().Count(LogType::Error), 1);
}

TEST_F(SceneObjectTest, SurvivingObjectsMoveToTheirOwnScene) {
    auto keep = SceneObject::Create("keep");
    auto child = SceneObject::Create("child");
    child->SetParent(keep);
    Object::DontDestroyOnLoad(child);
    EXPECT_EQ(player.Log().Count(LogType::Warning), 1) << "only roots can survive loads";
    // Moving the root takes its child along, although the child's own request was turned down with
    // a warning.
    Object::DontDestroyOnLoad(keep);
    EXPECT_EQ(keep->GetScene().Name(), "DontDestroyOnLoad");
    EXPECT_TRUE(child->GetScene() == keep->GetScene());
    EXPECT_TRUE(keep->IsDontDestroyOnLoad());
    EXPECT_TRUE(keep->IsLive());
    EXPECT_TRUE(SceneObject::Find("child") == child) << "find searches the survive-load scene";
}

TEST_F(SceneObjectTest, WorldAndLocalTransformsAgree) {
    auto parent = SceneObject::Create("p");
    auto pt = parent->GetTransform();
    pt->SetLocalPosition({10, 0, 0});
    pt->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    pt->SetLocalScale({2, 2, 2});
    auto child = SceneObject::Create("c");
    auto ct = child->GetTransform();
    ct->SetPosition({10, 0, 4});
    // The world offset from the parent is (0, 0, 4). The parent's quarter turn about y puts it on
    // its local x axis, and the scale of 2 halves it to 2 units. The child's own scale becomes 1 /
    // 2 = 0.5, so its world scale stays 1.
    child->SetParent(parent, true);
    EXPECT_TRUE(ct->Position() == Vector3(10, 0, 4)) << "world position kept";
    EXPECT_TRUE(ct->LocalScale() == Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(pt->TransformPoint(ct->LocalPosition()) == ct->Position());
    EXPECT_TRUE(pt->InverseTransformPoint(ct->Position()) == ct->LocalPosition());
    EXPECT_TRUE(ct->LossyScale() == Vector3(1, 1, 1));
    // Keeping the local values lets the object jump in the world. With no parent left, world and
    // local position are the same.
    child->SetParent(Ref<SceneObject>(), false);
    EXPECT_TRUE(ct->Position() == ct->LocalPosition()) << "without worldPositionStays the local values stay";
    // From the origin, both targets lie straight along an axis, so the expected forward is a unit
    // vector although the target is 5 units away.
    ct->SetPosition({0, 0, 0});
    ct->LookAt({0, 0, 5});
    EXPECT_TRUE(ct->Forward() == Vector3(0, 0, 1));
    ct->LookAt({5, 0, 0});
    EXPECT_TRUE(ct->Forward() == Vector3(1, 0, 0));
}

TEST_F(SceneObjectTest, ADerivedTransformReplacesThePlainOneKeepingTheHierarchy) {
    class RectLike : public Transform {};
    auto p = SceneObject::Create("p");
    auto c = SceneObject::Create("c");
    c->SetParent(p);
    // Parent and local position are set before the swap, so the checks below can tell whether both
    // were carried over.
    c->GetTransform()->SetLocalPosition({1, 2, 3});
    auto rect = c->AddComponent<RectLike>();
    EXPECT_TRUE(c->GetTransform() == rect);
    EXPECT_TRUE(rect->LocalPosition() == Vector3(1, 2, 3));
    EXPECT_TRUE(rect->Parent() == p->GetTransform());
    // The new Transform takes the place of the old one instead of joining it, so there is still
    // one component.
    EXPECT_EQ(c->Components().size(), 1u);
    EXPECT_THROW(c->AddComponent<RectLike>(), InvalidOperationException);
}
