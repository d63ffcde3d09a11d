/*
 * Checks events end to end by comparing one shared call log with the exact sequence of entries
 * expected. Listeners reach an event in two ways: as stored records, which hold a target, a method
 * name and argument modes and are built into calls at an invoke, and as runtime delegates added
 * directly. The fixture clears the log and makes a target named "t" before a test body runs, so an
 * entry such as "t.OnInt:5" gives target, method and received value. Most of the rules checked
 * concern order, which listeners run after a change, and whether a value comes from the record or
 * from the invoke.
 */
#include "ui/events/SerialEvent2.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/player/Application.h"
#include "ui/events/EventsTestTypes.h"

using namespace Travok::UI::KrEvents;
using EventsTest::CallLog;
using EventsTest::Target;
using Engine::Box;
using Mode = PersistentListenerMode2;
using Log = std::vector<std::string>;

namespace {

// These are derived classes rather than aliases because an event's text form comes from its
// dynamic type, and a test looks for this class name in it.
class ClickEvent : public SerialEvent2<> {};
class ToggleEvent : public SerialEvent2<bool> {};
class CountEvent : public SerialEvent2<int32_t> {};
class TenEvent : public SerialEvent2<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t> {};

SerialAction<> Say(std::string line) {
    // The lambda captures the text by copy, so the returned action stays usable after the
    // parameter is gone.
    return SerialAction<>([line] { CallLog().push_back(line); });
}

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the tests, so entries left by an earlier one would break the exact
        // comparisons.
        EventsTest::ClearCallLog();
        Engine::Application::SetIsPlaying(true);
        target = Engine::MakeObject<Target>("t");
    }
    // Appends a stored record for target's method with the given modes and arguments.
    void Store(SerialEventBase2& event, const char* method, std::vector<Mode> modes,
               std::vector<ArgumentCache2> args = {}, Engine::Ref<Target> on = {}) {
        PersistentCall2 call;
        // Without an explicit `on` the reference is empty and the record falls back to the
        // fixture's target. The method is stored by name, so a misspelt one is not caught by the
        // compiler.
        call.RegisterPersistentListener(EngineObject(on ? on : target), Engine::TypeOf<Target>(), method);
        call.SetModes(std::move(modes));
        call.arguments() = std::move(args);
        event.PersistentCalls().AddListener(std::move(call));
        // The record list was changed directly, so the event has to be told. Otherwise calls built
        // by an earlier invoke would stay in use and the new record would not run.
        event.DirtyPersistentCalls();
    }
    static ArgumentCache2 Int(int32_t v) {
        ArgumentCache2 a;
        a.SetIntArgument(v);
        return a;
    }
    static ArgumentCache2 Bool(bool v) {
        ArgumentCache2 a;
        a.SetBoolArgument(v);
        return a;
    }
    Engine::Ref<Target> target;
};

}  // namespace

TEST_F(Events, NewEventHasNoListenersAndInvokesNothing) {
    ClickEvent click;
    EXPECT_EQ(click.GetPersistentEventCount(), 0);
    EXPECT_EQ(click.GetListenerCount(), 0);
    click.Invoke();
    CountEvent count;
    count.Invoke(3);
    EXPECT_TRUE(CallLog().empty());
    // The text is the type name, a space and the name again. The trailing space in the pattern
    // therefore matches the end of the first copy, and a substring search tolerates a namespace in
    // front of it.
    EXPECT_NE(click.ToString().find("ClickEvent "), std::string::npos) << click.ToString();
}

TEST_F(Events, StoredListenersRunFirstInRecordOrderThenRuntimeInAddingOrder) {
    ClickEvent click;
    Store(click, "NoArgs", {Mode::Void});
    Store(click, "OnInt", {Mode::Int}, {Int(5)});
    // "B" is added before "A" so that the expected order can only be the adding order, not an
    // alphabetical one.
    click.AddListener(Say("B"));
    click.AddListener(Say("A"));
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs", "t.OnInt:5", "B", "A"}));
    EXPECT_EQ(click.GetPersistentEventCount(), 2);
    EXPECT_EQ(click.GetListenerCount(), 2) << "stored records are not counted as listeners";
}

TEST_F(Events, ChangesDuringAnInvokeFollowTheSnapshotRules) {
    ClickEvent click;
    SerialAction<> late = Say("late");
    SerialAction<> removed = Say("removed");
    bool once = true;
    click.AddListener(SerialAction<>([&] {
        CallLog().push_back("first");
        // Limits the change to the first invoke, so that the second one runs over a list that is
        // no longer being altered.
        if (once) {
            click.AddListener(late);
            click.RemoveListener(removed);
            once = false;
        }
    }));
    click.AddListener(removed);
    click.Invoke();
    // "removed" still runs although it was taken out before its turn, and "late" does not run
    // although it was added in time.
    EXPECT_EQ(CallLog(), (Log{"first", "removed"})) << "the running invoke keeps its snapshot";
    EventsTest::ClearCallLog();
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"first", "late"})) << "the change counts from the next invoke";
}

TEST_F(Events, RemoveAllListenersInsideAnInvokeStopsItAndKeepsStoredCalls) {
    ClickEvent click;
    Store(click, "NoArgs", {Mode::Void});
    click.AddListener(SerialAction<>([&] {
        CallLog().push_back("clearing");
        // Clearing acts at once, unlike the removal of a single listener: "second" and "third" are
        // already due in this invoke and still do not run.
        click.RemoveAllListeners();
    }));
    click.AddListener(Say("second"));
    click.AddListener(Say("third"));
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs", "clearing"}));
    EventsTest::ClearCallLog();
    click.Invoke();
    // The stored record survives the clearing and runs again, while the clearing listener itself
    // is gone.
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs"}));
    EXPECT_EQ(click.GetListenerCount(), 0);
}

TEST_F(Events, ListenerStateOffAndInvalidRecordsStillCount) {
    ClickEvent click;
    Store(click, "NoArgs", {Mode::Void});
    Store(click, "OnInt", {Mode::Int}, {Int(2)});
    click.Invoke();
    click.SetPersistentListenerState(0, SerialEventCallState::Off);
    click.Invoke();
    // The first invoke logs both records. With record 0 off the second logs only "t.OnInt:2",
    // which gives three entries.
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs", "t.OnInt:2", "t.OnInt:2"}));
    EXPECT_EQ(click.GetPersistentEventCount(), 2);

    ClickEvent empty;
    empty.PersistentCalls().AddListener();
    empty.Invoke();
    EXPECT_EQ(empty.GetPersistentEventCount(), 1) << "a record without a method still counts";
    EXPECT_EQ(empty.GetPersistentMethodName(0), "");
    EXPECT_FALSE(empty.GetPersistentTarget(0));
    // With one record the only valid index is 0, so 1 is just past the end and -1 just before the
    // start. Both must throw.
    EXPECT_THROW(empty.GetPersistentMethodName(1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(empty.SetPersistentListenerState(-1, SerialEventCallState::Off), Engine::ArgumentOutOfRangeException);
}

TEST_F(Events, StoredCallsAreBuiltOnceAfterReading) {
    CountEvent count;
    std::vector<ArgumentCache2> args{ArgumentCache2(), Int(5), ArgumentCache2()};
    // An event-defined argument carries only its type. The value arrives with the invoke, but the
    // type is needed to find the right overload of the method.
    args[0].SetParameterType(Engine::TypeOf<int32_t>());
    args[2].SetStringArgument("s");
    Store(count, "Mixed", {Mode::EventDefined, Mode::Int, Mode::String}, args);
    count.OnAfterDeserialize();
    count.Invoke(8);
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(count.Calls().PersistentCalls().size(), 1u);
    const BaseInvokableCall2* built = count.Calls().PersistentCalls()[0].get();
    count.Invoke(9);
    EXPECT_EQ(count.Calls().PersistentCalls()[0].get(), built) << "the second invoke reuses the built call";
    // Only the first value follows the event, from 8 to 9. The 5 and the "s" come from the record
    // both times, even though the built call is reused.
    EXPECT_EQ(CallLog(), (Log{"t.Mixed:8,5,s", "t.Mixed:9,5,s"}));
}

TEST_F(Events, SameActionTwiceAndRemovalByTargetAndMethod) {
    auto other = Engine::MakeObject<Target>("o");
    ClickEvent click;
    auto action = Engine::MakeDelegate(target.Shared(), &Target::NoArgs);
    click.AddListener(action);
    click.AddListener(action);
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs", "t.NoArgs"}));
    click.RemoveListener(Engine::MakeDelegate(other.Shared(), &Target::NoArgs));
    EXPECT_EQ(click.GetListenerCount(), 2) << "same method on another target removes nothing";
    // A newly made delegate works for the removal because delegates match by target and method,
    // not by being the same object.
    click.RemoveListener(Engine::MakeDelegate(target.Shared(), &Target::NoArgs));
    EXPECT_EQ(click.GetListenerCount(), 0) << "one removal takes both";

    // By target and method descriptor, as the base offers it.
    const Engine::MethodInfo* noArgs = Engine::TypeOf<Target>()->FindMethod("NoArgs");
    click.AddListener(Box(target.Shared()), noArgs);
    click.AddListener(Engine::MakeDelegate(target.Shared(), &Target::NoArgs));
    // The qualified name picks the base's overload. It must remove both additions above, the one
    // made from a descriptor and the one made from a typed delegate.
    click.SerialEventBase2::RemoveListener(Box(target.Shared()), noArgs);
    EXPECT_EQ(click.GetListenerCount(), 0);

    EXPECT_THROW(click.AddListener(SerialAction<>()), Engine::ArgumentNullException);
    // The rejected empty action must leave nothing behind in the list.
    EXPECT_EQ(click.GetListenerCount(), 0);
    EXPECT_THROW(click.RemoveListener(SerialAction<>()), Engine::NullReferenceException);
}

TEST_F(Events, FixedArgumentsAreHonouredOnEveryPath) {
    ToggleEvent toggle;
    Store(toggle, "OnBool", {Mode::Bool}, {Bool(false)});
    // An int record can sit on a bool event because its argument comes from the record, so the
    // event's own value is not needed.
    Store(toggle, "OnInt", {Mode::Int}, {Int(5)});
    ArgumentCache2 eventArg;
    eventArg.SetParameterType(Engine::TypeOf<bool>());
    Store(toggle, "OnBool", {Mode::EventDefined}, {eventArg});
    toggle.AddListener(Engine::MakeDelegate(target.Shared(), &Target::OnBool));
    toggle.Invoke(true);
    EXPECT_EQ(CallLog(), (Log{"t.OnBool:false", "t.OnInt:5", "t.OnBool:true", "t.OnBool:true"}))
        << "a fixed bool stays fixed on a bool event; event-defined and runtime listeners get the event's value";

    EventsTest::ClearCallLog();
    ClickEvent click;
    // The event has no parameters at all, yet the record still supplies the 5.
    Store(click, "OnInt", {Mode::Int}, {Int(5)});
    Store(click, "NoArgs", {Mode::Void});
    click.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.OnInt:5", "t.NoArgs"}));
}

TEST_F(Events, ListenerErrorStopsTheInvokeAndTheNextStartsAgain) {
    ClickEvent click;
    click.AddListener(Say("before"));
    click.AddListener(Engine::MakeDelegate(target.Shared(), &Target::Throws));
    click.AddListener(Say("after"));
    EXPECT_THROW(click.Invoke(), Engine::InvalidOperationException);
    // The second invoke must begin with "before" again: a listener's exception leaves no
    // half-finished position behind.
    EXPECT_THROW(click.Invoke(), Engine::InvalidOperationException);
    EXPECT_EQ(CallLog(), (Log{"before", "t.Throws", "before", "t.Throws"}));
}

TEST_F(Events, DestroyedTargetsAreSkipped) {
    auto gone = Engine::MakeObject<Target>("gone");
    CountEvent count;
    // The same target is used by a stored record and by a runtime delegate, so that both paths are
    // tested after its destruction.
    Store(count, "OnInt", {Mode::Int}, {Int(1)}, gone);
    count.AddListener(Engine::MakeDelegate(gone.Shared(), &Target::OnInt));
    count.AddListener(Engine::MakeDelegate(target.Shared(), &Target::OnInt));
    count.Invoke(2);
    Engine::Object::DestroyImmediate(gone.Get());
    count.Invoke(3);
    // Invoke(2) gives three entries, with the record keeping its fixed 1. After the destruction
    // Invoke(3) reaches only "t", without an error.
    EXPECT_EQ(CallLog(), (Log{"gone.OnInt:1", "gone.OnInt:2", "t.OnInt:2", "t.OnInt:3"}));
}

TEST_F(Events, NestedInvokeOfTheSameEvent) {
    CountEvent count;
    int depth = 0;
    count.AddListener(SerialAction<int32_t>([&](int32_t v) {
        CallLog().push_back("outer:" + std::to_string(v));
        // The counter is 0 only on the first entry, so the event invokes itself once and not
        // without end.
        if (depth++ == 0) count.Invoke(v + 1);
    }));
    count.AddListener(SerialAction<int32_t>([&](int32_t v) { CallLog().push_back("second:" + std::to_string(v)); }));
    count.Invoke(1);
    // The nested invoke runs to its end, "outer:2" then "second:2", before the outer one goes on
    // with "second:1".
    EXPECT_EQ(CallLog(), (Log{"outer:1", "outer:2", "second:2", "second:1"}));
}

TEST_F(Events, TenArgumentEventCallsTypedAndUntypedWrappers) {
    TenEvent ten;
    ten.AddListener(Engine::MakeDelegate(target.Shared(), &Target::Ten));
    ArgumentCache2 fixed = Int(1);
    Store(ten, "OnInt", {Mode::Int}, {fixed});
    // Ten different values make any swapped or dropped argument visible in the log. The stored
    // record runs first although it was added after the delegate.
    ten.Invoke(0, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(CallLog(), (Log{"t.OnInt:1", "t.Ten:0;1;2;3;4;5;6;7;8;9;"}));
}

TEST_F(Events, EngineReferenceArgumentsOnTypedAndUntypedPaths) {
    class ImageEvent : public SerialEvent2<Engine::Ref<EventsTest::Image>> {};
    auto image = Engine::MakeObject<EventsTest::Image>("img");
    ImageEvent event;
    ArgumentCache2 parameter;
    parameter.SetParameterType(Engine::TypeOf<EventsTest::Image>());
    Store(event, "OnImageRef", {Mode::EventDefined}, {parameter});
    event.AddListener(Engine::MakeDelegate(target.Shared(), &Target::OnImageRef));
    event.Invoke(image);
    // A null reference is a valid argument: both listeners are called with it and neither is
    // skipped.
    event.Invoke(Engine::Ref<EventsTest::Image>());
    EXPECT_EQ(CallLog(), (Log{"t.OnImageRef:img", "t.OnImageRef:img", "t.OnImageRef:null", "t.OnImageRef:null"}));

    // The wrapper is called directly with boxed arguments, since a typed invoke would not compile
    // with a wrong type.
    InvokableCall2<Engine::Ref<EventsTest::Image>> call(EngineObject(target),
                                                        Engine::TypeOf<Target>()->FindMethod("OnImageRef"));
    const std::array<Box, 1> sprite{Box(Engine::MakeObject<EventsTest::Sprite>().Shared())};
    // Written out as try and catch because the message is checked too. It must name both the given
    // and the expected type.
    try {
        call.Invoke(ArgumentSpan(sprite));
        ADD_FAILURE() << "a sprite is not an image";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.Message()).find("Type:EventsTest.Sprite Expected:EventsTest.Image"), std::string::npos)
            << e.Message();
    }
    const std::array<Box, 1> boxedImage{Box(image.Shared())};
    // The same wrapper takes a correct argument after the failed call, so the error did not spoil
    // it.
    call.Invoke(ArgumentSpan(boxedImage));
    EXPECT_EQ(CallLog().back(), "t.OnImageRef:img");
}

TEST_F(Events, CopiedEventKeepsRecordsNotListeners) {
    ClickEvent click;
    Store(click, "NoArgs", {Mode::Void});
    click.AddListener(Say("runtime"));
    ClickEvent copy = click;
    copy.Invoke();
    EXPECT_EQ(CallLog(), (Log{"t.NoArgs"}));
    // The copy takes over the record but starts with an empty runtime list.
    EXPECT_EQ(copy.GetListenerCount(), 0);
}
