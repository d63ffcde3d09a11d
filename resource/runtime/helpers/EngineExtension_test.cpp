/*
 * Tests EngineExtension::GetOrAddComponent, with the wanted type given either as a registered
 * TypeInfo or as a template argument. Three small types are registered under their full names,
 * TypeOf finds them in the registry by those names, and the test asks for them on fresh scene
 * objects.
 */
#include "resource/runtime/helpers/EngineExtension.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/core/Component.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "testing/TestPlayer.h"

namespace ExtensionTest {
class Marker : public Engine::Component {};
class Special : public Marker {};
// Registered below without a base, so TypeOf finds it and the exception expected for it comes from
// GetOrAddComponent, not from a failed lookup.
struct NotAComponent {};
}  // namespace ExtensionTest

ENGINE_REGISTER_TYPE(ExtensionTest::Marker, "ExtensionTest.Marker", "Travok.Tests").Base<Engine::Component>();
ENGINE_REGISTER_TYPE(ExtensionTest::Special, "ExtensionTest.Special", "Travok.Tests").Base<ExtensionTest::Marker>();
ENGINE_REGISTER_TYPE(ExtensionTest::NotAComponent, "ExtensionTest.NotAComponent", "Travok.Tests");

namespace {

using Travok::Managers::ResourceManagerV2::Runtime::EngineExtension;

const Engine::TypeInfo& TypeOf(const char* name) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().FindByFullName(name);
    EXPECT_NE(type, nullptr) << name;
    return *type;
}

// The type-argument form finds what is there (a derived component counts), adds once when missing, and refuses
// types that are not components.
TEST(EngineExtension, GetOrAddComponentByTypeFindsAddsOnceAndRefusesOthers) {
    // Declared first and so destroyed last, after the scene objects and component references
    // below.
    Testing::TestPlayer player;
    auto holder = Engine::SceneObject::Create("holder");
    auto added = EngineExtension::GetOrAddComponent(holder, TypeOf("ExtensionTest.Marker"));
    ASSERT_TRUE(added);
    EXPECT_NE(dynamic_cast<ExtensionTest::Marker*>(added.Get()), nullptr);
    // The same pointer and a count of 1 together show that the second call found the component and
    // added none.
    EXPECT_EQ(EngineExtension::GetOrAddComponent(holder, TypeOf("ExtensionTest.Marker")).Get(), added.Get());
    EXPECT_EQ(holder->GetComponents<ExtensionTest::Marker>().size(), 1u);

    auto other = Engine::SceneObject::Create("other");
    auto special = other->AddComponent<ExtensionTest::Special>();
    // Getting the Special back, not a plain Marker, proves that nothing was added for the base
    // type.
    EXPECT_EQ(EngineExtension::GetOrAddComponent(other, TypeOf("ExtensionTest.Marker")).Get(), special.Get())
        << "a derived component is the component of its base type";
    EXPECT_EQ(EngineExtension::GetOrAddComponent<ExtensionTest::Marker>(other).Get(), special.Get())
        << "both forms agree";

    EXPECT_THROW(EngineExtension::GetOrAddComponent(holder, TypeOf("ExtensionTest.NotAComponent")),
                 Engine::ArgumentException);
    EXPECT_THROW(EngineExtension::GetOrAddComponent(nullptr, TypeOf("ExtensionTest.Marker")),
                 Engine::ArgumentNullException);
}

}  // namespace
