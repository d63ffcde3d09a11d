// The destroyed-is-null rule of references and the basics of objects.
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// Shares no base with Object or Component, so a Ref<IClickable> cannot reach its object by a plain
// upcast.
struct IClickable {
    virtual ~IClickable() = default;
    virtual int Click() = 0;
};

class Button : public Component, public IClickable {
public:
    int clicks = 0;
    int Click() override { return ++clicks; }
};

class Texture : public Object {
public:
    Texture() : Object("tex") {}
};

}  // namespace

TEST(Ref, EmptyRefsAreNullAndDereferencingOneRaises) {
    Ref<SceneObject> none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none.IsEmpty());
    // The dereference itself has to raise, as there is no object on which Name() could run.
    EXPECT_THROW(none->Name(), NullReferenceException);
    EXPECT_TRUE(none.Type() == typeid(void));
}

TEST(Ref, ADestroyedObjectTestsFalseEqualsNoneAndKeepsItsTypeAndName) {
    Testing::TestPlayer player;
    auto go = SceneObject::Create("doomed");
    auto button = go->AddComponent<Button>();
    Ref<Component> asComponent = button;
    Ref<SceneObject> other = SceneObject::Create("other");
    EXPECT_TRUE(button);
    EXPECT_FALSE(button == nullptr);
    // Only the scene object is destroyed; the component goes with it, which is why button tests
    // false below.
    Object::DestroyImmediate(go);
    EXPECT_FALSE(go);
    EXPECT_FALSE(button);
    EXPECT_TRUE(button == nullptr);
    EXPECT_TRUE(asComponent == Ref<Component>()) << "a destroyed object equals none";
    EXPECT_FALSE(button.IsEmpty()) << "the memory is still held";
    EXPECT_TRUE(button.IsDestroyed());
    EXPECT_TRUE(asComponent.Type() == typeid(Button)) << "the run-time type stays readable";
    // go already tests false here, yet dereferencing it works: an empty reference raises, a
    // destroyed one still reads its object.
    EXPECT_EQ(go->Name(), "doomed");
    EXPECT_EQ(button->TypeName(), "Button");
    // Destroyed references equal null, but not a reference to a live object.
    EXPECT_FALSE(go == other);
}

TEST(Ref, LiveRefsCompareByIdentityAcrossStaticTypes) {
    Testing::TestPlayer player;
    auto go = SceneObject::Create("a");
    auto button = go->AddComponent<Button>();
    Ref<Component> c = button;
    Ref<Object> o = button;
    EXPECT_TRUE(c == button);
    EXPECT_TRUE(o == c);
    EXPECT_TRUE(c.As<Button>() == button);
    // A cast to an unrelated type yields an empty reference instead of raising.
    EXPECT_TRUE(c.As<Transform>().IsEmpty());
    EXPECT_FALSE(c == go->GetTransform());
    std::unordered_map<Ref<Component>, int> byObject;
    byObject[c] = 1;
    // The key is a second reference built from button, so hash and equality must both follow the
    // object, not the reference instance.
    EXPECT_EQ(byObject.count(Ref<Component>(button)), 1u);
}

TEST(Ref, InterfacesFollowTheObjectTheyBelongTo) {
    Testing::TestPlayer player;
    auto go = SceneObject::Create("a");
    auto button = go->AddComponent<Button>();
    Ref<IClickable> clickable = go->GetComponent<IClickable>();
    ASSERT_TRUE(clickable);
    EXPECT_EQ(clickable->Click(), 1);
    EXPECT_TRUE(clickable == button) << "identity holds across an interface";
    // Destroys the component alone; go stays live, so the lookup below shows that GetComponent no
    // longer finds it.
    Object::DestroyImmediate(button);
    EXPECT_FALSE(clickable);
    EXPECT_TRUE(go->GetComponent<IClickable>().IsEmpty());
}

TEST(Ref, WeakRefsDoNotKeepMemory) {
    auto tex = MakeObject<Texture>();
    WeakRef<Texture> weak = tex;
    EXPECT_TRUE(weak.IsAlive());
    // tex holds the only strong reference, so this frees the texture without any Destroy call.
    tex.Reset();
    EXPECT_FALSE(weak.IsAlive());
    EXPECT_TRUE(weak.Lock().IsEmpty());
}

TEST(Object, InstanceIdsAreUniqueAndLooseObjectsDestroyAtOnceWhenAskedImmediately) {
    Testing::TestPlayer player;
    auto a = MakeObject<Texture>();
    auto b = MakeObject<Texture>();
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(a->ToString(), "tex (Texture)");
    Object::Destroy(a);
    EXPECT_TRUE(a) << "Destroy waits for the end of the frame";
    player.Step();
    EXPECT_FALSE(a);
    // Unlike Destroy above, no player.Step() is needed before b tests false.
    Object::DestroyImmediate(b);
    EXPECT_FALSE(b);
    Object::Destroy(Ref<Object>());  // none: nothing
}

TEST(Object, ARefFromARawPointerNeedsAnEngineHeldObject) {
    // Its lifetime ends with this scope whatever references exist, so the constructor refuses it.
    Texture onStack;
    EXPECT_THROW({ Ref<Texture> r{&onStack}; }, InvalidOperationException);
    auto held = MakeObject<Texture>();
    EXPECT_TRUE(Ref<Texture>(held.Get()) == held);
}
