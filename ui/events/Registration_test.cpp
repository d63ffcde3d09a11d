/*
 * Tests how listeners registered from code are stored in an event's records, bound to methods and
 * run by Invoke, and what remains after a refused registration. The target's methods append a line
 * with their name and argument to a shared call log, so a test invokes the event and compares the
 * whole log, which checks order and values together. Tests also read the records directly through
 * PersistentCalls() to check modes and argument slots. Refusals show up either as exceptions, read
 * through MessageOf, or as warnings caught by a LogCapture.
 */
#include "ui/events/SerialEventBase2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "ui/events/EventsTestTypes.h"
#include "ui/events/SerialEvent2.h"

using namespace Travok::UI::KrEvents;
using EventsTest::CallLog;
using EventsTest::MessageOf;
using EventsTest::Target;
using Engine::Box;
using Mode = PersistentListenerMode2;
using Log = std::vector<std::string>;

namespace {

class ClickEvent : public SerialEvent2<> {};
// With an int32_t parameter the event supplies the value itself, which the event-defined mode
// needs; ClickEvent has none, so any argument there must come from the record.
class CountEvent : public SerialEvent2<int32_t> {};

// Gives each test a fresh target named "t", which is the prefix its methods' log lines carry.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a single test, so lines left by an earlier one would break the exact
        // comparisons.
        EventsTest::ClearCallLog();
        // Set before any invoke, because event-defined registrations get the RuntimeOnly state
        // unless told otherwise.
        Engine::Application::SetIsPlaying(true);
        target = Engine::MakeObject<Target>("t");
    }
    // Finding methods by name lets a test offer one whose parameters do not fit, such as OnFloat
    // to an int event, which a typed action would not compile with.
    static const Engine::MethodInfo* Method(const char* name) { return Engine::TypeOf<Target>()->FindMethod(name); }
    Engine::Ref<Target> target;
};

}  // namespace

TEST_F(Registration, IntListenerIsStoredAndRunsBeforeRuntimeListeners) {
    ClickEvent click;
    // Added before the stored listener, yet expected after it in the log: stored listeners run
    // first whatever the order of adding.
    click.AddListener(SerialAction<>([] { CallLog().push_back("runtime"); }));
    click.AddIntPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::OnInt), 5);
    ASSERT_EQ(click.GetPersistentEventCount(), 1);
    PersistentCall2& record = click.PersistentCalls().GetListener(0);
    EXPECT_EQ(record.target(), EngineObject(target));
    // Only the type and assembly names are kept, without further assembly details.
    EXPECT_EQ(record.targetAssemblyTypeName(), "EventsTest.Target, EventsTests");
    EXPECT_EQ(record.methodName(), "OnInt");
    EXPECT_EQ(record.modes(), std::vector<Mode>{Mode::Int});
    ASSERT_EQ(record.arguments().size(), 1u);
    EXPECT_EQ(record.arguments()[0].intArgument(), 5);
    // rfind with position 0 is a prefix test: it returns 0 only if the text starts so, and
    // whatever follows the assembly name is left open.
    EXPECT_EQ(record.arguments()[0].engineObjectArgumentAssemblyTypeName().rfind("System.Int32, mscorlib", 0), 0u);
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.OnInt:5", "runtime"}));
}

// The event passes no arguments, so every value in the log must have come out of a record. Each
// registration has its own target method, which shows that the stored argument type selects a
// matching parameter.
TEST_F(Registration, EachTypedKindStoresItsSlotAndBinds) {
    ClickEvent click;
    auto t = target.Shared();
    click.AddVoidPersistentListener(Engine::MakeDelegate(t, &Target::NoArgs));
    click.AddFloatPersistentListener(Engine::MakeDelegate(t, &Target::OnFloat), 1.5f);
    click.AddStringPersistentListener(Engine::MakeDelegate(t, &Target::OnString), "text");
    click.AddBoolPersistentListener(Engine::MakeDelegate(t, &Target::OnBool), true);
    click.AddVector2PersistentListener(Engine::MakeDelegate(t, &Target::OnVector2), {1, 2});
    click.AddVector2IntPersistentListener(Engine::MakeDelegate(t, &Target::OnVector2Int), {3, 4});
    click.AddVector3PersistentListener(Engine::MakeDelegate(t, &Target::OnVector3), {1, 2, 3});
    click.AddVector3IntPersistentListener(Engine::MakeDelegate(t, &Target::OnVector3Int), {4, 5, 6});
    click.AddVector4PersistentListener(Engine::MakeDelegate(t, &Target::OnVector4), {1, 2, 3, 4});
    // EventsTest::Mode is the enumeration passed as an argument; the plain Mode in this test is
    // the alias for the listener mode.
    click.AddEnumPersistentListener(Engine::MakeDelegate(t, &Target::OnMode), EventsTest::Mode::Third);
    auto image = Engine::MakeObject<EventsTest::Image>("img");
    click.AddObjectPersistentListener<EventsTest::Image*>(Engine::MakeDelegate(t, &Target::OnImage), image.Get());
    ASSERT_EQ(click.GetPersistentEventCount(), 11);

    // Records count from 0 in the order added: Void, Float, String, Bool, Vector2, then Vector2Int
    // at index 5. The enum record is therefore index 9.
    EXPECT_EQ(click.PersistentCalls().GetListener(5).modes(), std::vector<Mode>{Mode::Vector2Int});
    EXPECT_EQ(click.PersistentCalls().GetListener(5).arguments()[0].vector2IntArgument(), Engine::Vector2Int(3, 4));
    const ArgumentCache2& enumArg = click.PersistentCalls().GetListener(9).arguments()[0];
    EXPECT_EQ(enumArg.intArgument(), 3) << "an enum registration also fills the int slot that binding reads";
    EXPECT_EQ(enumArg.enumArgument(), Box(EventsTest::Mode::Third));
    EXPECT_EQ(enumArg.engineObjectArgumentAssemblyTypeName().rfind("EventsTest.Mode, EventsTests", 0), 0u);

    // The log lists the listeners in the order they were registered. Third shows up as 3, the
    // value in the int slot.
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs", "t.OnFloat:1.5", "t.OnString:text", "t.OnBool:true", "t.OnVector2:1,2",
                              "t.OnVector2Int:3,4", "t.OnVector3:1,2,3", "t.OnVector3Int:4,5,6", "t.OnVector4:1,2,3,4",
                              "t.OnMode:3", "t.OnImage:img"}));
}

TEST_F(Registration, FailedRegistrationsLeaveTheRecordsAsTheyWere) {
    ClickEvent click;
    // Opened before the first refusal, because an empty action is reported by a warning and not by
    // an exception.
    Engine::LogCapture capture;
    click.AddFloatPersistentListener(SerialAction<float>(), 1.0f);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, "Registering a Listener requires an action"));
    EXPECT_EQ(click.GetPersistentEventCount(), 0) << "no empty record is left behind";

    EventsTest::Plain plain;
    // The delegate itself is valid, but Plain is not an Engine object and a record can only store
    // such a target, so this refusal throws.
    EXPECT_EQ(MessageOf([&] { click.AddIntPersistentListener(Engine::MakeDelegate(&plain, &EventsTest::Plain::OnInt), 1); })
                  .rfind("ArgumentException: Could not register callback OnInt on EventsTest.Plain. The class "
                         "EventsTest.Plain does not derive from Engine.Object",
                         0),
              0u);
    EXPECT_EQ(click.GetPersistentEventCount(), 0);

    EXPECT_EQ(MessageOf([&] {
                  // Unlike the float case above, an empty action for an object argument throws
                  // instead of warning.
                  click.AddObjectPersistentListener<EventsTest::Image*>(SerialAction<EventsTest::Image*>(), nullptr);
              }),
              "ArgumentNullException: Registering a Listener requires a non null call (Parameter 'call')");
    EXPECT_EQ(click.GetPersistentEventCount(), 0);

    CountEvent count;
    // Adds the empty record by hand, so the failed registration that follows has a record it could
    // have changed. OnFloat is refused because the event passes an int32_t.
    count.AddPersistentListener();
    EXPECT_FALSE(count.RegisterPersistentListener(0, Box(target.Shared()), Method("OnFloat")));
    EXPECT_TRUE(count.PersistentCalls().GetListener(0).methodName().empty());
    const std::vector<std::string> warnings = capture.Messages(Engine::LogType::Warning);
    ASSERT_FALSE(warnings.empty());
    // The capture still holds the earlier warning, so the newest one is taken. The message is
    // checked in two parts, which leaves the text before the event's class name open.
    EXPECT_EQ(warnings.back().rfind("Could not register listener t (Target).Void OnFloat(Single) on ", 0), 0u)
        << warnings.back();
    EXPECT_NE(warnings.back().find("CountEvent the method could not be found."), std::string::npos);

    // An index outside the records is reported after the validation, and nothing changes.
    click.AddPersistentListener();
    // Only index 0 exists here. The action itself is valid, so the call gets past validation and
    // the range check is what throws.
    EXPECT_THROW(click.RegisterIntPersistentListener(3, Engine::MakeDelegate(target.Shared(), &Target::OnInt), 1),
                 Engine::ArgumentOutOfRangeException);
    EXPECT_TRUE(click.PersistentCalls().GetListener(0).modes().empty());
}

// Covers both ways of refusing: a missing method or an unsuitable target throws, while a method
// whose parameters do not fit the mode logs a warning and returns false.
TEST_F(Registration, ValidationMessages) {
    ClickEvent click;
    const Box self(target.Shared());
    EXPECT_EQ(MessageOf([&] { click.ValidateRegistration(nullptr, self, Mode::Void); }),
              "ArgumentNullException: Can not register null method on t (Target) for callback! (Parameter 'method')");
    auto image = Engine::MakeObject<EventsTest::Image>("img");
    // Image is an Engine object, but not of the type that declares NoArgs, so the method could not
    // be called on it.
    EXPECT_EQ(MessageOf([&] { click.ValidateRegistration(Method("NoArgs"), Box(image.Shared()), Mode::Void); }),
              "ArgumentException: Method 'NoArgs' declaring type 'EventsTest.Target' is not assignable from object "
              "type 'EventsTest.Image'");
    // An empty box has neither a name nor a type, hence the gap after "on" and the word null in
    // the message.
    EXPECT_EQ(MessageOf([&] { click.ValidateRegistration(Method("NoArgs"), Box(), Mode::Void); }),
              "ArgumentException: Could not register callback NoArgs on . The class null does not derive from "
              "Engine.Object");
    Engine::Object::DestroyImmediate(image.Get());
    auto gone = Engine::MakeObject<Target>("gone");
    // The Ref still holds the object after this, so validation gets a box that is not empty but
    // whose object is destroyed.
    Engine::Object::DestroyImmediate(gone.Get());
    EXPECT_THROW(click.ValidateRegistration(Method("NoArgs"), Box(gone.Shared()), Mode::Void), Engine::ArgumentException)
        << "a destroyed target is refused";

    Engine::LogCapture capture;
    // OnInt takes an int, while mode Float asks for a method with one float. The same method
    // passes two lines on with mode Int.
    EXPECT_FALSE(click.ValidateRegistration(Method("OnInt"), self, Mode::Float));
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1);
    EXPECT_TRUE(click.ValidateRegistration(Method("OnInt"), self, Mode::Int));
    EXPECT_TRUE(click.ValidateRegistration(Method("Inherited"), self, Mode::Int)) << "found through the base class";
}

TEST_F(Registration, RegisteringTwiceAppendsModesAndArguments) {
    ClickEvent click;
    click.AddPersistentListener();
    auto action = Engine::MakeDelegate(target.Shared(), &Target::OnInt);
    EXPECT_TRUE(click.RegisterIntPersistentListener(0, action, 1));
    // The second call adds to the record: the modes become {Int, Int} and the arguments 1 and 2,
    // which together describe a method with two int parameters.
    EXPECT_TRUE(click.RegisterIntPersistentListener(0, action, 2));
    PersistentCall2& record = click.PersistentCalls().GetListener(0);
    EXPECT_EQ(record.modes(), (std::vector<Mode>{Mode::Int, Mode::Int}));
    ASSERT_EQ(record.arguments().size(), 2u);
    // Such a record binds a method of two int parameters by that name, if there is one.
    record.RegisterPersistentListener(EngineObject(target), Engine::TypeOf<Target>(), "TwoInts");
    // The record was changed directly, not through the event, so the event has to be told that its
    // built calls no longer match.
    click.DirtyPersistentCalls();
    click.Invoke();
    EXPECT_EQ(CallLog(), Log{"t.TwoInts:1,2"});
}

// The records start as t.OnInt 1, t.NoArgs, o.OnInt 2 and t.OnInt 3, so target and method name
// each match records that the other does not.
TEST_F(Registration, RemoveAndUnregister) {
    ClickEvent click;
    auto other = Engine::MakeObject<Target>("o");
    click.AddIntPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::OnInt), 1);
    click.AddVoidPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::NoArgs));
    click.AddIntPersistentListener(Engine::MakeDelegate(other.Shared(), &Target::OnInt), 2);
    click.AddIntPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::OnInt), 3);
    // Builds the calls, so that there is an address to compare below.
    click.Invoke();
    const BaseInvokableCall2* built = click.Calls().PersistentCalls()[0].get();

    // Neither removal matches: no record names StaticNoArgs, and no record has an empty target
    // although three name OnInt.
    click.RemovePersistentListener(EngineObject(target), Method("StaticNoArgs"));
    click.RemovePersistentListener(EngineObject(), Method("OnInt"));
    EXPECT_EQ(click.GetPersistentEventCount(), 4);
    ASSERT_EQ(click.Calls().PersistentCalls().size(), 4u);
    EXPECT_EQ(click.Calls().PersistentCalls()[0].get(), built) << "nothing removed: the stored calls stay built";

    // Takes out records 0 and 3 in one call. NoArgs moves up to index 0 and the other target's
    // OnInt to index 1.
    click.RemovePersistentListener(EngineObject(target), Method("OnInt"));
    ASSERT_EQ(click.GetPersistentEventCount(), 2) << "every record of that target and method name goes";
    EXPECT_EQ(click.GetPersistentMethodName(0), "NoArgs");
    EXPECT_EQ(click.GetPersistentTarget(1), EngineObject(other));

    // Unregistering keeps the record in the list, so the count stays at 2; only removal by index
    // brings it down to 1.
    click.UnregisterPersistentListener(0);
    EXPECT_EQ(click.GetPersistentEventCount(), 2);
    click.RemovePersistentListener(0);
    EXPECT_EQ(click.GetPersistentEventCount(), 1);
    // The first invoke has already logged four lines, which must not be mixed with what the last
    // record writes.
    EventsTest::ClearCallLog();
    click.Invoke();
    EXPECT_EQ(CallLog(), Log{"o.OnInt:2"});
}

TEST_F(Registration, EventDefinedRegistrationNamesTheEventTypesAndBinds) {
    CountEvent count;
    count.AddPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::OnInt));
    ASSERT_EQ(count.GetPersistentEventCount(), 1);
    PersistentCall2& record = count.PersistentCalls().GetListener(0);
    EXPECT_EQ(record.callState(), SerialEventCallState::RuntimeOnly);
    EXPECT_EQ(record.modes(), std::vector<Mode>{Mode::EventDefined});
    ASSERT_EQ(record.arguments().size(), 1u) << "the record describes the method's parameter so that it binds";
    EXPECT_EQ(record.arguments()[0].engineObjectArgumentAssemblyTypeName().rfind("System.Int32", 0), 0u);
    // Two invokes with different values show that the argument follows each invoke and is not
    // fixed when the calls are first built.
    count.Invoke(4);
    count.Invoke(6);

    ClickEvent click;
    click.AddPersistentListener(Engine::MakeDelegate(target.Shared(), &Target::NoArgs),
                                SerialEventCallState::EditorAndRuntime);
    EXPECT_EQ(click.PersistentCalls().GetListener(0).callState(), SerialEventCallState::EditorAndRuntime);
    // An event without parameters has no types to name, so its record needs no argument records.
    EXPECT_TRUE(click.PersistentCalls().GetListener(0).arguments().empty());
    click.Invoke();

    Engine::LogCapture capture;
    click.AddPersistentListener(SerialAction<>());
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, "Registering a Listener requires an action"));
    EXPECT_EQ(click.GetPersistentEventCount(), 1);
    // An action on a static method is not empty, so it gets past the warning, but it has no object
    // to store as the target and throws.
    EXPECT_THROW(click.AddPersistentListener(SerialAction<>(&Target::StaticNoArgs)), Engine::ArgumentNullException)
        << "a listener without a target object cannot be registered by target";
    EXPECT_EQ(click.GetPersistentEventCount(), 1);
    // Both events write to the same log, so it holds the two count invokes and then the click. The
    // refused registrations added nothing.
    EXPECT_EQ(CallLog(), (Log{"t.OnInt:4", "t.OnInt:6", "t.NoArgs"}));
}
