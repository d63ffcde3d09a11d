#include "ui/events/PersistentCall2.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/player/Application.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/events/EventsTestTypes.h"
#include "ui/events/InvokableCall2.h"
#include "ui/events/SerialEvent2.h"
#include "ui/events/UpdatableInvokableCall.h"

using namespace Travok::UI::KrEvents;
using EventsTest::CallLog;
using EventsTest::Target;
using Engine::Box;
using Mode = PersistentListenerMode2;
using Log = std::vector<std::string>;

namespace {

class VoidEvent : public SerialEvent2<> {};
class IntEvent : public SerialEvent2<int32_t> {};
class TwoIntEvent : public SerialEvent2<int32_t, int32_t> {};

ArgumentCache2 Named(const Engine::TypeInfo* type) {
    ArgumentCache2 a;
    a.SetParameterType(type);
    return a;
}
ArgumentCache2 IntArg(int32_t v) {
    ArgumentCache2 a;
    a.SetIntArgument(v);
    return a;
}
ArgumentCache2 BoolArg(bool v) {
    ArgumentCache2 a;
    a.SetBoolArgument(v);
    return a;
}
ArgumentCache2 FloatArg(float v) {
    ArgumentCache2 a;
    a.SetFloatArgument(v);
    return a;
}
ArgumentCache2 StringArg(std::string v) {
    ArgumentCache2 a;
    a.SetStringArgument(std::move(v));
    return a;
}

class StoredCalls : public ::testing::Test {
protected:
    void SetUp() override {
        EventsTest::ClearCallLog();
        Engine::Application::SetIsPlaying(true);
        target = Engine::MakeObject<Target>("t");
    }

    PersistentCall2 Record(const char* method, std::vector<Mode> modes, std::vector<ArgumentCache2> args = {},
                           SerialEventCallState state = SerialEventCallState::EditorAndRuntime) {
        PersistentCall2 call;
        call.RegisterPersistentListener(EngineObject(target), Engine::TypeOf<Target>(), method);
        call.SetModes(std::move(modes));
        call.arguments() = std::move(args);
        call.SetCallState(state);
        return call;
    }
    // Builds the record's call for `event`, then invokes it untyped with `args`; what ran is in the call log.
    bool BuildAndRun(PersistentCall2& call, const SerialEventBase2& event, ArgumentSpan args = {}) {
        auto built = call.GetRuntimeCall(&event, args);
        if (!built) return false;
        built->Invoke(args);
        return true;
    }

    Engine::Ref<Target> target;
    VoidEvent voidEvent;
    IntEvent intEvent;
};

}  // namespace

TEST_F(StoredCalls, CallStateAndPlayingFlagTable) {
    struct Row {
        SerialEventCallState state;
        bool playing;
        bool called;
    };
    const Row rows[] = {
        {SerialEventCallState::Off, false, false},
        {SerialEventCallState::Off, true, false},
        {SerialEventCallState::EditorAndRuntime, false, true},
        {SerialEventCallState::EditorAndRuntime, true, true},
        {SerialEventCallState::RuntimeOnly, false, false},
        {SerialEventCallState::RuntimeOnly, true, true},
    };
    for (const Row& row : rows) {
        Engine::Application::SetIsPlaying(row.playing);
        PersistentCall2 call = Record("NoArgs", {Mode::Void}, {}, row.state);
        EXPECT_EQ(call.GetRuntimeCall(&voidEvent, {}) != nullptr, row.called)
            << "state " << static_cast<int>(row.state) << ", playing " << row.playing;
    }
}

TEST_F(StoredCalls, NewAndClearedRecordsAreInvalid) {
    PersistentCall2 fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(fresh.callState(), SerialEventCallState::RuntimeOnly);

    PersistentCall2 call = Record("OnInt", {Mode::Int}, {IntArg(3)});
    EXPECT_TRUE(call.IsValid());
    EXPECT_EQ(call.targetAssemblyTypeName(), "EventsTest.Target, EventsTests") << "stored tidied";
    Engine::Object::DestroyImmediate(target.Get());
    EXPECT_TRUE(call.IsValid()) << "a destroyed target keeps the stored type name";

    call.UnregisterPersistentListener();
    EXPECT_FALSE(call.IsValid());
    EXPECT_EQ(call.modes(), std::vector<Mode>{Mode::Int}) << "modes and arguments stay";
    EXPECT_EQ(call.arguments().size(), 1u);
}

TEST_F(StoredCalls, LookupPicksOverloadsByArgumentRecords) {
    PersistentCall2 none = Record("Overloaded", {Mode::Void});
    PersistentCall2 withInt = Record("Overloaded", {Mode::Int}, {IntArg(4)});
    ASSERT_TRUE(BuildAndRun(none, voidEvent));
    ASSERT_TRUE(BuildAndRun(withInt, voidEvent));
    EXPECT_EQ(CallLog(), (Log{"t.Overloaded()", "t.Overloaded(int):4"}));
}

TEST_F(StoredCalls, LookupWalksUpToPrivateBaseMethodsAndAppliesThePrimitiveTest) {
    const Engine::TypeInfo* targetType = Engine::TypeOf<Target>();
    const Engine::TypeInfo* baseType = Engine::TypeOf<EventsTest::TargetBase>();
    const Engine::TypeInfo* const intType[] = {Engine::TypeOf<int32_t>()};

    const Engine::MethodInfo* secret = SerialEventBase2::GetValidMethodInfo(targetType, "Secret", intType);
    ASSERT_NE(secret, nullptr) << "a private method of a base class is found on that base";
    EXPECT_EQ(secret->DeclaringType(), baseType);

    // Target.Accept(object) takes an int by method selection, the primitive test rejects it, and the private
    // TargetBase.Accept(int) is found one step up.
    const Engine::MethodInfo* accept = SerialEventBase2::GetValidMethodInfo(targetType, "Accept", intType);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->DeclaringType(), baseType);
    EXPECT_EQ(SerialEventBase2::GetValidMethodInfo(targetType, "TakesObject", intType), nullptr)
        << "nothing else fits: no method";
    const Engine::TypeInfo* const textType[] = {Engine::TypeOf<std::string>()};
    EXPECT_NE(SerialEventBase2::GetValidMethodInfo(targetType, "TakesObject", textType), nullptr)
        << "a string is not primitive, so the root object parameter takes it";
    EXPECT_EQ(SerialEventBase2::GetValidMethodInfo(targetType, "StaticNoArgs", {}), nullptr)
        << "static methods are never bound by name";
    EXPECT_EQ(SerialEventBase2::GetValidMethodInfo(targetType, "Unregistered", intType), nullptr)
        << "only registered methods can be bound by name";

    PersistentCall2 call = Record("Secret", {Mode::Int}, {IntArg(6)});
    ASSERT_TRUE(BuildAndRun(call, voidEvent));
    EXPECT_EQ(CallLog(), Log{"t.Secret:6"});
}

TEST_F(StoredCalls, EverySingleArgumentModeReadsItsOwnSlot) {
    struct Case {
        Mode mode;
        const char* method;
        void (*fill)(ArgumentCache2&);
        const char* expected;
    };
    const Case cases[] = {
        {Mode::Int, "OnInt", [](ArgumentCache2& a) { a.SetIntArgument(-3); }, "t.OnInt:-3"},
        {Mode::Float, "OnFloat", [](ArgumentCache2& a) { a.SetFloatArgument(0.5f); }, "t.OnFloat:0.5"},
        {Mode::String, "OnString", [](ArgumentCache2& a) { a.SetStringArgument("hey"); }, "t.OnString:hey"},
        {Mode::Bool, "OnBool", [](ArgumentCache2& a) { a.SetBoolArgument(true); }, "t.OnBool:true"},
        {Mode::Vector2, "OnVector2", [](ArgumentCache2& a) { a.SetVector2Argument({1, 2}); }, "t.OnVector2:1,2"},
        {Mode::Vector2Int, "OnVector2Int", [](ArgumentCache2& a) { a.SetVector2IntArgument({3, 4}); },
         "t.OnVector2Int:3,4"},
        {Mode::Vector3, "OnVector3", [](ArgumentCache2& a) { a.SetVector3Argument({1, 2, 3}); }, "t.OnVector3:1,2,3"},
        {Mode::Vector3Int, "OnVector3Int", [](ArgumentCache2& a) { a.SetVector3IntArgument({4, 5, 6}); },
         "t.OnVector3Int:4,5,6"},
        {Mode::Vector4, "OnVector4", [](ArgumentCache2& a) { a.SetVector4Argument({1, 2, 3, 4}); },
         "t.OnVector4:1,2,3,4"},
        {Mode::LayerMask, "OnLayerMask", [](ArgumentCache2& a) { a.SetLayerMaskArgument(Engine::LayerMask(9)); },
         "t.OnLayerMask:9"},
        {Mode::Color, "OnColor", [](ArgumentCache2& a) { a.SetColorArgument({1, 0, 0.5f, 1}); },
         "t.OnColor:1,0,0.5,1"},
    };
    for (const Case& c : cases) {
        EventsTest::ClearCallLog();
        ArgumentCache2 argument;
        // The other slots hold values too, so a wrong slot would show.
        argument.SetIntArgument(77);
        argument.SetStringArgument("wrong");
        c.fill(argument);
        PersistentCall2 call = Record(c.method, {c.mode}, {argument});
        ASSERT_TRUE(BuildAndRun(call, voidEvent)) << c.method;
        EXPECT_EQ(CallLog(), Log{c.expected});
    }
}

TEST_F(StoredCalls, RecordsThatCannotBeBoundYieldNoCall) {
    PersistentCall2 noArgument = Record("OnInt", {Mode::Int});
    EXPECT_EQ(noArgument.GetRuntimeCall(&voidEvent, {}), nullptr) << "a fixed-argument mode without its record";
    PersistentCall2 badMode = Record("NoArgs", {static_cast<Mode>(15)});
    EXPECT_EQ(badMode.GetRuntimeCall(&voidEvent, {}), nullptr);
    ArgumentCache2 floatType = Named(Engine::TypeOf<float>());
    PersistentCall2 mismatch = Record("OnFloat", {Mode::Int}, {floatType});
    EXPECT_EQ(mismatch.GetRuntimeCall(&voidEvent, {}), nullptr) << "an int wrapper cannot call a float method";
    PersistentCall2 unknownMethod = Record("NoSuchMethod", {Mode::Void});
    EXPECT_EQ(unknownMethod.GetRuntimeCall(&voidEvent, {}), nullptr);
    PersistentCall2 noTarget = Record("NoArgs", {Mode::Void});
    noTarget.RegisterPersistentListener(EngineObject(), Engine::TypeOf<Target>(), "NoArgs");
    EXPECT_TRUE(noTarget.IsValid());
    EXPECT_EQ(noTarget.GetRuntimeCall(&voidEvent, {}), nullptr) << "no target: no type to search";
    PersistentCall2 noModes = Record("NoArgs", {});
    EXPECT_EQ(noModes.GetRuntimeCall(&voidEvent, {}), nullptr);
    EXPECT_EQ(noModes.GetRuntimeCall(nullptr, {}), nullptr);
}

TEST_F(StoredCalls, EnumRecordPassesTheIntSlotAsTheEnumeration) {
    ArgumentCache2 argument = Named(Engine::TypeOf<EventsTest::Mode>());
    argument.SetIntArgument(2);
    argument.SetParameterType(Engine::TypeOf<EventsTest::Mode>());
    PersistentCall2 call = Record("OnMode", {Mode::Enum}, {argument});
    ASSERT_TRUE(BuildAndRun(call, voidEvent));
    EXPECT_EQ(CallLog(), Log{"t.OnMode:2"});
}

TEST_F(StoredCalls, ObjectRecordPassesOnlyAnObjectOfTheNamedType) {
    auto image = Engine::MakeObject<EventsTest::Image>("img");
    auto sprite = Engine::MakeObject<EventsTest::Sprite>("spr");

    ArgumentCache2 good;
    good.SetEngineObjectArgument(EngineObject(image));
    PersistentCall2 goodCall = Record("OnImage", {Mode::Object}, {good});
    ASSERT_TRUE(BuildAndRun(goodCall, voidEvent));

    ArgumentCache2 unrelated;
    unrelated.SetEngineObjectArgument(EngineObject(sprite));
    unrelated.SetParameterType(Engine::TypeOf<EventsTest::Image>());
    PersistentCall2 unrelatedCall = Record("OnImage", {Mode::Object}, {unrelated});
    ASSERT_TRUE(BuildAndRun(unrelatedCall, voidEvent)) << "the call is made, with no object";

    ArgumentCache2 untyped;
    untyped.SetEngineObjectArgument(EngineObject(image));
    untyped.SetParameterType(nullptr);
    PersistentCall2 untypedCall = Record("OnAnyObject", {Mode::Object}, {untyped});
    auto built = untypedCall.GetRuntimeCall(&voidEvent, {});
    ASSERT_NE(built, nullptr);
    auto* updatable = dynamic_cast<UpdatableInvokableCall*>(built.get());
    ASSERT_NE(updatable, nullptr);
    EXPECT_EQ(updatable->ParameterTypes()[0], Engine::TypeRegistry::EngineObjectType())
        << "an empty type name closes the wrapper over the engine object type";
    built->Invoke({});

    Engine::Object::DestroyImmediate(image.Get());
    PersistentCall2 destroyedCall = Record("OnImage", {Mode::Object}, {good});
    ASSERT_TRUE(BuildAndRun(destroyedCall, voidEvent)) << "a destroyed object is not passed";
    EXPECT_EQ(CallLog(), (Log{"t.OnImage:img", "t.OnImage:null", "t.OnAnyObject:img", "t.OnImage:null"}));
}

TEST_F(StoredCalls, MultiArgumentRecordMixesEventAndStoredArguments) {
    std::vector<ArgumentCache2> args{Named(Engine::TypeOf<int32_t>()), IntArg(5), StringArg("hello")};
    PersistentCall2 call = Record("Mixed", {Mode::EventDefined, Mode::Int, Mode::String}, args);
    const std::array<Box, 1> eight{Box(8)};
    auto built = call.GetRuntimeCall(&intEvent, eight);
    ASSERT_NE(built, nullptr);
    auto* updatable = dynamic_cast<UpdatableInvokableCall*>(built.get());
    ASSERT_NE(updatable, nullptr);
    EXPECT_TRUE(updatable->IsEventDefined());
    built->Invoke(eight);
    const std::array<Box, 1> nine{Box(9)};
    built->Invoke(nine);
    EXPECT_EQ(CallLog(), (Log{"t.Mixed:8,5,hello", "t.Mixed:9,5,hello"}));

    EXPECT_EQ(call.GetRuntimeCall(&voidEvent, {}), nullptr) << "an event without arguments has no argument 0";
    const std::array<Box, 1> text{Box("x")};
    EXPECT_EQ(call.GetRuntimeCall(&intEvent, text), nullptr) << "an event argument of another type";

    std::vector<ArgumentCache2> eleven(11, IntArg(1));
    PersistentCall2 tooMany = Record("Eleven", std::vector<Mode>(11, Mode::Int), eleven);
    EXPECT_EQ(tooMany.GetRuntimeCall(&voidEvent, {}), nullptr) << "at most 10 parameters";
    PersistentCall2 fewerModes = Record("Pair", {Mode::Int, Mode::Bool}, {IntArg(1), IntArg(2), IntArg(3)});
    EXPECT_EQ(fewerModes.GetRuntimeCall(&voidEvent, {}), nullptr);
}

// With any event-defined position, the event's argument i feeds parameter i for every i it reaches, whatever
// that position's stored mode; positions beyond the event's arguments keep their stored values.
TEST_F(StoredCalls, EventArgumentsOverwriteEveryPositionTheyReach) {
    struct Row {
        const char* method;
        std::vector<Mode> modes;
        std::vector<ArgumentCache2> args;
        std::vector<Box> invoke;
        Log called;
    };
    const ArgumentCache2 eventInt = Named(Engine::TypeOf<int32_t>());
    const std::vector<Row> rows{
        {"TwoInts", {Mode::Int, Mode::EventDefined}, {IntArg(5), eventInt}, {Box(1), Box(2)}, {"t.TwoInts:1,2"}},
        {"TwoInts", {Mode::EventDefined, Mode::Int}, {eventInt, IntArg(5)}, {Box(1), Box(2)}, {"t.TwoInts:1,2"}},
        {"TwoInts", {Mode::EventDefined, Mode::Int}, {eventInt, IntArg(5)}, {Box(1)}, {"t.TwoInts:1,5"}},
        {"Mixed",
         {Mode::Int, Mode::EventDefined, Mode::String},
         {IntArg(5), eventInt, StringArg("kept")},
         {Box(1), Box(2)},
         {"t.Mixed:1,2,kept"}},
        {"Three",
         {Mode::EventDefined, Mode::Bool, Mode::Float},
         {eventInt, BoolArg(true), FloatArg(2.5f)},
         {Box(9), Box(false)},
         {"t.Three:9,false,2.5"}},
        // No event-defined position: the stored values stand whatever the event passes.
        {"TwoInts", {Mode::Int, Mode::Int}, {IntArg(5), IntArg(6)}, {Box(1), Box(2)}, {"t.TwoInts:5,6"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " with " + std::to_string(row.invoke.size()) + " event arguments");
        EventsTest::ClearCallLog();
        PersistentCall2 call = Record(row.method, row.modes, row.args);
        const ArgumentSpan invoke(row.invoke.data(), row.invoke.size());
        ASSERT_TRUE(BuildAndRun(call, intEvent, invoke));
        EXPECT_EQ(CallLog(), row.called);
    }

    // The same rule through a two-argument event's own invoke.
    EventsTest::ClearCallLog();
    TwoIntEvent pair;
    pair.AddPersistentListener();
    PersistentCall2& record = pair.PersistentCalls().GetListener(0);
    record = Record("TwoInts", {Mode::Int, Mode::EventDefined}, {IntArg(5), eventInt});
    pair.DirtyPersistentCalls();
    pair.Invoke(1, 2);
    pair.Invoke(3, 4);
    EXPECT_EQ(CallLog(), (Log{"t.TwoInts:1,2", "t.TwoInts:3,4"}));
}

TEST_F(StoredCalls, DestroyedTargetIsBoundAndSkipped) {
    PersistentCall2 call = Record("OnInt", {Mode::Int}, {IntArg(1)});
    Engine::Object::DestroyImmediate(target.Get());
    auto built = call.GetRuntimeCall(&voidEvent, {});
    ASSERT_NE(built, nullptr) << "the lookup uses the destroyed target's type";
    built->Invoke({});
    EXPECT_TRUE(CallLog().empty());
}
