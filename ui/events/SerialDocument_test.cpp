// Events as serialised fields of components in scene and template documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clone.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/Document.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "ui/events/SerialEvent2.h"

namespace EventsDocTest {

// Shared by all receivers, so one list shows both the order of the calls and which instance made
// each.
std::vector<std::string> g_Calls;

// The listener: a component whose methods note which instance ran.
class Receiver : public Engine::Component {
public:
    // The instance id goes in front because copies of a template have the same names; only the id
    // tells their receivers apart.
    void OnInt(int32_t v) { g_Calls.push_back(std::to_string(GetInstanceID()) + ".OnInt:" + std::to_string(v)); }
    void OnCount(int32_t v) { g_Calls.push_back(std::to_string(GetInstanceID()) + ".OnCount:" + std::to_string(v)); }
};

// A control with two events, as the UI controls declare them.
class Panel : public Engine::Component {
public:
    class ClickEvent : public Travok::UI::KrEvents::SerialEvent2<> {};
    class CountEvent : public Travok::UI::KrEvents::SerialEvent2<int32_t> {};
    ClickEvent m_OnClick;
    CountEvent m_OnCount;

    template <class V>
    void VisitFields(V& v) {
        // These strings are the keys under "fields" in the document, so renaming one would stop
        // existing documents from filling the event.
        v.Field("m_OnClick", m_OnClick);
        v.Field("m_OnCount", m_OnCount);
    }
};

}  // namespace EventsDocTest

// Records hold the listener as text, so the type name, assembly name and method names given here
// must match those in the template, such as "EventsDocTest.Receiver, EventsTests" and "OnInt".
ENGINE_REGISTER_TYPE(EventsDocTest::Receiver, "EventsDocTest.Receiver", "EventsTests")
    .Base<Engine::Component>()
    .Method("OnInt", &EventsDocTest::Receiver::OnInt)
    .Method("OnCount", &EventsDocTest::Receiver::OnCount);
// No methods are listed because no record names Panel as its target; its events are reached
// through VisitFields.
ENGINE_REGISTER_TYPE(EventsDocTest::Panel, "EventsDocTest.Panel", "EventsTests").Base<Engine::Component>();

namespace {

using EventsDocTest::g_Calls;
using EventsDocTest::Panel;
using EventsDocTest::Receiver;
using Engine::Document;
using Engine::Ref;
using Engine::SceneObject;
using Engine::SceneRegistry;

// The click event in today's field names; the count event in the former ones, as older files carry it
// (no stored target type name: it is taken from the live target).
constexpr const char* kTemplate = R"({"objects":[
  {"id":1,"name":"Panel","components":[
    {"id":2,"type":"EventsDocTest.Panel","fields":{
      "m_OnClick":{"m_PersistentCalls":{"m_Calls":[
        {"m_TargetAssemblyTypeName":"EventsDocTest.Receiver, EventsTests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
         "m_Arguments":[{"m_IntArgument":5,"m_ObjectArgumentAssemblyTypeName":"System.Int32, mscorlib"}],
         "m_CallState":2,"m_Target":{"ref":4},"m_MethodName":"OnInt","m_Modes":[3]}]}},
      "m_OnCount":{"m_PersistentListeners":{"m_Listeners":[
        {"arguments":[{"objectArgumentAssemblyTypeName":"System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"}],
         "m_Enabled":1,"instance":{"ref":4},"methodName":"OnCount","modes":[0]}]}}}}]},
  {"id":3,"name":"Button","parent":1,"components":[{"id":4,"type":"EventsDocTest.Receiver"}]}
]})";

class EventDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        // Scenes and lifecycle state are global, so they are reset before and after each test to
        // keep objects from one out of the next.
        SceneRegistry::Reset();
        Engine::Lifecycle::Reset();
        g_Calls.clear();
        Engine::Application::SetIsPlaying(true);
        scene = SceneRegistry::Create("Main");
        SceneRegistry::MarkLoaded(scene);
        SceneRegistry::SetActive(scene);
    }
    void TearDown() override {
        SceneRegistry::Reset();
        Engine::Lifecycle::Reset();
    }
    // Gives the same prefix that Receiver's methods write, for building the expected lines.
    static std::string Id(const Ref<Receiver>& r) { return std::to_string(r->GetInstanceID()); }
    Engine::Scene scene;
};

}  // namespace

TEST_F(EventDocuments, TemplateEventsBindAndFireInEachCopy) {
    Document doc = Document::Parse(kTemplate);
    Ref<SceneObject> parent = SceneObject::Create("Parent", scene);
    // Both copies come from one parsed document, where the records refer to the receiver by
    // document id 4. Each copy must turn that into its own receiver.
    auto first = doc.Instantiate(parent);
    auto second = doc.Instantiate(parent);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);

    std::vector<std::string> expected;
    for (const auto& copy : {first[0], second[0]}) {
        Ref<Panel> panel = copy->GetComponent<Panel>();
        // The receiver sits on the child "Button", so the reference crosses from one object of the
        // template to another.
        Ref<Receiver> receiver = copy->GetChild(0)->GetComponent<Receiver>();
        ASSERT_TRUE(panel && receiver);
        EXPECT_EQ(panel->m_OnClick.GetPersistentEventCount(), 1);
        EXPECT_EQ(panel->m_OnCount.GetPersistentEventCount(), 1) << "former field names are read";
        panel->m_OnClick.Invoke();
        // The count record has mode 0, EventDefined, so it passes on the 7. The click record has
        // mode 3, Int, and passes its stored 5.
        panel->m_OnCount.Invoke(7);
        expected.push_back(Id(receiver) + ".OnInt:5");
        expected.push_back(Id(receiver) + ".OnCount:7");
    }
    EXPECT_EQ(g_Calls, expected) << "each copy's records point at that copy's receiver";

    const Travok::UI::KrEvents::PersistentCall2& read = first[0]->GetComponent<Panel>()->m_OnClick.PersistentCalls().GetListener(0);
    // The accessor is called through a non-const reference, hence the cast. The template holds the
    // long form of this name, with culture and key token.
    EXPECT_EQ(const_cast<Travok::UI::KrEvents::PersistentCall2&>(read).targetAssemblyTypeName(),
              "EventsDocTest.Receiver, EventsTests")
        << "type names are tidied after reading";
    // Stored in the template as "m_CallState":2.
    EXPECT_EQ(read.callState(), Travok::UI::KrEvents::SerialEventCallState::RuntimeOnly);
}

TEST_F(EventDocuments, WrittenEventsReadBackAndCloneWithTheirObjects) {
    auto detached = Document::Parse(kTemplate).CreateDetached();
    ASSERT_EQ(detached.size(), 1u);
    const std::string written = Engine::DocumentWriter::Write(detached, false);
    // The template gave this event under "m_PersistentListeners" and "m_Listeners", so finding the
    // new keys shows that reading accepts both forms while writing uses one.
    EXPECT_NE(written.find("\"m_OnCount\":{\"m_PersistentCalls\":{\"m_Calls\":["), std::string::npos)
        << "written under today's names: " << written;
    EXPECT_EQ(written.find("Version="), std::string::npos) << "type names are written tidied";

    Ref<SceneObject> parent = SceneObject::Create("Parent", scene);
    auto reread = Document::Parse(written).Instantiate(parent);
    // Cloned from the copy that was read back, so its records have been through a write, a read
    // and a clone before they are invoked.
    Ref<SceneObject> clone = Engine::Instantiate(reread[0]);
    for (const auto& copy : {reread[0], clone}) {
        Ref<Receiver> receiver = copy->GetChild(0)->GetComponent<Receiver>();
        // Cleared for each copy, so a record still pointing at the other copy's receiver would
        // show up as a wrong id.
        g_Calls.clear();
        // The count event goes first this time, so its line comes first: the value 3 from the
        // invoke, then the stored 5.
        copy->GetComponent<Panel>()->m_OnCount.Invoke(3);
        copy->GetComponent<Panel>()->m_OnClick.Invoke();
        EXPECT_EQ(g_Calls, (std::vector<std::string>{Id(receiver) + ".OnCount:3", Id(receiver) + ".OnInt:5"}));
    }

    // A destroyed receiver is skipped by its panel's events.
    Engine::Object::DestroyImmediate(clone->GetChild(0)->GetComponent<Receiver>().Get());
    g_Calls.clear();
    clone->GetComponent<Panel>()->m_OnClick.Invoke();
    EXPECT_TRUE(g_Calls.empty());
}
