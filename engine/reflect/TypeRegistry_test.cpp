/*
 * Checks the registry end to end with a small family of types: two interfaces, a class chain with
 * multiple inheritance, an abstract class, a class without a default constructor and an enum. They
 * are registered at namespace scope, before the tests run, and each test then looks them up in the
 * one process-wide registry. That registry also holds the built-in kinds, and whatever one test
 * adds stays there for the others. The tests cover names, flags and base chains, assignability,
 * factories, pointer casts and assembly lists.
 */
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include "engine/reflect/Registration.h"

namespace Travok::ReflectTest {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};
// Extends IGreeter, so a class that lists IWalker alone must still be reported as implementing
// both.
struct IWalker : IGreeter {
    virtual int Steps() = 0;
};
// The virtual destructor makes this polymorphic, which typeid and dynamic_cast need to find the
// run-time type behind a base pointer. The value of legs shows later that a factory really ran the
// constructor.
struct Animal {
    virtual ~Animal() = default;
    int legs = 4;
};
// Multiple inheritance, so casts to the interfaces move the pointer.
struct Dog : Animal, IWalker {
    std::string Greet() override { return "woof"; }
    int Steps() override { return 7; }
};
// Adds nothing of its own, so whatever it reports about interfaces and casts must be inherited
// through Dog.
struct Puppy : Dog {};
// Abstract through Area and unrelated to the animals. It serves both as a type without a factory
// and as a cast target that must fail.
struct Shape {
    virtual ~Shape() = default;
    virtual double Area() const = 0;
};
// Declaring this constructor removes the implicit default one, so there is nothing a factory could
// call without arguments.
struct NoDefault {
    explicit NoDefault(int) {}
};
// The gap between the values leaves numbers that name no member, which the lookup by value needs
// for its failing case.
enum class Mood : int32_t { Calm = 0, Happy = 2 };

}  // namespace Travok::ReflectTest

using namespace Travok::ReflectTest;

// Each type is registered after the bases and interfaces it names. Within one translation unit
// these objects are initialised from top to bottom, so the order of the lines is the order of
// registration.
ENGINE_REGISTER_TYPE(IGreeter, "Travok.ReflectTest.IGreeter", "Travok.Tests").AsInterface();
ENGINE_REGISTER_TYPE(IWalker, "Travok.ReflectTest.IWalker", "Travok.Tests").AsInterface().Interface<IGreeter>();
ENGINE_REGISTER_TYPE(Animal, "Travok.ReflectTest.Animal", "Travok.Tests");
ENGINE_REGISTER_TYPE(Dog, "Travok.ReflectTest.Dog", "Travok.Tests").Base<Animal>().Interface<IWalker>();
ENGINE_REGISTER_TYPE(Puppy, "Travok.ReflectTest.Puppy", "Travok.Tests").Base<Dog>();
ENGINE_REGISTER_TYPE(Shape, "Travok.ReflectTest.Shape", "Travok.Tests");
ENGINE_REGISTER_TYPE(NoDefault, "Travok.ReflectTest.NoDefault", "Travok.Tests");
ENGINE_REGISTER_TYPE(Mood, "Travok.ReflectTest.Mood", "Travok.Tests").Value("Calm", Mood::Calm).Value("Happy", Mood::Happy);

namespace {

using Engine::TypeInfo;
using Engine::TypeOf;
using Engine::TypeRegistry;

TEST(TypeRegistry, EveryNameFormResolvesToTheSameType) {
    const TypeInfo* dog = TypeOf<Dog>();
    ASSERT_NE(dog, nullptr);
    // The forms differ in spacing, in the number of trailing parts and in their contents. The
    // lookup reads up to the second comma and trims spaces, so all of them reduce to the same full
    // name and assembly.
    const char* forms[] = {
        "Travok.ReflectTest.Dog",
        "Travok.ReflectTest.Dog, Travok.Tests",
        "Travok.ReflectTest.Dog, Travok.Tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
        "Travok.ReflectTest.Dog, Travok.Tests, Culture=neutral",
        "Travok.ReflectTest.Dog, Travok.Tests, Version=2.1.0.7, Culture=en-US, PublicKeyToken=b77a5c561934e089",
        "Travok.ReflectTest.Dog,Travok.Tests",
        "  Travok.ReflectTest.Dog ,  Travok.Tests  ",
    };
    for (const char* name : forms) EXPECT_EQ(TypeOf(name), dog) << name;
    EXPECT_EQ(TypeOf(dog->AssemblyQualifiedName()), dog) << "the untidied name the type prints must read back";
    EXPECT_EQ(dog->Name(), "Dog");
    EXPECT_EQ(dog->Namespace(), "Travok.ReflectTest");
    EXPECT_EQ(dog->Assembly(), "Travok.Tests");
}

TEST(TypeRegistry, EngineModuleTypesResolveByTheCoreAssemblyToo) {
    const TypeInfo* v2 = TypeOf<Engine::Vector2>();
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->AssemblyQualifiedName(),
              "Engine.Vector2, Engine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // The type is registered in Engine.CoreModule. The UIModule form matches no exact key and
    // resolves through the fallback that accepts the same full name in any engine module.
    for (const char* name : {"Engine.Vector2, Engine", "Engine.Vector2, Engine.CoreModule",
                             "Engine.Vector2, Engine.UIModule, Version=1.0.0.0", "Engine.Vector2"})
        EXPECT_EQ(TypeOf(name), v2) << name;
}

TEST(TypeRegistry, UnknownNamesGiveNone) {
    // Each name fails for its own reason. OtherAssembly, EngineX and Engine.Core are neither the
    // core assembly nor of the "Engine.<Name>Module" form, so the fallback is not tried. ",
    // Travok.Tests" has no type name before the comma, and the lower-case name fails because the
    // maps compare exact characters.
    for (const char* name : {"", "Travok.ReflectTest.Cat", "Travok.ReflectTest.Dog, OtherAssembly",
                             "Engine.Vector2, EngineX", "Engine.Vector2, Engine.Core", ", Travok.Tests",
                             "travok.reflecttest.dog"})
        EXPECT_EQ(TypeOf(name), nullptr) << name;
}

TEST(TypeRegistry, BuiltInKindsHaveTheirFlagsAndChains) {
    struct Row {
        const TypeInfo* type;
        const char* fullName;
        bool primitive, valueType;
        const char* base;
    };
    // Vector3, Color and LayerMask are value types without being primitive, and the string is
    // neither, so the two flags must be kept apart. Mood reaches System.ValueType through
    // System.Enum, one step further than the numbers do.
    const Row rows[] = {
        {TypeOf<int32_t>(), "System.Int32", true, true, "System.ValueType"},
        {TypeOf<float>(), "System.Single", true, true, "System.ValueType"},
        {TypeOf<bool>(), "System.Boolean", true, true, "System.ValueType"},
        {TypeOf<double>(), "System.Double", true, true, "System.ValueType"},
        {TypeOf<int64_t>(), "System.Int64", true, true, "System.ValueType"},
        {TypeOf<uint8_t>(), "System.Byte", true, true, "System.ValueType"},
        {TypeOf<char16_t>(), "System.Char", true, true, "System.ValueType"},
        {TypeOf<std::string>(), "System.String", false, false, "System.Object"},
        {TypeOf<Engine::Vector3>(), "Engine.Vector3", false, true, "System.ValueType"},
        {TypeOf<Engine::Color>(), "Engine.Color", false, true, "System.ValueType"},
        {TypeOf<Engine::LayerMask>(), "Engine.LayerMask", false, true, "System.ValueType"},
        {TypeOf<Mood>(), "Travok.ReflectTest.Mood", false, true, "System.Enum"},
        {TypeOf<Dog>(), "Travok.ReflectTest.Dog", false, false, "Travok.ReflectTest.Animal"},
        {TypeOf<Animal>(), "Travok.ReflectTest.Animal", false, false, "System.Object"},
    };
    for (const Row& r : rows) {
        // ASSERT stops the test here, since the lines below dereference the pointer. The same
        // holds for the base type further down.
        ASSERT_NE(r.type, nullptr) << r.fullName;
        EXPECT_EQ(r.type->FullName(), r.fullName);
        EXPECT_EQ(r.type->IsPrimitive(), r.primitive) << r.fullName;
        EXPECT_EQ(r.type->IsValueType(), r.valueType) << r.fullName;
        ASSERT_NE(r.type->BaseType(), nullptr) << r.fullName;
        EXPECT_EQ(r.type->BaseType()->FullName(), r.base) << r.fullName;
    }
    const TypeInfo& object = TypeRegistry::ObjectType();
    EXPECT_EQ(object.FullName(), "System.Object");
    EXPECT_EQ(object.BaseType(), nullptr) << "the chain ends at the root object type";
    EXPECT_EQ(TypeOf<Mood>()->BaseType()->BaseType()->FullName(), "System.ValueType");
    EXPECT_EQ(TypeOf<IGreeter>()->BaseType(), nullptr) << "interfaces have no base type";
    EXPECT_TRUE(TypeOf<IGreeter>()->IsInterface());
    EXPECT_TRUE(TypeOf<Shape>()->IsAbstract());
    EXPECT_TRUE(TypeOf<Mood>()->IsEnum());
    // Members are found both by name and by number: "Happy" gives 2, 0 gives "Calm", and 5 lies
    // outside the declared values and gives null.
    EXPECT_EQ(TypeOf<Mood>()->FindEnumMember("Happy")->value, 2);
    EXPECT_EQ(TypeOf<Mood>()->FindEnumMember(0)->name, "Calm");
    EXPECT_EQ(TypeOf<Mood>()->FindEnumMember(5), nullptr);
}

TEST(TypeRegistry, AssignabilityFollowsTheChainAndTheInterfaces) {
    const TypeInfo* object = &TypeRegistry::ObjectType();
    struct Row {
        const TypeInfo* to;
        const TypeInfo* from;
        bool expected;
    };
    // Read each row as "to accepts from". Puppy reaches IWalker through Dog, and IGreeter accepts
    // IWalker because one interface extends the other. Object accepts interfaces too, although
    // they have no base type. No numeric conversion counts, not even between an enum and its
    // underlying int32_t, and a null source is refused.
    const Row rows[] = {
        {TypeOf<Animal>(), TypeOf<Dog>(), true},     {TypeOf<Animal>(), TypeOf<Puppy>(), true},
        {TypeOf<Dog>(), TypeOf<Animal>(), false},    {TypeOf<IWalker>(), TypeOf<Puppy>(), true},
        {TypeOf<IGreeter>(), TypeOf<Dog>(), true},   {TypeOf<IGreeter>(), TypeOf<IWalker>(), true},
        {TypeOf<IWalker>(), TypeOf<IGreeter>(), false}, {TypeOf<IGreeter>(), TypeOf<Animal>(), false},
        {object, TypeOf<IGreeter>(), true},          {object, TypeOf<int32_t>(), true},
        {TypeOf<int32_t>(), TypeOf<float>(), false}, {TypeOf<float>(), TypeOf<int32_t>(), false},
        {TypeOf<Engine::ReflectRoots::Enum>(), TypeOf<Mood>(), true},
        {TypeOf<int32_t>(), TypeOf<Mood>(), false},  {TypeOf<Dog>(), nullptr, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.to->IsAssignableFrom(r.from), r.expected)
            << r.to->FullName() << " from " << (r.from ? r.from->FullName() : "none");
    EXPECT_TRUE(TypeOf<Puppy>()->IsSubclassOf(TypeOf<Animal>()));
    EXPECT_FALSE(TypeOf<Puppy>()->IsSubclassOf(TypeOf<Puppy>())) << "a type is not its own subclass";
    // Puppy declares no interface itself. The list holds what Dog brings in, with IWalker ahead of
    // the IGreeter it extends.
    const auto interfaces = TypeOf<Puppy>()->Interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0], TypeOf<IWalker>());
    EXPECT_EQ(interfaces[1], TypeOf<IGreeter>());
}

TEST(TypeRegistry, FactoriesCreateAsAnyRegisteredBaseOrInterface) {
    const TypeInfo* puppy = TypeOf("Travok.ReflectTest.Puppy");
    ASSERT_TRUE(puppy->HasFactory());
    // Puppy begins with its Animal part, so the IGreeter part lies at another address. Greet is a
    // virtual call and would go through the wrong table if the created pointer were merely
    // reinterpreted.
    std::shared_ptr<IGreeter> greeter = puppy->CreateAs<IGreeter>();
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->Greet(), "woof") << "the pointer must be adjusted to the interface sub-object";
    // Shows that the whole object is a Puppy and not just something that answers as a greeter.
    EXPECT_NE(dynamic_cast<Puppy*>(greeter.get()), nullptr);
    std::shared_ptr<Animal> animal = puppy->CreateShared<Animal>();
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->legs, 4);
    EXPECT_EQ(puppy->CreateShared<Shape>(), nullptr) << "not a base: none";
    EXPECT_FALSE(TypeOf<Shape>()->HasFactory()) << "abstract";
    EXPECT_FALSE(TypeOf<NoDefault>()->HasFactory());
    // Asking for an instance without a factory answers with null, so callers can test the result
    // instead of checking HasFactory first.
    EXPECT_EQ(TypeOf<NoDefault>()->CreateInstance(), nullptr);
}

TEST(TypeRegistry, DynamicTypeAndCastsOfAnObjectGivenAsABase) {
    auto puppy = std::make_shared<Puppy>();
    // The implicit conversion moves the pointer from the start of the Puppy to its IGreeter part,
    // so the two addresses differ.
    IGreeter* asGreeter = puppy.get();
    const TypeInfo* greeter = TypeOf<IGreeter>();
    EXPECT_EQ(greeter->DynamicType(asGreeter), TypeOf<Puppy>());
    // Undoes that offset and gives the address of the complete object, the form CastTo expects for
    // its first argument. The casts to void* below compare the raw addresses, with no conversion
    // between the pointer types.
    void* mostDerived = greeter->ToDynamic(asGreeter);
    EXPECT_EQ(mostDerived, static_cast<void*>(puppy.get()));
    EXPECT_EQ(TypeOf<Puppy>()->CastTo(mostDerived, greeter), static_cast<void*>(asGreeter));
    // Shape is not among Puppy's bases, so the cast gives null and not an unadjusted pointer.
    EXPECT_EQ(TypeOf<Puppy>()->CastTo(mostDerived, TypeOf<Shape>()), nullptr);
    EXPECT_EQ(Engine::TypeOfObject(*asGreeter), TypeOf<Puppy>());
}

TEST(TypeRegistry, ListsTypesAndAssemblies) {
    const auto types = TypeRegistry::Instance().Types();
    // Looks for membership and not for an exact list, because the registry also holds the built-in
    // kinds and whatever else the program registers.
    EXPECT_NE(std::find(types.begin(), types.end(), TypeOf<Dog>()), types.end());
    const auto assemblies = TypeRegistry::Instance().Assemblies();
    for (const char* a : {"mscorlib", "Engine.CoreModule", "Travok.Tests"})
        EXPECT_NE(std::find(assemblies.begin(), assemblies.end(), a), assemblies.end()) << a;
}

TEST(TypeRegistry, KeepsEachAssemblyReferenceOnceInOrder) {
    auto& registry = TypeRegistry::Instance();
    // These assembly names appear in no other test here, since references stay in the shared
    // registry once added. Asking about an assembly without any gives an empty list.
    EXPECT_TRUE(registry.ReferencedAssemblies("Travok.Tests.Unreferencing").empty());
    registry.AddAssemblyReference("Travok.Tests.Referencing", "Engine.CoreModule");
    registry.AddAssemblyReference("Travok.Tests.Referencing", "mscorlib");
    // The repeat must neither add a second entry nor move the first one behind mscorlib.
    registry.AddAssemblyReference("Travok.Tests.Referencing", "Engine.CoreModule");
    EXPECT_EQ(registry.ReferencedAssemblies("Travok.Tests.Referencing"),
              (std::vector<std::string>{"Engine.CoreModule", "mscorlib"}));
}

}  // namespace
