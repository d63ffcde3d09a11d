/*
 * Checks Box from the outside: which kind and type a value gets, what each unboxing accepts or
 * throws, how objects are cast to their bases, and when two boxes are equal. The small types at
 * the top are registered by the macros below them, and the object and enumeration tests depend on
 * those entries. Plain is left out of the registration so that the path for unregistered classes
 * is covered as well.
 */
#include "engine/reflect/Box.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/Registration.h"

namespace Travok::BoxTest {
enum class Side : int32_t { Left = 0, Right = 1 };
// The value 2 to the 40th does not fit in 32 bits, so this enumeration must never unbox as an
// int32.
enum class Wide : int64_t { Big = 1ll << 40 };
// The virtual destructor makes the class polymorphic, which boxing needs to find the run-time type
// behind a base pointer.
struct IShape {
    virtual ~IShape() = default;
};
struct Base {
    virtual ~Base() = default;
    int tag = 1;
};
// With two polymorphic bases, the IShape part normally lies at a different address than the whole
// object, so a cast that skipped the pointer adjustment would show.
struct Derived : Base, IShape {};
struct Plain {
    int v = 3;
};
}  // namespace Travok::BoxTest

using namespace Travok::BoxTest;

ENGINE_REGISTER_TYPE(Side, "Travok.BoxTest.Side", "Travok.Tests");
ENGINE_REGISTER_TYPE(Wide, "Travok.BoxTest.Wide", "Travok.Tests");
ENGINE_REGISTER_TYPE(IShape, "Travok.BoxTest.IShape", "Travok.Tests").AsInterface();
ENGINE_REGISTER_TYPE(Base, "Travok.BoxTest.Base", "Travok.Tests");
// Names both links of Derived; the casts to Base and IShape in the object test build on them.
ENGINE_REGISTER_TYPE(Derived, "Travok.BoxTest.Derived", "Travok.Tests").Base<Base>().Interface<IShape>();

namespace {

using Engine::Box;
using Engine::TypeOf;

TEST(Box, KnowsItsKindAndType) {
    struct Row {
        Box box;
        Box::Kind kind;
        const char* type;
    };
    const Row rows[] = {
        {Box(), Box::Kind::None, nullptr},
        {Box(true), Box::Kind::Bool, "System.Boolean"},
        {Box(5), Box::Kind::Int32, "System.Int32"},
        {Box(int64_t{5}), Box::Kind::Int64, "System.Int64"},
        {Box(1.5f), Box::Kind::Float, "System.Single"},
        {Box(1.5), Box::Kind::Double, "System.Double"},
        {Box("text"), Box::Kind::String, "System.String"},
        {Box(Engine::Vector2(1, 2)), Box::Kind::Vector2, "Engine.Vector2"},
        {Box(Engine::Vector2Int(1, 2)), Box::Kind::Vector2Int, "Engine.Vector2Int"},
        {Box(Engine::Vector3(1, 2, 3)), Box::Kind::Vector3, "Engine.Vector3"},
        {Box(Engine::Vector3Int(1, 2, 3)), Box::Kind::Vector3Int, "Engine.Vector3Int"},
        {Box(Engine::Vector4(1, 2, 3, 4)), Box::Kind::Vector4, "Engine.Vector4"},
        {Box(Engine::Color(1, 0, 0)), Box::Kind::Color, "Engine.Color"},
        {Box(Engine::LayerMask(5)), Box::Kind::LayerMask, "Engine.LayerMask"},
        {Box(Side::Right), Box::Kind::Enum, "Travok.BoxTest.Side"},
        {Box(std::make_shared<Derived>()), Box::Kind::Object, "Travok.BoxTest.Derived"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.box.GetKind(), r.kind) << Box::KindName(r.kind);
        // A null name marks the row for none, whose Type() is null and must not be dereferenced.
        if (r.type == nullptr)
            EXPECT_EQ(r.box.Type(), nullptr);
        else
            EXPECT_EQ(r.box.Type()->FullName(), r.type);
    }
}

TEST(Box, UnboxingChecksTheKind) {
    EXPECT_EQ(Box(7).As<int32_t>(), 7);
    EXPECT_EQ(Box("abc").As<std::string>(), "abc");
    EXPECT_EQ(Box().As<std::string>(), "") << "none unboxes as the empty string";
    EXPECT_EQ(Box().As<std::optional<std::string>>(), std::nullopt);
    EXPECT_TRUE(Box(Engine::Vector3(1, 2, 3)).As<Engine::Vector3>().Equals({1, 2, 3}));
    EXPECT_EQ(Box(Side::Right).As<Side>(), Side::Right);
    EXPECT_EQ(Box(Side::Right).As<int32_t>(), 1) << "an int32-based enumeration unboxes as its value";
    // The reverse direction works too: an int32 box is accepted for an enumeration with a 4-byte
    // underlying type.
    EXPECT_EQ(Box(1).As<Side>(), Side::Right);
    EXPECT_EQ(Box(Side::Right).EnumValue(), 1);

    // Unboxing as another kind is a cast error; none as a value type a null reference.
    EXPECT_THROW(Box(7).As<float>(), Engine::InvalidCastException);
    EXPECT_THROW(Box(7).As<int64_t>(), Engine::InvalidCastException) << "no widening";
    EXPECT_THROW(Box(7.0f).As<int32_t>(), Engine::InvalidCastException);
    EXPECT_THROW(Box(true).As<std::string>(), Engine::InvalidCastException);
    EXPECT_THROW(Box("7").As<int32_t>(), Engine::InvalidCastException);
    EXPECT_THROW(Box(Engine::Vector2()).As<Engine::Vector3>(), Engine::InvalidCastException);
    // The box has kind Enum, but its underlying type is not Int32, so the value is refused rather
    // than cut down.
    EXPECT_THROW(Box(Wide::Big).As<int32_t>(), Engine::InvalidCastException);
    // Both sides are enumerations here; the mismatch is found by comparing their type entries.
    EXPECT_THROW(Box(Wide::Big).As<Side>(), Engine::InvalidCastException) << "another enumeration type";
    EXPECT_THROW(Box().As<int32_t>(), Engine::NullReferenceException);
    EXPECT_THROW(Box().As<Engine::Color>(), Engine::NullReferenceException);
    // None is neither an enumeration nor an int32, so it falls through to the null error and not
    // the cast error.
    EXPECT_THROW(Box().As<Side>(), Engine::NullReferenceException);
    EXPECT_THROW(Box(5).EnumValue(), Engine::InvalidCastException);
    // Is runs As and turns an engine exception into false, so it follows the same rules as the
    // checks above.
    EXPECT_TRUE(Box(5).Is<int32_t>());
    EXPECT_FALSE(Box(5).Is<bool>());
}

TEST(Box, ObjectsUnboxAsTheirBasesAndInterfaces) {
    auto derived = std::make_shared<Derived>();
    // The box receives a pointer to the IShape part. Boxing looks up the dynamic type and moves
    // the pointer to the start of the complete Derived object.
    Box box(std::static_pointer_cast<IShape>(derived));
    EXPECT_EQ(box.Type(), TypeOf<Derived>()) << "the run-time type, not the static one";
    EXPECT_EQ(box.As<std::shared_ptr<Derived>>(), derived);
    // The address has to be shifted back to the IShape part, so it is compared with the compiler's
    // own cast.
    EXPECT_EQ(box.As<std::shared_ptr<IShape>>().get(), static_cast<IShape*>(derived.get()));
    EXPECT_EQ(box.As<Base*>(), static_cast<Base*>(derived.get()));
    EXPECT_EQ(box.As<Box>(), box);
    EXPECT_EQ(Box().As<std::shared_ptr<Base>>(), nullptr) << "none is a null object";
    // The object really is a Base, so a cast down to Derived has to fail.
    EXPECT_THROW(Box(std::make_shared<Base>()).As<std::shared_ptr<Derived>>(), Engine::InvalidCastException);
    EXPECT_THROW(Box(5).As<std::shared_ptr<Base>>(), Engine::InvalidCastException);

    auto plain = std::make_shared<Plain>();
    // With no registered type, the recorded C++ type is all that the unboxing below can match.
    Box unregistered(plain);
    EXPECT_EQ(unregistered.Type(), nullptr) << "unregistered classes have no type";
    EXPECT_EQ(unregistered.As<std::shared_ptr<Plain>>(), plain) << "but unbox as themselves";

    auto lent = std::make_shared<Derived>();
    std::weak_ptr<Derived> weak = lent;
    // A raw pointer is boxed without an owner, so lent stays the only one.
    Box borrowed = Box::Object(lent.get());
    EXPECT_EQ(borrowed.As<Derived*>(), lent.get());
    // From here on the box holds a dangling address. ObjectHandle may still be called because it
    // looks at the use count and does not touch the object.
    lent.reset();
    EXPECT_TRUE(weak.expired()) << "a borrowed object is not kept alive";
    EXPECT_EQ(borrowed.ObjectHandle(), nullptr);
}

TEST(Box, EqualityIsByValueAndObjectsByIdentity) {
    EXPECT_EQ(Box(1), Box(1));
    EXPECT_NE(Box(1), Box(int64_t{1})) << "different kinds";
    EXPECT_EQ(Box(std::nanf("")), Box(std::nanf(""))) << "NaN equals NaN, as stores compare values";
    EXPECT_EQ(Box(), Box());
    // A difference of 0.0000001 in one component is enough to make the boxes unequal.
    EXPECT_NE(Box(Engine::Vector2(0, 0)), Box(Engine::Vector2(0, 1e-7f))) << "exact vector comparison";
    EXPECT_EQ(Box("a"), Box(std::string("a")));
    auto a = std::make_shared<Base>();
    EXPECT_EQ(Box(a), Box(a));
    // Both objects have the same type and the same tag, but they are two instances.
    EXPECT_NE(Box(a), Box(std::make_shared<Base>()));
    // Equality is stricter than unboxing: As<Side> would accept the int32 0, yet the kinds differ.
    EXPECT_NE(Box(Side::Left), Box(0)) << "an enumeration box is not an int box";
}

}  // namespace
