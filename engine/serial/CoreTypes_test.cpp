// The engine's object kinds as the registry describes them.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

using Engine::TypeOf;

TEST(CoreTypes, EngineObjectKindsChainUpToTheRootAndAreMarkedAsEngineObjects) {
    const Engine::TypeInfo* object = TypeOf<Engine::Object>();
    const Engine::TypeInfo* transform = TypeOf<Engine::Transform>();
    // The ASSERT checks end the test on a null pointer, because the lines below call methods
    // through both.
    ASSERT_NE(object, nullptr);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(Engine::TypeRegistry::EngineObjectType(), object);
    EXPECT_EQ(object->BaseType(), &Engine::TypeRegistry::ObjectType()) << "the engine object sits on the root";
    EXPECT_EQ(transform->BaseType(), TypeOf<Engine::Component>());
    EXPECT_EQ(TypeOf<Engine::Component>()->BaseType(), object);
    EXPECT_EQ(TypeOf<Engine::SceneObject>()->BaseType(), object);
    struct Row {
        const Engine::TypeInfo* type;
        bool engineObject;
    };
    // The mark begins at Engine::Object: the registry's root type, though it is the base of
    // Engine::Object, expects false, as do a plain struct, a string and an integer.
    const Row rows[] = {
        {object, true},
        {transform, true},
        {TypeOf<Engine::SceneObject>(), true},
        {&Engine::TypeRegistry::ObjectType(), false},
        {TypeOf<Engine::Vector3>(), false},
        {TypeOf<std::string>(), false},
        {TypeOf<int32_t>(), false},
    };
    for (const Row& r : rows) EXPECT_EQ(r.type->IsEngineObject(), r.engineObject) << r.type->FullName();
    EXPECT_TRUE(object->IsAssignableFrom(transform));
    // Transform and SceneObject meet only at Engine::Object, one through Component and one
    // directly, so neither can stand in for the other.
    EXPECT_FALSE(transform->IsAssignableFrom(TypeOf<Engine::SceneObject>()));
    // Both spellings must give the very same TypeInfo, since the comparison is by pointer and not
    // by name.
    EXPECT_EQ(TypeOf("Engine.Transform, Engine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              transform);
    EXPECT_EQ(TypeOf("Engine.Transform, Engine"), transform) << "the tidied form names the core assembly";
}
