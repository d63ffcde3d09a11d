/*
 * Checks the engine object variables against real objects made under a test player: conversion
 * both ways, text and state after the object is destroyed, and which untyped values a set takes or
 * refuses. Untyped sets go through a Framework::Variable<> reference, so they reach the std::any
 * override and not the typed overloads.
 */
#include "resource/runtime/variables/VarEngineObject.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "resource/runtime/variables/VarSceneObject.h"
#include "resource/runtime/variables/VarTexture.h"
#include "resource/runtime/variables/VarTransform.h"
#include "testing/TestPlayer.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

class EngineObjectVariableTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the objects below and destroyed after them.
    Testing::TestPlayer player;
    Engine::Ref<Engine::SceneObject> hero = Engine::SceneObject::Create("Hero");
    Engine::Ref<Engine::Texture2D> picture = Engine::MakeObject<Engine::Texture2D>("picture", 2, 2);
};

}  // namespace

TEST_F(EngineObjectVariableTest, ConversionsCarryTheReferenceBothWays) {
    EXPECT_EQ(VarSceneObject::To(VarSceneObject::From(hero)), hero);
    EXPECT_EQ(VarTransform::To(VarTransform::From(hero->GetTransform())), hero->GetTransform());
    EXPECT_EQ(VarTexture::To(VarTexture::From(picture)), picture) << "a Texture2D is a texture";
    EXPECT_EQ(VarEngineObject::To(VarEngineObject::From(picture)), picture);
    EXPECT_TRUE(VarSceneObject::To(nullptr).IsEmpty()) << "a missing variable reads as none";

    // Uses the implicit conversions in both directions, where the lines above use From and To.
    VarSceneObject held = hero;
    Engine::Ref<Engine::SceneObject> back = held;
    EXPECT_EQ(back, hero);
    EXPECT_EQ(held.Type(), typeid(Engine::Ref<Engine::SceneObject>));
    EXPECT_EQ(std::any_cast<Engine::Ref<Engine::SceneObject>>(held.GetValue()), hero);
}

TEST_F(EngineObjectVariableTest, TextIsTheObjectsAndADestroyedObjectIsNone) {
    VarEngineObject any{Engine::Ref<Engine::Object>(hero)};
    EXPECT_EQ(any.ToString(), hero->ToString());
    EXPECT_EQ(VarTexture(picture).ToString(), "picture (Texture2D)");
    EXPECT_EQ(VarTransform().ToString(), "<Null>");

    // The variable itself is not touched; its text and truth value change because the object it
    // refers to is gone.
    Engine::Object::DestroyImmediate(hero);
    EXPECT_FALSE(any.Value()) << "a destroyed object counts as none";
    EXPECT_EQ(any.ToString(), "<Null>");
    EXPECT_EQ(any.Value().Type(), typeid(Engine::SceneObject)) << "its run-time type stays readable";

    // Reset drops the reference itself, which is then empty and not merely pointing at a destroyed
    // object.
    any.Reset();
    EXPECT_TRUE(any.Value().IsEmpty());
}

TEST_F(EngineObjectVariableTest, UntypedSetTakesMatchingKindsAndRefusesOthers) {
    VarEngineObject anyObject;
    Framework::Variable<>& untypedAny = anyObject;
    untypedAny.SetValue(std::any(hero));
    EXPECT_EQ(anyObject.Value(), hero) << "a scene object is an engine object";
    untypedAny.SetValue(std::any(picture));
    EXPECT_EQ(anyObject.Value(), picture);
    // Called on the variable's own type, so this takes the template overload for derived kinds
    // with no std::any involved.
    anyObject.SetValue(hero->GetTransform());
    EXPECT_EQ(anyObject.Value(), hero->GetTransform());

    VarSceneObject sceneObject;
    Framework::Variable<>& untyped = sceneObject;
    // The stored type is the general reference, so the exact cast misses and the value is accepted
    // through the conversion to a scene object.
    untyped.SetValue(std::any(Engine::Ref<Engine::Object>(hero)));
    EXPECT_EQ(sceneObject.Value(), hero) << "a general reference to a scene object fits";
    // The picture is a known kind but fails the conversion, while the string on the next line is
    // no engine reference at all. Both throw before anything is stored, so the hero is still held
    // afterwards.
    EXPECT_THROW(untyped.SetValue(std::any(Engine::Ref<Engine::Object>(picture))), Engine::InvalidCastException);
    EXPECT_THROW(untyped.SetValue(std::any(std::string("Hero"))), Engine::InvalidCastException);
    EXPECT_EQ(sceneObject.Value(), hero) << "a refused value changes nothing";
    untyped.SetValue(std::any());
    EXPECT_TRUE(sceneObject.Value().IsEmpty());
    // Fills the variable again, since the empty set above cleared it and the next check would
    // otherwise prove nothing.
    untyped.SetValue(std::any(hero));
    // An empty reference is handled before the kind conversion, whose empty result would otherwise
    // count as a mismatch and throw.
    untyped.SetValue(std::any(Engine::Ref<Engine::Texture>()));
    EXPECT_TRUE(sceneObject.Value().IsEmpty()) << "none of another kind is none";

    VarTexture texture;
    Framework::Variable<>& untypedTexture = texture;
    untypedTexture.SetValue(std::any(picture));
    EXPECT_EQ(texture.Value(), picture);
    // A transform is among the recognised kinds, so the refusal comes from the conversion to a
    // texture.
    EXPECT_THROW(untypedTexture.SetValue(std::any(hero->GetTransform())), Engine::InvalidCastException);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
