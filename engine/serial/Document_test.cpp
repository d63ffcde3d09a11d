/*
 * Tests how scene documents are parsed, loaded, instantiated, written back and cloned. Small
 * components and an asset type, registered under names the JSON texts use, serve as the material;
 * one shared document with references in both directions feeds most tests. Mover appends each
 * Awake and OnEnable to g_Calls, so a test can tell whether objects are asleep and in which order
 * they woke. The fixture resets the scene registry, the lifecycle and that list around each of its
 * tests, while the scene manager test at the end does its own clearing.
 */
#include "engine/serial/Document.h"

#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace Travok::DocTest {

// Shared by all tests here and filled by Mover's callbacks; a test that counts entries relies on
// it having been cleared first.
std::vector<std::string> g_Calls;

// A component with plain fields, references of several kinds and callbacks that note what they see.
class Mover : public Engine::Component {
public:
    // The default of 1 differs from the speeds in the documents (7, 9, 4), so a value that was
    // read can be told from one left alone.
    int32_t speed = 1;
    std::string label;
    Engine::Ref<Engine::SceneObject> target;
    Engine::Ref<Mover> buddy;
    Engine::Ref<Engine::Transform> anchor;
    std::vector<Engine::Ref<Engine::Object>> many;

    template <class V>
    void VisitFields(V& v) {
        // The shared document stores the root's speed as "m_Speed" and the child's as "speed", so
        // both the present and the former name are exercised.
        v.Field("m_Speed", speed, {"speed"});
        v.Field("m_Label", label);
        v.Field("m_Target", target);
        v.Field("m_Buddy", buddy);
        v.Field("m_Anchor", anchor);
        v.Field("m_Many", many);
    }

protected:
    // Noting the speed shows whether the fields were already filled when Awake ran: an early call
    // would note 1 instead of 7.
    void Awake() override { g_Calls.push_back("Awake " + Name() + " speed " + std::to_string(speed)); }
    void OnEnable() override { g_Calls.push_back("OnEnable " + Name()); }
};

// Has no VisitFields, so it covers a component entry that comes without any "fields".
class Marker : public Engine::Component {};

// An asset kind for the asset hooks.
class Sprite : public Engine::Object {
public:
    // The base is initialised before the member, so the parameter is still whole when Object
    // receives it and is moved from only afterwards.
    explicit Sprite(std::string path) : Object(path), path(std::move(path)) {}
    std::string path;
};

class Holder : public Engine::Component {
public:
    Engine::Ref<Sprite> icon;
    // A plain function taking the abstract visitor, the other accepted form beside Mover's
    // template.
    void VisitFields(Engine::FieldVisitor& v) { v.Field("m_Icon", icon); }
};

}  // namespace Travok::DocTest

using namespace Travok::DocTest;

// The second argument is the name a document's "type" must carry, and the third is the part that
// may follow it after a comma, as in the child's mover below.
ENGINE_REGISTER_TYPE(Mover, "Travok.DocTest.Mover", "Travok.Tests").Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Marker, "Travok.DocTest.Marker", "Travok.Tests").Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Sprite, "Travok.DocTest.Sprite", "Travok.Tests").Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Holder, "Travok.DocTest.Holder", "Travok.Tests").Base<Engine::Component>();

namespace {

using Engine::Document;
using Engine::Ref;
using Engine::SceneObject;
using Engine::SceneRegistry;

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        // The asset test installs a hook that captures a local vector by reference, so the hooks
        // must be gone before another test could call them.
        Document::SetAssetHooks({});
        Reset();
    }
    static void Reset() {
        SceneRegistry::Reset();
        Engine::Lifecycle::CollectDestroyed();  // lets destroyed objects drop their references to each other
        Engine::Lifecycle::Reset();
        // Cleared last, so that anything noted while the old objects are torn down does not count
        // towards the next test.
        g_Calls.clear();
    }
    static Ref<Mover> MoverOf(const Ref<SceneObject>& o) { return o->GetComponent<Mover>(); }
};

// Root (1) with a mover (3) pointing at the child, the child's transform and the child's mover;
// Child (4) with a mover (6) pointing back at the root's mover.
constexpr const char* kCrossReferences = R"({"objects":[
  {"id":1,"name":"Root","parent":0,"active":true,"layer":3,"components":[
    {"id":2,"type":"Engine.Transform","fields":{"m_LocalPosition":{"x":1,"y":2,"z":3}}},
    {"id":3,"type":"Travok.DocTest.Mover","enabled":true,"fields":{"m_Speed":7,"m_Label":"root",
      "m_Target":{"ref":4},"m_Anchor":{"ref":5},"m_Buddy":{"ref":6},"m_Many":[{"ref":1},{"ref":6},null]}}]},
  {"id":4,"name":"Child","parent":1,"components":[
    {"id":5,"type":"Engine.Transform","fields":{"m_LocalScale":{"x":2,"y":2,"z":2}}},
    {"id":6,"type":"Travok.DocTest.Mover, Travok.Tests","fields":{"speed":9,"m_Buddy":{"ref":3}}}]}
]})";

// Loading and waking are two steps: LoadInto builds the objects and fills their fields, and
// MarkLoaded then runs the callbacks.
TEST_F(DocumentTest, ASceneWithCrossReferencesLoadsAsleepAndWakesInDocumentOrder) {
    Document doc = Document::Parse(kCrossReferences);
    // Counts scene objects only: the document uses six ids, but four of them belong to components.
    EXPECT_EQ(doc.ObjectCount(), 2u);
    Engine::Scene scene = SceneRegistry::Create("Crossed");
    auto roots = doc.LoadInto(scene);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(g_Calls.empty()) << "a scene being made stays asleep";
    SceneRegistry::MarkLoaded(scene);
    // The root's mover finishes both callbacks before the child's mover starts; waking is not done
    // in one pass for Awake and another for OnEnable.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Awake Root speed 7", "OnEnable Root", "Awake Child speed 9",
                                                  "OnEnable Child"}))
        << "fields are set before Awake, and callbacks follow the document";

    Ref<SceneObject> root = roots[0];
    EXPECT_EQ(root->GetScene(), scene);
    EXPECT_EQ(root->Layer(), 3);
    ASSERT_EQ(root->ChildCount(), 1);
    Ref<SceneObject> child = root->GetChild(0);
    EXPECT_EQ(child->Name(), "Child");
    EXPECT_TRUE(root->GetTransform()->LocalPosition().Equals({1, 2, 3}));
    EXPECT_TRUE(child->GetTransform()->LocalScale().Equals({2, 2, 2}));

    Ref<Mover> rootMover = MoverOf(root), childMover = MoverOf(child);
    EXPECT_EQ(rootMover->label, "root");
    EXPECT_TRUE(rootMover->target == child);
    // Scene objects and components share one set of ids, so 5 leads to the child's transform just
    // as 4 leads to the child itself.
    EXPECT_TRUE(rootMover->anchor == child->GetTransform());
    EXPECT_TRUE(rootMover->buddy == childMover);
    EXPECT_TRUE(childMover->buddy == rootMover);
    EXPECT_EQ(childMover->speed, 9) << "read through the former name";
    ASSERT_EQ(rootMover->many.size(), 3u);
    EXPECT_TRUE(rootMover->many[0] == root);
    EXPECT_TRUE(rootMover->many[1] == childMover);
    // A null in the list keeps its place as an empty reference, which is why the size is 3 and not
    // 2.
    EXPECT_TRUE(rootMover->many[2].IsEmpty());
}

TEST_F(DocumentTest, ATemplateInstantiatedTwiceGetsItsOwnReferences) {
    Document doc = Document::Parse(kCrossReferences);
    Engine::Scene scene = SceneRegistry::Create("Main");
    // Marked loaded while still empty, so copies placed in it later wake at once instead of
    // waiting for the scene.
    SceneRegistry::MarkLoaded(scene);
    SceneRegistry::SetActive(scene);
    Ref<SceneObject> parent = SceneObject::Create("Parent", scene);
    auto first = doc.Instantiate(parent);
    auto second = doc.Instantiate(parent);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_TRUE(parent->GetChild(0) == first[0]);
    // Two copies, each with two movers, each noting Awake and OnEnable: 2 x 2 x 2 = 8.
    EXPECT_EQ(g_Calls.size(), 8u) << "each copy wakes as it is placed under a live parent";

    for (const auto& copy : {first[0], second[0]}) {
        Ref<SceneObject> child = copy->GetChild(0);
        EXPECT_TRUE(MoverOf(copy)->target == child) << "the copy's own child";
        EXPECT_TRUE(MoverOf(copy)->buddy == MoverOf(child));
        EXPECT_TRUE(MoverOf(child)->buddy == MoverOf(copy));
    }
    // Both copies come from the same ids, so this would fail if the ids were resolved across
    // copies rather than within each one.
    EXPECT_FALSE(MoverOf(first[0])->target == second[0]->GetChild(0));

    auto detached = doc.CreateDetached();
    EXPECT_FALSE(detached[0]->GetScene().IsValid()) << "a detached copy is outside every scene";
    EXPECT_EQ(g_Calls.size(), 8u) << "and asleep";

    auto loose = doc.Instantiate();
    EXPECT_EQ(loose[0]->GetScene(), scene) << "without a parent: a root of the active scene";
}

// Faults inside a single component are logged and skipped, unlike faults in the document's
// structure, which make Parse throw.
TEST_F(DocumentTest, UnknownTypesAndBadValuesAreReportedAndTheRestLoads) {
    Engine::LogCapture log;
    Document doc = Document::Parse(R"({"objects":[
      {"id":1,"name":"A","components":[
        {"id":2,"type":"Travok.DocTest.Missing","fields":{"x":1}},
        {"id":3,"type":"Travok.DocTest.Sprite"},
        {"id":4,"type":"Travok.DocTest.Mover","fields":{"m_Speed":"fast","m_Label":"never"}},
        {"id":5,"type":"Travok.DocTest.Mover","enabled":false,"fields":{"m_Speed":4,"m_Buddy":{"ref":99},"m_Target":{"ref":4}}},
        {"id":6,"type":"Travok.DocTest.Marker"}]}]})");
    Engine::Scene scene = SceneRegistry::Create("Lenient");
    auto roots = doc.LoadInto(scene);
    ASSERT_EQ(roots.size(), 1u);
    const auto errors = log.Messages(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "Unknown component type 'Travok.DocTest.Missing' on scene object 'A'; the component is skipped.");
    EXPECT_EQ(errors[1], "Type 'Travok.DocTest.Sprite' on scene object 'A' is not a component; it is skipped.");
    EXPECT_EQ(errors[2],
              "The fields of component 'Travok.DocTest.Mover' on scene object 'A' cannot be read and keep their "
              "defaults: JSON value at 'm_Speed' is a string, expected an integer.");
    // Id 4 is the mover whose fields failed: it still exists and can be found, but a component
    // does not fit a scene object reference. This error comes before the one for m_Buddy because
    // references follow the order in VisitFields, not the order in the JSON.
    EXPECT_EQ(errors[3],
              "Reference 'm_Target' of component 'Travok.DocTest.Mover' on scene object 'A' points to 'A', which is "
              "not of type 'Engine.SceneObject'; it is left empty.");
    EXPECT_EQ(errors[4],
              "Reference 'm_Buddy' of component 'Travok.DocTest.Mover' on scene object 'A' names no object of the "
              "document (id 99); it is left empty.");
    auto movers = roots[0]->GetComponents<Mover>();
    ASSERT_EQ(movers.size(), 2u);
    EXPECT_EQ(movers[0]->speed, 1) << "a component whose fields fail keeps all its defaults";
    // "never" is a valid string, yet it is not applied: one bad field holds back the whole
    // component, so no half-filled state is left.
    EXPECT_EQ(movers[0]->label, "");
    EXPECT_EQ(movers[1]->speed, 4);
    EXPECT_FALSE(movers[1]->Enabled());
    EXPECT_TRUE(roots[0]->GetComponent<Marker>());
}

TEST_F(DocumentTest, MalformedDocumentsRaiseAndMakeNothing) {
    // Besides wrong JSON shapes, the list covers missing, negative and repeated ids (also between
    // an object and its own component), a component without a type, an unknown parent, two objects
    // that are each other's parent, and 32 as a layer.
    const char* bad[] = {
        "",
        "[]",
        R"({"things":[]})",
        R"({"objects":[{"name":"no id"}]})",
        R"({"objects":[{"id":1},{"id":1}]})",
        R"({"objects":[{"id":1,"components":[{"id":1,"type":"Engine.Transform"}]}]})",
        R"({"objects":[{"id":1,"components":[{"id":2}]}]})",
        R"({"objects":[{"id":1,"parent":5}]})",
        R"({"objects":[{"id":1,"parent":2},{"id":2,"parent":1}]})",
        R"({"objects":[{"id":1,"layer":32}]})",
        R"({"objects":[{"id":1,"active":"yes"}]})",
        R"({"objects":[{"id":-3}]})",
        R"({"objects":[{"id":1,"components":{}}]})",
    };
    // The throw is expected from Parse itself, so a faulty document is refused before there is
    // anything to load.
    for (const char* text : bad) EXPECT_THROW(Document::Parse(text), Engine::ArgumentException) << text;
    EXPECT_EQ(Engine::FindObjectsOfType<SceneObject>(true).size(), 0u);
}

TEST_F(DocumentTest, TheWriterProducesWhatTheReaderReads) {
    Engine::Scene scene = SceneRegistry::Create("Original");
    Document::Parse(kCrossReferences).LoadInto(scene);
    const std::string written = Engine::DocumentWriter::Write(scene);
    Engine::Scene copy = SceneRegistry::Create("Copy");
    auto roots = Document::Parse(written).LoadInto(copy);
    // Comparing the two texts covers every written field at once; as the scenes have different
    // names, it also shows that the scene's name is not part of the text.
    EXPECT_EQ(Engine::DocumentWriter::Write(copy), written) << "a written document reads back to the same objects";
    Ref<SceneObject> child = roots[0]->GetChild(0);
    EXPECT_TRUE(MoverOf(roots[0])->buddy == MoverOf(child));
    EXPECT_EQ(MoverOf(child)->speed, 9);
    EXPECT_NE(written.find("\"type\": \"Travok.DocTest.Mover\""), std::string::npos);
    // The default layout is indented, with a space after the colon; passing false below gives the
    // compact form without one.
    EXPECT_NE(written.find("\"m_Buddy\": {\n"), std::string::npos);

    // A reference out of the written objects becomes none, with a warning.
    Engine::LogCapture log;
    // Only the child is written, so its m_Buddy, which points at the root's mover, has no id to
    // refer to.
    const std::string childOnly = Engine::DocumentWriter::Write({child}, false);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "points to 'Root' outside the document"));
    EXPECT_NE(childOnly.find(R"("m_Buddy":null)"), std::string::npos);
}

TEST_F(DocumentTest, AssetsAreReferencedByPath) {
    std::vector<std::string> asked;
    Engine::DocumentAssetHooks hooks;
    // The expected type comes from the declared field: Holder's Ref<Sprite> makes it Sprite,
    // though the document gives only a path.
    hooks.load = [&](const std::string& path, const Engine::TypeInfo* expected) -> Ref<Engine::Object> {
        asked.push_back(path + " as " + (expected ? expected->FullName() : "?"));
        // An empty result stands for a failed load; the field then stays empty, an error is logged
        // and the holder itself is still made.
        if (path == "Assets/missing.png") return {};
        return Engine::MakeObject<Sprite>(path);
    };
    hooks.pathOf = [](const Engine::Object& o) {
        const auto* s = dynamic_cast<const Sprite*>(&o);
        return s ? s->path : std::string();
    };
    Document::SetAssetHooks(hooks);
    Engine::LogCapture log;
    auto roots = Document::Parse(R"({"objects":[{"id":1,"name":"H","components":[
        {"id":2,"type":"Travok.DocTest.Holder","fields":{"m_Icon":{"asset":"Assets/a.png"}}},
        {"id":3,"type":"Travok.DocTest.Holder","fields":{"m_Icon":{"asset":"Assets/missing.png"}}}]}]})")
                     .CreateDetached();
    // One request per asset field, in the order of the components.
    EXPECT_EQ(asked, (std::vector<std::string>{"Assets/a.png as Travok.DocTest.Sprite",
                                               "Assets/missing.png as Travok.DocTest.Sprite"}));
    auto holders = roots[0]->GetComponents<Holder>();
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0]->icon->path, "Assets/a.png");
    EXPECT_TRUE(holders[1]->icon.IsEmpty());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Asset 'Assets/missing.png'"));
    const std::string written = Engine::DocumentWriter::Write(roots, false);
    EXPECT_NE(written.find(R"("m_Icon":{"asset":"Assets/a.png"})"), std::string::npos);
}

TEST_F(DocumentTest, InstantiateClonesRegisteredComponentsThroughTheirFields) {
    Engine::Scene scene = SceneRegistry::Create("Main");
    SceneRegistry::MarkLoaded(scene);
    SceneRegistry::SetActive(scene);
    // The original is detached and has never woken, so the clone is made from field values alone.
    auto original = Document::Parse(kCrossReferences).CreateDetached();
    Ref<SceneObject> clone = Engine::Instantiate(original[0]);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Name(), "Root(Clone)");
    Ref<SceneObject> child = clone->GetChild(0);
    EXPECT_EQ(MoverOf(clone)->speed, 7);
    EXPECT_EQ(MoverOf(clone)->label, "root");
    // The clone must not keep pointing at the original's child, so references inside the copied
    // tree are redirected to their copies.
    EXPECT_TRUE(MoverOf(clone)->buddy == MoverOf(child)) << "references into the clone point at the clone";
    EXPECT_TRUE(MoverOf(clone)->target == child);
    EXPECT_TRUE(MoverOf(child)->buddy == MoverOf(clone));
    EXPECT_TRUE(MoverOf(clone)->anchor == child->GetTransform());
}

}  // namespace

#include "engine/scenes/SceneManager.h"
#include "testing/TestPlayer.h"

namespace {

// Uses no fixture, so it clears g_Calls itself and resets the scene manager at its end.
TEST(SceneDocuments, ADocumentSceneLoadsFromTheBuildListByNameAndIndex) {
    Testing::TestPlayer player;
    g_Calls.clear();
    Engine::SceneManager::SetBuildList({"Entry"});
    Engine::SceneManager::RegisterScene("Entry", [](Engine::Scene) {});
    // "Entry" already holds index 0 of the build list, so the document scene is added behind it
    // and gets 1.
    const int index = Engine::Document::RegisterScene("Crossed", Engine::Document::Parse(kCrossReferences));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Engine::SceneManager::BuildIndexOf("Crossed"), 1);
    Engine::SceneManager::LoadScene(index);
    // The loaded scene is looked at only after the player has taken a step.
    player.Step();
    Engine::Scene scene = Engine::SceneManager::GetActiveScene();
    EXPECT_EQ(scene.Name(), "Crossed");
    ASSERT_EQ(scene.RootCount(), 1);
    EXPECT_EQ(g_Calls.front(), "Awake Root speed 7");
    Engine::Ref<Engine::SceneObject> root = scene.GetRootSceneObjects()[0];
    EXPECT_TRUE(root->GetComponent<Mover>()->buddy == root->GetChild(0)->GetComponent<Mover>());
    // Each load builds fresh objects from the document.
    g_Calls.clear();
    Engine::SceneManager::LoadScene("Crossed");
    player.Step();
    // Two movers with two callbacks each; since the list was cleared before this load, the four
    // entries come from newly woken objects.
    EXPECT_EQ(g_Calls.size(), 4u);
    EXPECT_FALSE(Engine::SceneManager::GetActiveScene().GetRootSceneObjects()[0] == root);
    Engine::SceneManager::ResetAll();
}

}  // namespace
