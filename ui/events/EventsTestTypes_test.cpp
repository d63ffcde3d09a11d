/*
 * Gives the event tests listeners whose calls can be read back as text. The listener methods
 * append one line to a shared log, usually the object's name, the method and the arguments, so a
 * test can compare both the order and the values of calls. The registrations further down expose
 * the types to the engine's reflection under names such as "EventsTest.Target, EventsTests", which
 * is how a test obtains the MethodInfo it binds. The log outlives a single test, so it has to be
 * cleared before a test that compares its whole content.
 */
#include "ui/events/EventsTestTypes.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"

namespace EventsTest {

// The vector is a function-local static, built on first use and returned by reference, so
// recorders, tests and ClearCallLog work on the same list.
std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}
void ClearCallLog() { CallLog().clear(); }

// Turns the outcome of a call into one comparable string, for example "ArgumentException: target
// must be null". Exceptions not derived from Engine::Exception pass through to the test framework,
// and a normal return gives "no exception", so a missing throw shows up as a mismatch.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Engine::Exception& e) {
        return std::string(e.TypeName()) + ": " + e.Message();
    }
    return "no exception";
}

namespace {
void Record(std::string line) { CallLog().push_back(std::move(line)); }
// Shortens the six decimals of std::to_string: 2.5 becomes "2.500000" and then "2.5", while 10
// becomes "10.000000", "10." and finally "10". The zero loop stops at the point, so zeros of the
// whole part survive.
std::string F(float v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void TargetBase::Inherited(int32_t v) { Record(Name() + ".Inherited:" + std::to_string(v)); }
// The suffix "(int)" tells this apart in the log from the overload of the same name in Target,
// which writes "(object)".
void TargetBase::Accept(int32_t v) { Record(Name() + ".Accept(int):" + std::to_string(v)); }
void TargetBase::Secret(int32_t v) { Record(Name() + ".Secret:" + std::to_string(v)); }

void Target::NoArgs() { Record(Name() + ".NoArgs"); }
void Target::OnInt(int32_t v) { Record(Name() + ".OnInt:" + std::to_string(v)); }
void Target::OnOtherInt(int32_t v) { Record(Name() + ".OnOtherInt:" + std::to_string(v)); }
void Target::OnFloat(float v) { Record(Name() + ".OnFloat:" + F(v)); }
void Target::OnString(std::string v) { Record(Name() + ".OnString:" + v); }
// Takes a const reference on purpose: its signature differs from void(std::string), so an
// InvokableCall2<std::string> binds it through the method's invoker instead of a direct delegate.
void Target::OnConstString(const std::string& v) { Record(Name() + ".OnConstString:" + v); }
void Target::OnBool(bool v) { Record(Name() + ".OnBool:" + (v ? "true" : "false")); }
void Target::OnVector2(Engine::Vector2 v) { Record(Name() + ".OnVector2:" + F(v.x) + "," + F(v.y)); }
void Target::OnVector2Int(Engine::Vector2Int v) {
    Record(Name() + ".OnVector2Int:" + std::to_string(v.x) + "," + std::to_string(v.y));
}
void Target::OnVector3(Engine::Vector3 v) { Record(Name() + ".OnVector3:" + F(v.x) + "," + F(v.y) + "," + F(v.z)); }
void Target::OnVector3Int(Engine::Vector3Int v) {
    Record(Name() + ".OnVector3Int:" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z));
}
void Target::OnVector4(Engine::Vector4 v) {
    Record(Name() + ".OnVector4:" + F(v.x) + "," + F(v.y) + "," + F(v.z) + "," + F(v.w));
}
void Target::OnLayerMask(Engine::LayerMask v) { Record(Name() + ".OnLayerMask:" + std::to_string(v.value)); }
void Target::OnColor(Engine::Color v) {
    Record(Name() + ".OnColor:" + F(v.r) + "," + F(v.g) + "," + F(v.b) + "," + F(v.a));
}
void Target::OnMode(Mode m) { Record(Name() + ".OnMode:" + std::to_string(static_cast<int32_t>(m))); }
// A null image is a valid argument and is logged as "null" instead of being dereferenced.
void Target::OnImage(Image* image) { Record(Name() + ".OnImage:" + (image ? image->Name() : std::string("null"))); }
void Target::OnImageRef(Engine::Ref<Image> image) {
    Record(Name() + ".OnImageRef:" + (image ? image->Name() : std::string("null")));
}
void Target::OnAnyObject(Engine::Object* object) {
    Record(Name() + ".OnAnyObject:" + (object ? object->Name() : std::string("null")));
}
// Hides the base class's Accept(int32_t) in C++, while reflection has an entry for each of the two
// under the same name.
void Target::Accept(Engine::Box) { Record(Name() + ".Accept(object)"); }
void Target::TakesObject(Engine::Box) { Record(Name() + ".TakesObject"); }
void Target::Overloaded() { Record(Name() + ".Overloaded()"); }
void Target::Overloaded(int32_t v) { Record(Name() + ".Overloaded(int):" + std::to_string(v)); }
void Target::Pair(int32_t a, bool b) { Record(Name() + ".Pair:" + std::to_string(a) + "," + (b ? "true" : "false")); }
void Target::TwoInts(int32_t a, int32_t b) { Record(Name() + ".TwoInts:" + std::to_string(a) + "," + std::to_string(b)); }
void Target::Three(int32_t a, bool b, float c) {
    Record(Name() + ".Three:" + std::to_string(a) + "," + (b ? "true" : "false") + "," + F(c));
}
void Target::Mixed(int32_t a, int32_t b, std::string c) {
    Record(Name() + ".Mixed:" + std::to_string(a) + "," + std::to_string(b) + "," + c);
}
// Ten parameters is the most an InvokableCall2 accepts. Each value is followed by a semicolon, so
// 0 to 9 end in "8;9;" and a swapped or lost position is visible.
void Target::Ten(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8, int32_t a9) {
    std::string s = Name() + ".Ten:";
    for (int32_t v : {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9}) s += std::to_string(v) + ";";
    Record(s);
}
// One parameter above the limit that InvokableCall2 asserts at compile time, so no typed wrapper
// can be made for it.
void Target::Eleven(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    Record(Name() + ".Eleven");
}
void Target::Throws() {
    // Recorded before the throw, so the log proves that the listener was reached although it
    // failed.
    Record(Name() + ".Throws");
    throw Engine::InvalidOperationException("listener failed");
}
// Left out of the registration of Target below, so code can call it while that registration offers
// no method of this name.
void Target::Unregistered(int32_t v) { Record(Name() + ".Unregistered:" + std::to_string(v)); }
// Has no object and hence no name prefix in its log line.
void Target::StaticNoArgs() { Record("StaticNoArgs"); }

void Plain::OnInt(int32_t v) { Record("Plain.OnInt:" + std::to_string(v)); }

}  // namespace EventsTest

using namespace EventsTest;

// The two strings are the type's full name and its assembly name; a lookup joins them with a comma
// and a space.
ENGINE_REGISTER_TYPE(Mode, "EventsTest.Mode", "EventsTests")
    .Value("First", Mode::First)
    .Value("Second", Mode::Second)
    .Value("Third", Mode::Third);
ENGINE_REGISTER_TYPE(Image, "EventsTest.Image", "EventsTests").Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Sprite, "EventsTest.Sprite", "EventsTests").Base<Engine::Object>();
// Accept and Secret are registered as private and Inherited is not, which lets a lookup through a
// derived type meet both kinds of access.
ENGINE_REGISTER_TYPE(TargetBase, "EventsTest.TargetBase", "EventsTests")
    .Base<Engine::Object>()
    .NoFactory()
    .Method("Inherited", &TargetBase::Inherited)
    .Method("Accept", &TargetBase::Accept, Engine::MethodAccess::Private)
    .Method("Secret", &TargetBase::Secret, Engine::MethodAccess::Private);
// Overloaded is registered with explicit signatures because the address of an overloaded method is
// ambiguous without one. New listeners must be added here before a test can find them by name.
ENGINE_REGISTER_TYPE(Target, "EventsTest.Target", "EventsTests")
    .Base<TargetBase>()
    .Method("NoArgs", &Target::NoArgs)
    .Method("OnInt", &Target::OnInt)
    .Method("OnOtherInt", &Target::OnOtherInt)
    .Method("OnFloat", &Target::OnFloat)
    .Method("OnString", &Target::OnString)
    .Method("OnConstString", &Target::OnConstString)
    .Method("OnBool", &Target::OnBool)
    .Method("OnVector2", &Target::OnVector2)
    .Method("OnVector2Int", &Target::OnVector2Int)
    .Method("OnVector3", &Target::OnVector3)
    .Method("OnVector3Int", &Target::OnVector3Int)
    .Method("OnVector4", &Target::OnVector4)
    .Method("OnLayerMask", &Target::OnLayerMask)
    .Method("OnColor", &Target::OnColor)
    .Method("OnMode", &Target::OnMode)
    .Method("OnImage", &Target::OnImage)
    .Method("OnImageRef", &Target::OnImageRef)
    .Method("OnAnyObject", &Target::OnAnyObject)
    .Method<void(Engine::Box)>("Accept", &Target::Accept)
    .Method("TakesObject", &Target::TakesObject)
    .Method<void()>("Overloaded", &Target::Overloaded)
    .Method<void(int32_t)>("Overloaded", &Target::Overloaded)
    .Method("Pair", &Target::Pair)
    .Method("TwoInts", &Target::TwoInts)
    .Method("Three", &Target::Three)
    .Method("Mixed", &Target::Mixed)
    .Method("Ten", &Target::Ten)
    .Method("Eleven", &Target::Eleven)
    .Method("Throws", &Target::Throws)
    .StaticMethod("StaticNoArgs", &Target::StaticNoArgs);
// Registered without Engine::Object as base, so its instances have no engine lifetime that a
// wrapper could test.
ENGINE_REGISTER_TYPE(Plain, "EventsTest.Plain", "EventsTests").Method("OnInt", &Plain::OnInt);

TEST(EventsTestTypes, RegisteredTypesResolveByName) {
    // ASSERT instead of EXPECT, because the pointer is dereferenced right after.
    const Engine::TypeInfo* target = Engine::TypeOf("EventsTest.Target, EventsTests");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsEngineObject()) << "the tests rely on the engine object root being registered";
    EXPECT_EQ(Engine::TypeRegistry::EngineObjectType(), Engine::TypeOf<Engine::Object>());
}
