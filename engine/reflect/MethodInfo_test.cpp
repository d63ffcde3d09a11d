/*
 * Registers a small class family and exercises method lookup, boxed calls and delegate binding on
 * it. Widget declares nearly all the methods, and Button adds an interface as a second base, so
 * calls and bindings made through a Button must find inherited methods and adjust the target
 * pointer. The registrations run as static initializers, before the tests look the types up. The
 * failure tests compare exception types and, for boxed calls, exact messages, so changing a text
 * in MethodInfo.cpp means changing it here.
 */
#include "engine/reflect/MethodInfo.h"

#include <gtest/gtest.h>

#include "engine/reflect/Registration.h"

namespace Travok::MethodTest {

// The int32 underlying type matters: Fits lets a plain int32 stand in only for such enumerations.
enum class Tone : int32_t { Low = 0, High = 1 };

struct IListener {
    virtual ~IListener() = default;
    virtual void Hear(int32_t volume) = 0;
};

// Each method leaves a visible trace in a public field, returns a value or throws, apart from
// Grow, which exists only for lookup. That lets a test tell whether a call arrived, and which
// overload took it.
class Widget {
public:
    virtual ~Widget() = default;
    void Click() { ++clicks; }
    void SetCount(int32_t n) { count = n; }
    // Multiplying by ten separates this overload from the int32 one: 2.5 is cut to 2 and stored as
    // 20.
    void SetCount(float f) { count = static_cast<int32_t>(f) * 10; }
    int32_t Count() const { return count; }
    void Rename(const std::string& name) { this->name = name; }
    void Place(Engine::Vector2 at, bool snap) { where = snap ? Engine::Vector2(1, 1) : at; }
    void SetTone(Tone t) { tone = t; }
    // Throws from inside the method body, to show that Invoke does not wrap or replace the
    // exception.
    void Fail() { throw Engine::InvalidOperationException("widget failed"); }
    void Adopt(std::shared_ptr<Widget> other) { adopted = std::move(other); }
    static int32_t Twice(int32_t v) { return v * 2; }

    int32_t clicks = 0, count = 0;
    std::string name;
    Engine::Vector2 where;
    Tone tone = Tone::Low;
    std::shared_ptr<Widget> adopted;

protected:
    void Grow() {}

private:
    void Secret() { ++clicks; }
    // Gives the registration below, which stands outside the class, access to &Widget::Grow and
    // &Widget::Secret.
    ENGINE_REFLECTION_ACCESS;
};

// Widget comes first and has data of its own, so the IListener part sits at a different address
// from the Button itself. A call to Hear with an unadjusted pointer would reach the wrong
// sub-object.
class Button : public Widget, public IListener {
public:
    void Hear(int32_t volume) override { heard = volume; }
    int32_t heard = 0;
};

}  // namespace Travok::MethodTest

using namespace Travok::MethodTest;

ENGINE_REGISTER_TYPE(Tone, "Travok.MethodTest.Tone", "Travok.Tests").Value("Low", Tone::Low).Value("High", Tone::High);
ENGINE_REGISTER_TYPE(IListener, "Travok.MethodTest.IListener", "Travok.Tests")
    .AsInterface()
    .Method("Hear", &IListener::Hear);
// Both SetCount entries spell out their signature, because &Widget::SetCount alone is ambiguous
// between the overloads. Adding or removing a method here changes the counts expected in the
// lookup test.
ENGINE_REGISTER_TYPE(Widget, "Travok.MethodTest.Widget", "Travok.Tests")
    .Method("Click", &Widget::Click)
    .Method<void(int32_t)>("SetCount", &Widget::SetCount)
    .Method<void(float)>("SetCount", &Widget::SetCount)
    .Method("Count", &Widget::Count)
    .Method("Rename", &Widget::Rename)
    .Method("Place", &Widget::Place)
    .Method("SetTone", &Widget::SetTone)
    .Method("Fail", &Widget::Fail)
    .Method("Adopt", &Widget::Adopt)
    .Method("Grow", &Widget::Grow, Engine::MethodAccess::Protected)
    .Method("Secret", &Widget::Secret, Engine::MethodAccess::Private)
    .StaticMethod("Twice", &Widget::Twice);
// Declares no methods of its own, so whatever a lookup on Button finds comes from Widget.
ENGINE_REGISTER_TYPE(Button, "Travok.MethodTest.Button", "Travok.Tests").Base<Widget>().Interface<IListener>();

namespace {

using Engine::ArgumentException;
using Engine::Box;
using Engine::MethodInfo;
using Engine::TypeInfo;
using Engine::TypeOf;

const TypeInfo* ButtonType() { return TypeOf<Button>(); }

TEST(MethodInfo, DescribesNameOwnerParametersAndText) {
    const MethodInfo* place = ButtonType()->FindMethod("Place");
    ASSERT_NE(place, nullptr) << "a method declared on the base is found from the derived type";
    EXPECT_EQ(place->DeclaringType(), TypeOf<Widget>());
    ASSERT_EQ(place->ParameterCount(), 2u);
    // Parameter types are compared as pointers, as there is one TypeInfo for each registered type.
    EXPECT_EQ(place->ParameterType(0), TypeOf<Engine::Vector2>());
    EXPECT_EQ(place->ParameterType(1), TypeOf<bool>());
    EXPECT_EQ(place->ReturnType()->FullName(), "System.Void");
    EXPECT_FALSE(place->IsStatic());
    EXPECT_TRUE(place->IsPublic());

    struct Row {
        const MethodInfo* method;
        const char* text;
    };
    const TypeInfo* widget = TypeOf<Widget>();
    const TypeInfo* intType = TypeOf<int32_t>();
    const TypeInfo* floatType = TypeOf<float>();
    // The span overload of FindMethod picks by parameter types; here each span covers a single
    // TypeInfo pointer. Name-only lookups are used for the methods that have no overloads.
    const Row rows[] = {
        {widget->FindMethod("Click"), "Void Click()"},
        {widget->FindMethod("SetCount", std::span(&intType, 1)), "Void SetCount(Int32)"},
        {widget->FindMethod("SetCount", std::span(&floatType, 1)), "Void SetCount(Single)"},
        {widget->FindMethod("Count"), "Int32 Count()"},
        {widget->FindMethod("Rename"), "Void Rename(System.String)"},
        {widget->FindMethod("Place"), "Void Place(Engine.Vector2, Boolean)"},
        {widget->FindMethod("SetTone"), "Void SetTone(Travok.MethodTest.Tone)"},
        {widget->FindMethod("Twice"), "Int32 Twice(Int32)"},
    };
    for (const Row& r : rows) {
        // Stops at a missing method, since the next line dereferences it.
        ASSERT_NE(r.method, nullptr) << r.text;
        EXPECT_EQ(r.method->ToString(), r.text);
    }
    EXPECT_TRUE(widget->FindMethod("Twice")->IsStatic());
}

TEST(MethodInfo, LookupRespectsOverloadsAccessAndTheBaseChain) {
    const TypeInfo* widget = TypeOf<Widget>();
    const TypeInfo* button = ButtonType();
    const TypeInfo* stringType = TypeOf<std::string>();
    EXPECT_EQ(widget->GetMethods("SetCount").size(), 2u);
    // A name that exists is not enough when parameter types are given; the result is null and not
    // some other overload.
    EXPECT_EQ(widget->FindMethod("SetCount", std::span(&stringType, 1)), nullptr) << "no overload takes a string";
    EXPECT_EQ(widget->FindMethod("Nope"), nullptr);
    EXPECT_NE(widget->FindMethod("Secret"), nullptr) << "private methods are found on their own type";
    EXPECT_EQ(button->FindMethod("Secret"), nullptr) << "but not from a derived type";
    EXPECT_NE(button->FindMethod("Grow"), nullptr) << "protected methods are inherited";
    EXPECT_EQ(button->FindMethod("Hear"), nullptr) << "interface methods are not on the base chain";
    // Twelve counts both SetCount overloads, the protected Grow, the private Secret and the static
    // Twice. Button sees eleven, because Secret drops out.
    EXPECT_EQ(widget->DeclaredMethods().size(), 12u);
    EXPECT_EQ(button->GetMethods().size(), 11u) << "all of the base's but the private one";
    EXPECT_EQ(widget->FindMethod("Click"), widget->FindMethod("Click")) << "identity is pointer equality";
}

TEST(MethodInfo, InvokeCallsWithBoxedArgumentsAndBoxesTheResult) {
    Button button;
    const TypeInfo* widget = TypeOf<Widget>();
    const TypeInfo* floatType = TypeOf<float>();
    // The method belongs to Widget while the target is a Button. The pointer is boxed with its
    // type, and PrepareTarget casts it up.
    widget->FindMethod("Click")->Invoke(&button, {});
    EXPECT_EQ(button.clicks, 1);
    // Follows the float overload: 2.5 becomes 2, times ten is 20, which Count then returns in a
    // box.
    Box args[] = {Box(2.5f)};
    widget->FindMethod("SetCount", std::span(&floatType, 1))->Invoke(&button, args);
    EXPECT_EQ(button.count, 20);
    EXPECT_EQ(widget->FindMethod("Count")->Invoke(&button, {}).As<int32_t>(), 20);
    // With snap false the position is kept as given; snap true would have stored (1, 1), so x
    // being 3 checks both arguments.
    Box place[] = {Box(Engine::Vector2(3, 4)), Box(false)};
    widget->FindMethod("Place")->Invoke(&button, place);
    EXPECT_EQ(button.where.x, 3);
    Box name[] = {Box("new name")};
    widget->FindMethod("Rename")->Invoke(&button, name);
    EXPECT_EQ(button.name, "new name");
    // Rename runs with "new name" already stored, so the empty result proves that the call took
    // place.
    Box noName[] = {Box()};
    widget->FindMethod("Rename")->Invoke(&button, noName);
    EXPECT_EQ(button.name, "") << "none for a string parameter is the empty string";
    Box tone[] = {Box(Tone::High)};
    widget->FindMethod("SetTone")->Invoke(&button, tone);
    EXPECT_EQ(button.tone, Tone::High);
    // The tone is High at this point, so falling back to Low can only come from the int32 argument
    // 0.
    Box toneAsInt[] = {Box(0)};
    widget->FindMethod("SetTone")->Invoke(&button, toneAsInt);
    EXPECT_EQ(button.tone, Tone::Low) << "an int32 stands for an enumeration with int32 underlying";
    // A shared Button is accepted for a shared Widget parameter, and the stored pointer equals the
    // original.
    auto other = std::make_shared<Button>();
    Box adopt[] = {Box(other)};
    widget->FindMethod("Adopt")->Invoke(&button, adopt);
    EXPECT_EQ(button.adopted, other);
    // A null pointer skips boxing and goes straight to the untyped overload, which is fine for a
    // static method.
    Box seven[] = {Box(7)};
    EXPECT_EQ(widget->FindMethod("Twice")->Invoke(static_cast<Button*>(nullptr), seven).As<int32_t>(), 14);
    // Through the interface, on the second base sub-object.
    Box loud[] = {Box(11)};
    TypeOf<IListener>()->FindMethod("Hear")->Invoke(&button, loud);
    EXPECT_EQ(button.heard, 11);
}

TEST(MethodInfo, InvokeChecksTargetCountAndTypesBeforeCalling) {
    Button button;
    const TypeInfo* widget = TypeOf<Widget>();
    const MethodInfo* place = widget->FindMethod("Place");
    // Runs the call and compares both the type name and the message. A call that returns normally
    // is recorded as a failure without ending the test, so the remaining cases still run.
    auto expectThrow = [&](auto call, const char* kind, const std::string& message) {
        try {
            call();
            ADD_FAILURE() << "no exception; expected " << kind;
        } catch (const Engine::Exception& e) {
            EXPECT_STREQ(e.TypeName(), kind);
            EXPECT_EQ(e.Message(), message);
        }
    };
    Box one[] = {Box(Engine::Vector2())};
    expectThrow([&] { place->Invoke(&button, one); }, "ArgumentException", "Parameter count mismatch.");
    // Both arguments are wrong, yet the message names the first, because arguments are checked in
    // order and the first mismatch throws.
    Box wrongFirst[] = {Box(1), Box("x")};
    expectThrow([&] { place->Invoke(&button, wrongFirst); }, "ArgumentException",
                "Object of type 'System.Int32' cannot be converted to type 'Engine.Vector2'.");
    Box wrongSecond[] = {Box(Engine::Vector2()), Box("x")};
    expectThrow([&] { place->Invoke(&button, wrongSecond); }, "ArgumentException",
                "Object of type 'System.String' cannot be converted to type 'System.Boolean'.");
    // Boolean is a value type, so none has nothing to stand for and raises the null reference
    // error, not a conversion error.
    Box noneForValue[] = {Box(Engine::Vector2()), Box()};
    expectThrow([&] { place->Invoke(&button, noneForValue); }, "NullReferenceException",
                "Object reference not set to an instance of an object.");
    Box okArgs[] = {Box(Engine::Vector2(5, 5)), Box(false)};
    expectThrow([&] { place->Invoke(static_cast<Button*>(nullptr), okArgs); }, "ArgumentNullException",
                "Non-static method requires a target. (Parameter 'target')");
    // Invoke gives this same message when the box is not an object and when the object's type does
    // not derive from Widget.
    Box wrongTarget = Box(std::make_shared<std::string>("not a widget"));
    expectThrow([&] { place->Invoke(wrongTarget, okArgs); }, "ArgumentException", "Object does not match target type.");
    Box widgetArg[] = {Box(std::make_shared<std::string>("s"))};
    expectThrow([&] { widget->FindMethod("Adopt")->Invoke(&button, widgetArg); }, "ArgumentException",
                "Object of type 'System.String' cannot be converted to type 'Travok.MethodTest.Widget'.");
    // The position starts at 0 and okArgs carries 5, so a call that slipped past the checks would
    // show here.
    EXPECT_EQ(button.where.x, 0) << "nothing was called";
    expectThrow([&] { widget->FindMethod("Fail")->Invoke(&button, {}); }, "InvalidOperationException", "widget failed");
}

TEST(MethodInfo, BoundDelegatesCarryTheMethodsIdentity) {
    auto button = std::make_shared<Button>();
    const TypeInfo* widget = TypeOf<Widget>();
    const MethodInfo* click = widget->FindMethod("Click");
    // Binds to the raw pointer, so the shared pointer above must outlive the delegate.
    auto bound = click->CreateDelegate<void()>(button.get());
    EXPECT_TRUE(bound == Engine::MakeDelegate(button.get(), &Widget::Click));
    EXPECT_TRUE(click->CreateDelegate<void()>(button) == Engine::MakeDelegate(button, &Widget::Click))
        << "owning and borrowing bindings share the identity";
    bound();
    EXPECT_EQ(button->clicks, 1);
    // The temporary Button lives until the end of the full expression, so both targets exist
    // during the comparison and cannot share an address.
    EXPECT_FALSE(bound == Engine::MakeDelegate(std::make_shared<Button>().get(), &Widget::Click))
        << "another target is another delegate";

    // The interface method lives on the second base sub-object: the binding must adjust the target as
    // MakeDelegate does.
    const MethodInfo* hear = TypeOf<IListener>()->FindMethod("Hear");
    auto heard = hear->CreateDelegate<void(int32_t)>(button.get());
    EXPECT_TRUE(heard == Engine::MakeDelegate(static_cast<IListener*>(button.get()), &IListener::Hear));
    heard(5);
    EXPECT_EQ(button->heard, 5);

    auto& registry = Engine::TypeRegistry::Instance();
    EXPECT_EQ(registry.FindMethodOf(Engine::MakeDelegate(button.get(), &Widget::Click)), click);
    EXPECT_EQ(registry.FindMethodOf(Engine::MakeDelegate(button.get(), &IListener::Hear)), hear);
    // The cast chooses the int32 overload, as the bare member name would not say which one is
    // meant.
    Engine::Delegate<void(int32_t)> setCount = Engine::MakeDelegate(button.get(), static_cast<void (Widget::*)(int32_t)>(&Widget::SetCount));
    const MethodInfo* found = registry.FindMethodOf(setCount);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ParameterType(0), TypeOf<int32_t>()) << "the overload actually bound";
    // The lambda has the same void() signature as Click and Fail, so the signature alone must not
    // count as a match.
    EXPECT_EQ(registry.FindMethodOf(Engine::Delegate<void()>([] {})), nullptr) << "a lambda is no method";
    // Click and Fail share a signature too, so IsMethodOf gets past its type test and the stored
    // matcher has to tell them apart.
    EXPECT_FALSE(click->IsMethodOf(Engine::MakeDelegate(button.get(), &Widget::Fail)));

    // No target is passed, and PrepareTarget would refuse one for a static method.
    auto twice = widget->FindMethod("Twice")->CreateDelegate<int32_t(int32_t)>();
    EXPECT_EQ(twice(4), 8);
    EXPECT_TRUE(twice == Engine::Delegate<int32_t(int32_t)>(&Widget::Twice));
    EXPECT_EQ(registry.FindMethodOf(twice), widget->FindMethod("Twice"));
}

TEST(MethodInfo, BindingChecksSignatureAndTarget) {
    Button button;
    const TypeInfo* widget = TypeOf<Widget>();
    // The target is valid, so only the signature can cause this exception: void(int32_t) against
    // void().
    EXPECT_THROW(widget->FindMethod("Click")->CreateDelegate<void(int32_t)>(&button), ArgumentException);
    EXPECT_THROW(widget->FindMethod("Click")->CreateDelegate<void()>(static_cast<Button*>(nullptr)),
                 Engine::ArgumentNullException);
    // Invoke ignores a target given to a static method, but binding to one is an error.
    EXPECT_THROW(widget->FindMethod("Twice")->CreateDelegate<int32_t(int32_t)>(&button), ArgumentException)
        << "a static method takes no target";
    // A valid pointer to an unrelated type: the cast to Widget yields null, and PrepareTarget
    // reports the mismatch.
    std::string notAWidget;
    EXPECT_THROW(widget->FindMethod("Click")->CreateDelegate<void()>(&notAWidget), ArgumentException);
}

}  // namespace
