/*
 * Exercises the typed call wrappers on their own, without an event around them. The tests build a
 * wrapper from a target and a registered method, or from an action, call it through the untyped
 * array or the typed Invoke, and compare the shared log or the exception text. Together they pin
 * down the order of the steps in an untyped call: array length, element types, destroyed-target
 * test, then the listener. The later tests cover Find, the binding checks, and the two wrappers
 * that carry stored arguments.
 */
#include "ui/events/InvokableCall2.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/events/EventsTestTypes.h"
#include "ui/events/UpdatableInvokableCall.h"

using namespace Travok::UI::KrEvents;
using EventsTest::CallLog;
using EventsTest::MessageOf;
using EventsTest::Target;
using Engine::Box;

namespace {

// Starts each test with an empty log and a fresh target named "t", hence the "t." prefix in the
// expected lines. The Ref member holds the target for the whole test.
class CallWrappers : public ::testing::Test {
protected:
    void SetUp() override {
        EventsTest::ClearCallLog();
        target = Engine::MakeObject<Target>("t");
    }
    // Looks up by name alone, so the tests use it for names that Target registers once.
    static const Engine::MethodInfo* Method(const char* name) {
        return Engine::TypeOf<Target>()->FindMethod(name);
    }
    Engine::Ref<Target> target;
};

}  // namespace

TEST_F(CallWrappers, UntypedInvokeChecksTheArrayLengthFirst) {
    InvokableCall2<int32_t> one(EngineObject(target), Method("OnInt"));
    const std::string size1 = "ArgumentException: Passed argument 'args' is invalid size. Expected size is 1";
    EXPECT_EQ(MessageOf([&] { one.Invoke(ArgumentSpan()); }), size1);
    const std::array<Box, 2> two{Box(1), Box(2)};
    EXPECT_EQ(MessageOf([&] { one.Invoke(ArgumentSpan(two)); }), size1);

    InvokableCall2<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> ten(
        EngineObject(target), Method("Ten"));
    const std::vector<Box> nine(9, Box(1));
    EXPECT_EQ(MessageOf([&] { ten.Invoke(ArgumentSpan(nine)); }),
              "ArgumentException: Passed argument 'args' is invalid size. Expected size is 10");
    // The values differ from one another, so an argument passed at the wrong position would change
    // the logged line.
    const std::vector<Box> tenArgs{Box(0), Box(1), Box(2), Box(3), Box(4), Box(5), Box(6), Box(7), Box(8), Box(9)};
    ten.Invoke(ArgumentSpan(tenArgs));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"t.Ten:0;1;2;3;4;5;6;7;8;9;"}) << "nothing ran before the good call";
}

TEST_F(CallWrappers, NullElementPassesForAReferenceTypeAndFailsForAValueType) {
    InvokableCall2<std::string> text(EngineObject(target), Method("OnString"));
    const std::array<Box, 1> none{Box()};
    // A null box passes the type check for a string and is unboxed to an empty one, which leaves
    // nothing after the colon in the log.
    text.Invoke(ArgumentSpan(none));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"t.OnString:"});

    InvokableCall2<int32_t> number(EngineObject(target), Method("OnInt"));
    EXPECT_THROW(number.Invoke(ArgumentSpan(none)), Engine::NullReferenceException);
    EXPECT_EQ(CallLog().size(), 1u) << "the int listener must not run with a null argument";
}

TEST_F(CallWrappers, WrongTypeNamesMethodAndTargetOnlyForBoundWrappers) {
    const std::array<Box, 1> text{Box("x")};
    InvokableCall2<int32_t> bound(EngineObject(target), Method("OnInt"));
    EXPECT_EQ(MessageOf([&] { bound.Invoke(ArgumentSpan(text)); }),
              "ArgumentException: Passed argument 'arg' on method 'OnInt' for target 'EventsTest.Target, EventsTests' "
              "is of the wrong type. Type:System.String Expected:System.Int32");

    // A lambda has no registered method or target, so the names in the message stay empty while
    // the type check works as before.
    InvokableCall2<int32_t> fromAction(SerialAction<int32_t>([](int32_t) {}));
    EXPECT_EQ(MessageOf([&] { fromAction.Invoke(ArgumentSpan(text)); }),
              "ArgumentException: Passed argument 'arg' on method '' for target '' is of the wrong type. "
              "Type:System.String Expected:System.Int32");

    // Only the first wrong element is reported.
    InvokableCall2<int32_t, bool> pair(EngineObject(target), Method("Pair"));
    // CheckArguments folds over the comma operator from left to right, so the throw for 1.5f at
    // index 0 ends the checks before "no" is looked at.
    const std::array<Box, 2> bothWrong{Box(1.5f), Box("no")};
    EXPECT_NE(MessageOf([&] { pair.Invoke(ArgumentSpan(bothWrong)); }).find("Type:System.Single Expected:System.Int32"),
              std::string::npos);
    // The checks finish before any argument is unboxed or the action is called, so a refused call
    // leaves no trace.
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(CallWrappers, DestroyedEngineTargetIsSkippedOthersAlwaysCalled) {
    InvokableCall2<int32_t> bound(EngineObject(target), Method("OnInt"));
    // Made from an action instead of a method lookup, yet the wrapper still learns the target from
    // the delegate and can skip it once destroyed.
    InvokableCall2<int32_t> action(Engine::MakeDelegate(target.Shared(), &Target::OnInt));
    // Declared before the wrapper that holds its raw pointer, so it is destroyed after it.
    EventsTest::Plain plain;
    InvokableCall2<int32_t> onPlain(Engine::MakeDelegate(&plain, &EventsTest::Plain::OnInt));
    InvokableCall2<> onStatic{SerialAction<>(&Target::StaticNoArgs)};

    // Ends the engine object's life while the Ref still refers to it, the state in which
    // IsDestroyed holds.
    Engine::Object::DestroyImmediate(target.Get());
    ASSERT_TRUE(target.IsDestroyed());
    const std::array<Box, 1> one{Box(1)};
    bound.Invoke(ArgumentSpan(one));
    // The typed overload makes the same destroyed-target test as the untyped one above.
    bound.Invoke(2);
    action.Invoke(3);
    EXPECT_TRUE(CallLog().empty()) << "listeners of a destroyed object must be skipped without error";

    // The argument checks still run first: a wrong argument is reported for a destroyed target too.
    const std::array<Box, 1> wrong{Box("x")};
    EXPECT_THROW(bound.Invoke(ArgumentSpan(wrong)), Engine::ArgumentException);

    onPlain.Invoke(4);
    onStatic.Invoke(ArgumentSpan());
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Plain.OnInt:4", "StaticNoArgs"}));
}

TEST_F(CallWrappers, FindMatchesTheVeryTargetAndMethod) {
    auto other = Engine::MakeObject<Target>("other");
    InvokableCall2<int32_t> bound(EngineObject(target), Method("OnInt"));
    InvokableCall2<int32_t> action(Engine::MakeDelegate(target.Shared(), &Target::OnInt));
    const Box self = Box(target.Shared());
    // Called through the base class, so a wrapper bound by reflection and one made from an action
    // must answer alike.
    for (const BaseInvokableCall2* call : {static_cast<BaseInvokableCall2*>(&bound), static_cast<BaseInvokableCall2*>(&action)}) {
        EXPECT_TRUE(call->Find(self, Method("OnInt")));
        EXPECT_FALSE(call->Find(Box(other.Shared()), Method("OnInt"))) << "another instance of the same class";
        EXPECT_FALSE(call->Find(self, Method("OnOtherInt"))) << "another method on the same target";
        EXPECT_FALSE(call->Find(self, nullptr));
    }
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // variable.
    InvokableCall2<> empty{SerialAction<>()};
    // Find tests for an empty action before it compares anything, so it throws instead of
    // returning false.
    EXPECT_THROW(empty.Find(self, Method("NoArgs")), Engine::NullReferenceException);
    EXPECT_THROW(empty.Invoke(), Engine::NullReferenceException);
}

TEST_F(CallWrappers, BindingConstructorChecksThePair) {
    EXPECT_EQ(MessageOf([&] { InvokableCall2<int32_t>(EngineObject(target), nullptr); }),
              "ArgumentNullException: Value cannot be null. (Parameter 'function')");
    EXPECT_EQ(MessageOf([&] { InvokableCall2<int32_t>(EngineObject(), Method("OnInt")); }),
              "ArgumentNullException: Value cannot be null. (Parameter 'target')");
    // A static method needs an empty target; passing an object is an error and not silently
    // ignored.
    EXPECT_EQ(MessageOf([&] { InvokableCall2<>(EngineObject(target), Method("StaticNoArgs")); }),
              "ArgumentException: target must be null");
    // The signatures differ, and the parameter comparison then fails on float against int32_t, so
    // no conversion is attempted.
    EXPECT_THROW(InvokableCall2<float>(EngineObject(target), Method("OnInt")), Engine::ArgumentException)
        << "a method that does not fit the action is refused";

    InvokableCall2<> onStatic(EngineObject(), Method("StaticNoArgs"));
    onStatic.Invoke();
    // A const-reference parameter binds an action taking the value.
    InvokableCall2<std::string> byRef(EngineObject(target), Method("OnConstString"));
    // The bound lambda boxes the string and calls the method through its MethodInfo.
    byRef.Invoke(std::string("hi"));
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"StaticNoArgs", "t.OnConstString:hi"}));
}

TEST_F(CallWrappers, CachedCallUsesItsFixedArgumentUntyped) {
    CachedInvokableCall2<int32_t> cached(EngineObject(target), Method("OnInt"), 7);
    // An ordinary one-argument wrapper would refuse this empty array; here the stored 7 is passed
    // on in its place.
    cached.Invoke(ArgumentSpan());
    const std::array<Box, 1> other{Box("anything")};
    cached.Invoke(ArgumentSpan(other));
    // The typed Invoke is inherited and bypasses the stored argument, so 3 arrives. The null
    // signature checked below keeps events off this path.
    cached.Invoke(3);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"t.OnInt:7", "t.OnInt:7", "t.OnInt:3"}));
    EXPECT_EQ(cached.TypedSignature(), nullptr) << "events must not call a cached wrapper typed";
}

TEST_F(CallWrappers, UpdatableCallOverwritesEveryPositionTheEventReaches) {
    const std::vector<const Engine::TypeInfo*> types{Engine::TypeOf<int32_t>(), Engine::TypeOf<bool>(),
                                                     Engine::TypeOf<float>()};
    const ObjectArray stored{Box(1), Box(true), Box(2.5f)};
    const std::array<Box, 1> nine{Box(9)};

    // The final true lets event arguments replace stored ones; without it, as in the fixed wrapper
    // below, the stored values are used.
    UpdatableInvokableCall first(EngineObject(target), Method("Three"), types, stored, true);
    first.Invoke(ArgumentSpan(nine));
    // With no event argument nothing is replaced, and the 9 from the previous call is still there:
    // an overwrite lasts beyond its call.
    first.Invoke(ArgumentSpan());
    UpdatableInvokableCall fixed(EngineObject(target), Method("Three"), types, stored);
    // Logs 1 although built from the same stored list after the first wrapper took 9, so
    // overwrites stay inside one wrapper.
    fixed.Invoke(ArgumentSpan(nine));
    // Event argument i feeds parameter i: both positions the event passes are overwritten.
    UpdatableInvokableCall second(EngineObject(target), Method("Three"), types, stored, true);
    const std::array<Box, 2> pair{Box(8), Box(false)};
    // Turns 1,true,2.5 into 8,false,2.5; the third position is beyond the event's two arguments
    // and keeps its value.
    second.Invoke(ArgumentSpan(pair));
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"t.Three:9,true,2.5", "t.Three:9,true,2.5", "t.Three:1,true,2.5",
                                                   "t.Three:8,false,2.5"}));

    // More event arguments than parameters: refused before any stored argument changes.
    const std::array<Box, 4> four{Box(5), Box(false), Box(1.0f), Box(0)};
    EXPECT_THROW(first.Invoke(ArgumentSpan(four)), Engine::IndexOutOfRangeException);
    EXPECT_EQ(first.Arguments()[0], Box(9));
    EXPECT_EQ(CallLog().size(), 4u);

    // A wrong event argument is reported with the method and the target.
    const std::array<Box, 1> text{Box("x")};
    EXPECT_NE(MessageOf([&] { first.Invoke(ArgumentSpan(text)); }).find("on method 'Three' for target 'EventsTest.Target"),
              std::string::npos);
}
