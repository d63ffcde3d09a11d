/*
 * Runs the resource component and the QELResource facade inside a simulated player, against small
 * packages that the tests build themselves. The fixture-based tests share one order: write the
 * package, start the module from code or from a scene document, let Initialise read the package,
 * then send requests and run frames until the answers have arrived. Answers are collected in
 * recorders or string lists. WaitingPriorities shows what has been queued, and SpawnCountOf shows
 * how many references an asset has, so a test can prove that references taken are also given back.
 * The last test uses no fixture, because it starts the module twice, in two resource modes.
 */
#include "resource/runtime/facade/ResourceComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/base/Exceptions.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/LoadAssetHandler.h"
#include "resource/runtime/helpers/LoadResourceAgentHelperBase.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/facade/SceneObjectAssetReferencer.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/LoadRecorder.h"
#include "testing/fixtures/ResourceFixture.h"
#include "testing/fixtures/ModuleProbes.h"
#include "testing/fixtures/ResourceWorld.h"

namespace ComponentTest {

using namespace Travok::Managers::ResourceManagerV2;

// A load-agent helper that accepts every request and never answers: a device read that is stuck.
class StuckAgentHelper final : public Runtime::LoadResourceAgentHelperBase {
public:
    StuckAgentHelper() = default;
    // Only the base part is copied. The event members are not named in the initializer list, so
    // they are default-constructed and a copy does not take over the handlers of its source.
    StuckAgentHelper(const StuckAgentHelper& other) : Runtime::LoadResourceAgentHelperBase(other) {}
// Each use defines an accessor that overrides the base's and, next to it, the event member it
// returns. Nothing in this class raises these events, which is what keeps an agent waiting for its
// helper.
#define TRAVOK_STUCK_EVENT(Name, Args)                                 \
    Engine::Event<const Framework::Resource::Args&>& Name() override { \
        return m_##Name;                                               \
    }                                                                  \
    Engine::Event<const Framework::Resource::Args&> m_##Name;
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperUpdate, LoadResourceAgentHelperUpdateEventArgs)
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperReadFileComplete, LoadResourceAgentHelperReadFileCompleteEventArgs)
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperReadBytesComplete, LoadResourceAgentHelperReadBytesCompleteEventArgs)
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperParseBytesComplete, LoadResourceAgentHelperParseBytesCompleteEventArgs)
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperLoadComplete, LoadResourceAgentHelperLoadCompleteEventArgs)
    TRAVOK_STUCK_EVENT(LoadResourceAgentHelperError, LoadResourceAgentHelperErrorEventArgs)
#undef TRAVOK_STUCK_EVENT
    void ReadFile(const std::string&, bool) override {}
    void ReadFile(const std::shared_ptr<Framework::FileSystem::IFileSystem>&, const std::string&, bool) override {}
    void ReadBytes(const std::string&, bool) override {}
    void ReadBytes(const std::shared_ptr<Framework::FileSystem::IFileSystem>&, const std::string&, bool) override {}
    void ParseBytes(const std::vector<uint8_t>&, bool) override {}
    void LoadAsset(const Framework::ResFrameworkObject&, const std::string&, const std::string&, const std::type_info*,
                   bool, bool, const std::shared_ptr<Framework::ObjectPool::ObjectBase>&, bool) override {}
    // There is no request state to clear, since the calls above keep nothing.
    void Reset() override {}
};

}  // namespace ComponentTest

ENGINE_REGISTER_TYPE(ComponentTest::StuckAgentHelper, "ComponentTest.StuckAgentHelper", "Travok.Tests")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::LoadResourceAgentHelperBase>();

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Framework::Resource::LoadResourceStatus;
using Runtime::BaseComponent;
using Runtime::QELResource;
using Runtime::ResourceComponent;
using Runtime::ResourceV2Entry;
using Runtime::ShutdownType;

// Reads and decodes run on worker threads: frames go on, with real time for the workers, until the
// condition holds (at most a few seconds).
bool Settle(Testing::TestPlayer& player, const std::function<bool()>& done, int maxFrames = 10000) {
    // The result is false when the frames run out first, so callers wrap the call in ASSERT_TRUE
    // and do not go on to read answers that never came.
    return Testing::StepUntilLoaded(player, done, maxFrames);
}

// The largest int32_t, which is the priority the component's rapid form and some of the facade's
// forms give their requests.
constexpr int32_t kMax = 2147483647;

// A package of small text assets, each in its own bundle, in the streaming-assets folder.
void BuildPackage(const std::vector<std::string>& names) {
    // Must run before the module is initialised, because that is when the package is read.
    Testing::ResourceFixture fixture;
    // For "a" this gives the bundle bundles/a with the asset assets/ui/a.txt, whose text is "a".
    // As the text is the name, a test can tell from the content which asset it received. The
    // packaged names are lower case, while requests are written as Assets/UI/a.txt.
    for (const std::string& name : names) fixture.AddBundle("bundles/" + name, {{"assets/ui/" + name + ".txt", name}});
    fixture.Build(Engine::Application::StreamingAssetsPath());
}

using Testing::SpawnCountOf;
using Testing::WaitingPriorities;

// Each test gets its own player. A test starts the module either with StartModule or by loading a
// scene document and then calling Initialise itself.
class ComponentFixture : public ::testing::Test {
protected:
    // Base and resource component on one object, as the launcher scene has them; then the package is read.
    void StartModule(const std::function<void(ResourceComponent&)>& configure = {}) {
        auto holder = Engine::SceneObject::Create("ResourceManager");
        // The object stays inactive until configure has run, so the component starts up with the
        // settings already in place. Activating it first would let it start with its defaults.
        holder->SetActive(false);
        holder->AddComponent<BaseComponent>();
        resource = holder->AddComponent<ResourceComponent>();
        if (configure) configure(*resource);
        holder->SetActive(true);
        // One frame passes before the facade is used, as in the tests that load a scene document.
        player.Step();
        Initialise();
    }
    // Also called by the scene document tests, once the component can be found, and again after a
    // restart. It reaches the component through the facade, so it does not need the resource
    // member.
    void Initialise() {
        QELResource::Initialize();
        QELResource::InitPool();
        bool done = false;
        QELResource::Resource()->InitResources([&done] { done = true; });
        // A failed ASSERT_TRUE returns from this function, so the module is marked as initialised
        // only when the package has really been read.
        ASSERT_TRUE(Settle(player, [&] { return done; }));
        QELResource::Resource()->ResourceManager()->SetInitializated(true);
    }
    // Declared before the reference below, so it is destroyed after it: members go in reverse
    // order.
    Testing::TestPlayer player;
    // Set by StartModule only. Tests that load a scene document leave it empty and use
    // QELResource::Resource() instead.
    Engine::Ref<ResourceComponent> resource;
};

// ---------------------------------------------------------------------------------------------------------

TEST_F(ComponentFixture, ASceneDocumentRunsTheModuleFromStartUpToRestart) {
    BuildPackage({"a", "b"});
    // The agent count is 2 on purpose. A component without this setting starts with 3, as the
    // agent helper test shows, so a total of 2 proves that the document's field was applied.
    const char* document = R"({"objects": [
      {"id": 1, "name": "ResourceManager", "components": [
        {"id": 2, "type": "Travok.Managers.ResourceManagerV2.Runtime.BaseComponent"},
        {"id": 3, "type": "Travok.Managers.ResourceManagerV2.Runtime.ResourceComponent",
         "fields": {"m_ResourceMode": 1, "m_LoadResourceAgentHelperCount": 2, "m_MinUnloadUnusedAssetsInterval": 60,
                    "m_MaxUnloadUnusedAssetsInterval": 300}},
        {"id": 4, "type": "Travok.Managers.ResourceManagerV2.Runtime.ResourceUpdate.ResourceUpdateComponent"}]}]})";
    Engine::Document::RegisterScene("Launcher", Engine::Document::Parse(document));
    Engine::SceneManager::LoadScene(0);
    // The component is not expected right after LoadScene. Frames run until the entry can find it,
    // and only then is the package read.
    ASSERT_TRUE(Settle(player, [] { return static_cast<bool>(ResourceV2Entry::GetComponent<ResourceComponent>()); }));
    player.Step();
    Initialise();
    Engine::Ref<ResourceComponent> component = QELResource::Resource();
    ASSERT_TRUE(component);
    EXPECT_EQ(component->LoadTotalAgentCount(), 2);
    EXPECT_TRUE(QELResource::Initializated());
    EXPECT_TRUE(ResourceV2Entry::ResourceUpdate());

    // The same kind of request goes in by both entries, so that the priorities and the names they
    // report can be compared.
    Testing::LoadRecorder viaComponent;
    component->LoadAsset("Assets/UI/a.txt", viaComponent.Asset());
    std::vector<std::string> viaFacade;
    QELResource::LoadAssetRapid(
        "Assets/UI/b.txt", [&](const std::string& name, const QELResource::Object& asset, float, const QELResource::UserData&) {
            viaFacade.push_back(name + "=" + Runtime::ResourceEngineHelper::ToEngineObject(asset).As<Engine::TextAsset>()->Text());
        });
    // No frame has run since the two calls, so both requests are still in the queue: 0 from the
    // component's plain form and 100 from the facade's rapid form.
    EXPECT_EQ(WaitingPriorities(), (std::vector<int32_t>{0, 100}));
    ASSERT_TRUE(Settle(player, [&] { return viaComponent.answers.size() == 1 && viaFacade.size() == 1; }));
    EXPECT_EQ(viaComponent.answers[0].kind, Testing::LoadAnswer::Kind::Success);
    EXPECT_EQ(viaFacade[0], "assets/ui/b.txt=b") << "the plain forms pass the manager's name on";
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 1);

    // Taken before the shutdown, so that the reference can be tested afterwards: it turns false
    // once its object has been destroyed.
    auto oldBase = ResourceV2Entry::Base();
    QELResource::Shutdown(ShutdownType::Restart);
    // A restart loads the launcher scene again, so the component found here belongs to the new
    // scene. The package has to be read again before anything can be loaded from it.
    ASSERT_TRUE(Settle(player, [] { return static_cast<bool>(ResourceV2Entry::GetComponent<ResourceComponent>()); }));
    EXPECT_FALSE(oldBase);
    EXPECT_FALSE(component);
    player.Step();
    Initialise();
    EXPECT_EQ(QELResource::Resource()->LoadTotalAgentCount(), 2);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0) << "a fresh manager after the restart";
}

TEST_F(ComponentFixture, AssetNamesAreCheckedBeforeTheyReachTheManager) {
    BuildPackage({"a"});
    StartModule();
    // Each row breaks the "Assets/" prefix in its own way: no name at all, another folder, the
    // folder without its slash, and a slash in front. The empty name has a message of its own, as
    // there is nothing to quote.
    struct Case {
        const char* name;
        const char* message;
    } refused[] = {
        {"", "Asset name is invalid."},
        {"Textures/a.png", "Asset name 'Textures/a.png' is invalid."},
        {"Assets", "Asset name 'Assets' is invalid."},
        {"/Assets/a.png", "Asset name '/Assets/a.png' is invalid."},
    };
    for (const Case& c : refused) {
        Testing::LoadRecorder recorder;
        resource->LoadAsset(c.name, recorder.Asset());
        // No frame runs in this loop, so an answer can only have come from inside LoadAsset.
        ASSERT_EQ(recorder.answers.size(), 1u) << "answered inside the call: " << c.name;
        EXPECT_EQ(recorder.answers[0].status, LoadResourceStatus::NotExist);
        EXPECT_EQ(recorder.answers[0].message, c.message);
        // The rapid form makes the same check and answers just as directly, which brings this
        // recorder to two answers.
        resource->LoadAssetRapid(c.name, recorder.Asset());
        EXPECT_EQ(recorder.answers.size(), 2u);
    }
    // Eight refused calls have left nothing in the queue, so the check comes before a task is
    // made.
    EXPECT_EQ(resource->LoadWaitingTaskCount(), 0);

    // The prefix's case is ignored.
    Testing::LoadRecorder accepted;
    // The rest of the name matches without regard to case too: A.TXT finds the packaged a.txt.
    resource->LoadAsset("assets/UI/A.TXT", accepted.Asset());
    // Unlike a refusal, an accepted request is not answered inside the call. The answer needs
    // frames.
    EXPECT_TRUE(accepted.answers.empty());
    ASSERT_TRUE(Settle(player, [&] { return !accepted.answers.empty(); }));
    EXPECT_EQ(accepted.answers[0].kind, Testing::LoadAnswer::Kind::Success);

    // A missing success callback is refused before any name check.
    try {
        // Both arguments are wrong here. The name alone would be refused by an answer, so an
        // exception with the callback message shows which check comes first.
        QELResource::LoadAsset("", QELResource::SuccessCallback());
        ADD_FAILURE() << "no success callback";
    } catch (const Framework::ResFrameworkException& e) {
        EXPECT_STREQ(e.Message(), "Load asset success callback is invalid.");
    }

    // Binary names are checked too, without callbacks.
    Testing::LoadRecorder binary;
    resource->LoadBinary("Data/table.bin", binary.Binary());
    EXPECT_TRUE(binary.answers.empty());
    // Each form reports a refused name in its own return value: an empty buffer, a value that
    // tests false, and zero bytes written.
    EXPECT_TRUE(resource->LoadBinaryFromFileSystem("").empty());
    EXPECT_FALSE(resource->LoadBinaryFromFileSystem("Assets/x.bin", nullptr));
    std::vector<uint8_t> buffer(4);
    EXPECT_EQ(resource->LoadBinaryFromFileSystem("x.bin", std::span<uint8_t>(buffer)), 0);
}

TEST_F(ComponentFixture, DefaultPrioritiesOfTheComponentAndTheFacade) {
    BuildPackage({"a", "b", "c", "d", "e", "f", "g"});
    StartModule();
    Testing::LoadRecorder recorder;
    // Does nothing with the asset, since this test looks only at the queue and never waits for the
    // loads.
    auto success = [](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) {};
    resource->LoadAsset("Assets/UI/a.txt", recorder.Asset());                   // 0
    resource->LoadAssetRapid("Assets/UI/b.txt", recorder.Asset());              // max
    QELResource::LoadAsset("Assets/UI/c.txt", success);                         // 0
    QELResource::LoadAssetRapid("Assets/UI/d.txt", success);                    // 100
    QELResource::LoadAssetRapid("Assets/UI/e.txt", nullptr,
                                QELResource::GenerateHandler("Assets/UI/e.txt", success, {}));  // max
    QELResource::LoadSceneObjectAutoRefAssetRapid("Assets/UI/f.txt", success);  // max
    QELResource::LoadAsset("Assets/UI/g.txt", 7, success);                      // as given
    // The list is in ascending order, not in the order of the calls, which asked for 0, max, 0,
    // 100, max, max and 7. No frame may run before this check, or agents could take requests out
    // of the queue.
    EXPECT_EQ(WaitingPriorities(), (std::vector<int32_t>{0, 0, 7, 100, kMax, kMax, kMax}));
}

TEST_F(ComponentFixture, UnusedAssetsAreUnloadedOnTheirIntervals) {
    BuildPackage({"a"});
    // Nothing is configured, so the test relies on the component's default intervals: 60 seconds
    // at least and 300 at most between unloads.
    StartModule();
    // Frames of one second from here on; which frame starts an unload.
    auto runUntilUnload = [&](int maxFrames) {
        // Counts from 1, so a result of 1 means the very next frame. If no unload starts within
        // maxFrames the result is -1, which matches none of the expected values.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            player.Step(1.0);
            if (resource->IsUnloadingUnusedAssets()) return frame;
        }
        return -1;
    };
    // A running unload has to end before the next case, or its flag would make runUntilUnload
    // report a start that is not new. It gets at most five frames.
    auto finishUnload = [&] { ASSERT_TRUE(player.StepUntil([&] { return !resource->IsUnloadingUnusedAssets(); }, 5, 1.0)); };

    // No requests: the maximum interval forces one.
    const float already = resource->LastUnloadUnusedAssetsOperationElapseSeconds();
    // Start-up has already used part of the interval. With 0.5 seconds gone, 299.5 remain, and the
    // 300th one-second frame is the first to reach the maximum. The limit of 400 leaves room
    // beyond that, so a missing unload ends the loop.
    EXPECT_EQ(runUntilUnload(400), static_cast<int>(std::ceil(300.0f - already)));
    finishUnload();

    // A request after the minimum interval starts one in the next frame...
    while (resource->LastUnloadUnusedAssetsOperationElapseSeconds() < 61.0f) player.Step(1.0);
    // One second past the minimum, and far below the maximum, so only the request can be the cause
    // of the unload.
    resource->UnloadUnusedAssets(false);
    EXPECT_EQ(runUntilUnload(10), 1);
    finishUnload();

    // ...one before it waits until the minimum has passed.
    while (resource->LastUnloadUnusedAssetsOperationElapseSeconds() < 30.0f) player.Step(1.0);
    // The argument asks for a garbage collection with the unload. PerformGCCollect reports true
    // while that is pending and false again once the unload is over.
    resource->UnloadUnusedAssets(true);
    EXPECT_TRUE(resource->PerformGCCollect());
    const int waited = runUntilUnload(100);
    // The loop above stops between 30 and 31 seconds, as each frame adds one. From there the
    // thirtieth frame is the first to reach 60: 30.0 plus 30 is exactly 60, and 30.5 plus 29 is
    // still only 59.5.
    EXPECT_EQ(waited, 30);
    finishUnload();
    EXPECT_FALSE(resource->PerformGCCollect());

    // A forced unload while one runs starts only after the running one has completed.
    resource->ForceUnloadUnusedAssets(false);
    // The previous unload has only just finished, so the minimum interval has not passed. A forced
    // request does not wait for it.
    EXPECT_EQ(runUntilUnload(2), 1);
    resource->ForceUnloadUnusedAssets(false);
    player.Step(1.0);
    EXPECT_FALSE(resource->IsUnloadingUnusedAssets()) << "the running one completed in this frame; none started";
    EXPECT_EQ(runUntilUnload(1), 1) << "the forced one follows in the next frame";
}

TEST_F(ComponentFixture, AgentHelpersDoubleWhenTheManagerRunsShort) {
    BuildPackage({"a", "b", "c", "d"});
    // Serves as the template for the component's helpers. Its host is created detached.
    auto templ = Engine::SceneObject::CreateDetached("Stuck Helper")->AddComponent<ComponentTest::StuckAgentHelper>();
    StartModule([&](ResourceComponent& r) {
        // The type name is cleared so that the component uses the template set on the next line.
        // Both must be set before start-up, when the first helpers are made.
        r.SetLoadResourceAgentHelperTypeName("");
        r.SetCustomLoadResourceAgentHelper(templ);
    });
    // Three is the default count, and the doubling below starts from it.
    ASSERT_EQ(resource->LoadTotalAgentCount(), 3);
    Testing::LoadRecorder recorder;
    // Four requests for three agents. The helpers never answer, so three requests hold their
    // agents for good and the fourth finds none free.
    for (const char* name : {"Assets/UI/a.txt", "Assets/UI/b.txt", "Assets/UI/c.txt", "Assets/UI/d.txt"})
        resource->LoadAsset(name, recorder.Asset());
    // The shortage is noticed over a number of frames, not in the call, so up to 120 are allowed.
    // The count goes from 3 to 6.
    ASSERT_TRUE(player.StepUntil([&] { return resource->LoadTotalAgentCount() == 6; }, 120));
    EXPECT_EQ(resource->LoadResourceAgentHelperCount(), 6);
    auto root = resource->InstanceRoot();
    ASSERT_TRUE(root);
    std::vector<std::string> names;
    // The helpers are children of the instance root, in order of creation. The added ones continue
    // the numbering at 3 instead of starting again at 0.
    for (int i = 0; i < root->ChildCount(); ++i) names.push_back(root->GetChild(i)->GetSceneObject()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Load Resource Agent Helper - 0", "Load Resource Agent Helper - 1",
                                               "Load Resource Agent Helper - 2", "Load Resource Agent Helper - 3",
                                               "Load Resource Agent Helper - 4", "Load Resource Agent Helper - 5"}));

    // Asking for fewer adds none and keeps the count; the manager is told the number that may work.
    resource->ResetAgentCount(2);
    EXPECT_EQ(resource->LoadResourceAgentHelperCount(), 6);
    EXPECT_EQ(resource->LoadTotalAgentCount(), 6);
    EXPECT_EQ(root->ChildCount(), 6);
}

TEST_F(ComponentFixture, EveryWaitingAtlasRequestIsAnsweredAndTheDefaultFolderIsUsed) {
    BuildPackage({"a"});
    StartModule();
    std::vector<std::string> answered;
    // Makes a callback that notes who was answered and with which tag, for example "first:Common",
    // so that the order of the answers can be checked.
    auto callback = [&](const char* who) {
        return Engine::SpriteAtlasManager::AtlasCallback(
            [&answered, who](Engine::Ref<Engine::SpriteAtlas> atlas) { answered.push_back(std::string(who) + ":" + atlas->Tag()); });
    };
    resource->RequestAtlas("Common", callback("first"));
    resource->RequestAtlas("Common", callback("second"));
    // Requests are counted by tag. The second request for a tag joins the first in the waiting
    // list.
    EXPECT_EQ(ResourceComponent::PendingAtlasRequestCount("Common"), 2);
    EXPECT_EQ(resource->LoadWaitingTaskCount(), 0) << "the package has no such atlas: refused at once";
    player.Step();
    // The path is made of the default folder, the tag and the extension .spriteatlas. The error is
    // looked for after a frame has run.
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error,
                                      "[RequestAtlas Error] Assets/ResourcesAssets/UI/GUI/Common.spriteatlas asset: "));
    EXPECT_EQ(ResourceComponent::PendingAtlasRequestCount("Common"), 2) << "a failed load leaves them waiting";

    auto texture = Engine::MakeObject<Engine::Texture2D>("tex", 4, 4);
    // The second argument is the tag, and it is the tag that requests and the cache go by. The
    // replacement further down has another name but the same tag.
    auto atlas = Engine::SpriteAtlas::Create("Common", "Common", texture, {{"s", Engine::Rect(0, 0, 2, 2)}});
    // Registering an atlas answers the requests that wait for its tag, in the order they were
    // made, and empties their list. No frame is needed.
    resource->RegisterSpriteAtlas(atlas);
    EXPECT_EQ(answered, (std::vector<std::string>{"first:Common", "second:Common"}));
    EXPECT_EQ(ResourceComponent::PendingAtlasRequestCount("Common"), 0);

    // A cached atlas answers at once; the same atlas registered again is kept.
    resource->RequestAtlas("Common", callback("third"));
    EXPECT_EQ(answered.back(), "third:Common");
    resource->RegisterSpriteAtlas(atlas);
    EXPECT_TRUE(ResourceComponent::CachedAtlas("Common") == atlas);
    // Registering the same atlas twice must not take the path that destroys the replaced one, or
    // the cache would be left with a destroyed atlas.
    EXPECT_TRUE(atlas);
    // Another atlas of the same tag replaces the old one, which is destroyed.
    auto other = Engine::SpriteAtlas::Create("Common2", "Common", texture, {{"s", Engine::Rect(0, 0, 2, 2)}});
    resource->RegisterSpriteAtlas(other);
    EXPECT_FALSE(atlas);
    EXPECT_TRUE(ResourceComponent::CachedAtlas("Common") == other);
    // After this the cache has no entry for the tag, so a later request would have to load or wait
    // again.
    resource->UnRegisterSpriteAtlas("Common");
    EXPECT_FALSE(ResourceComponent::CachedAtlas("Common"));

    // The folder comes from the prefix field when the settings name none.
    resource->SetGUISpriteAtlasPrefixedUrl("Assets/Atlases");
    // The prefix is given without a slash at its end, and the path still comes out as
    // Assets/Atlases/Icons.spriteatlas: the separator is added when the path is built.
    resource->RequestAtlas("Icons", callback("icons"));
    player.Step();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "[RequestAtlas Error] Assets/Atlases/Icons.spriteatlas"));
}

// ---- the facade's auto-referencing instances ----

class AutoRefFixture : public ComponentFixture {
protected:
    // Builds its own package in place of BuildPackage, because these tests need a template that
    // can be instantiated. The text asset beside it is for the test of a wrong type.
    void SetUp() override {
        Testing::ResourceFixture fixture;
        fixture.AddBundle("bundles/prefabs",
                          {{"assets/ui/panel.prefab", Engine::BundleEntryKind::Template,
                            R"({"objects": [{"id": 1, "name": "Panel"}]})"},
                           {"assets/ui/note.txt", "just text"}});
        fixture.Build(Engine::Application::StreamingAssetsPath());
        StartModule();
    }
};

TEST_F(AutoRefFixture, AnInstanceHoldsOneReferenceAndEveryCloneItsOwn) {
    Engine::Ref<Engine::SceneObject> instance;
    QELResource::LoadSceneObjectAutoRefAsset(
        "Assets/UI/panel.prefab", [&](const std::string& name, const QELResource::Object& asset, float, const QELResource::UserData&) {
            // This form hands back the name as the caller wrote it, while the plain forms pass on
            // the manager's lower-case name.
            EXPECT_EQ(name, "Assets/UI/panel.prefab");
            instance = Runtime::ResourceEngineHelper::ToEngineObject(asset).As<Engine::SceneObject>();
        });
    ASSERT_TRUE(Settle(player, [&] { return static_cast<bool>(instance); }));
    // This component ties the asset's reference to the life of the instance, and it is copied
    // along with the object when the instance is cloned.
    EXPECT_TRUE(instance->GetComponent<Runtime::SceneObjectAssetReferencer>());
    EXPECT_EQ(SpawnCountOf("assets/ui/panel.prefab"), 1) << "no second reference for the facade's own instance";

    auto clone = Engine::Instantiate(instance);
    // A clone takes its reference through a load of its own, so the count reaches 2 only after
    // some frames.
    ASSERT_TRUE(Settle(player, [&] { return SpawnCountOf("assets/ui/panel.prefab") == 2; }));
    Engine::Object::Destroy(instance);
    // Destroy takes effect at the end of the frame, so the count may be read only after this step.
    // It then falls from 2 to 1, as the clone still holds its reference.
    player.Step();
    EXPECT_EQ(SpawnCountOf("assets/ui/panel.prefab"), 1);
    Engine::Object::Destroy(clone);
    player.Step();
    EXPECT_EQ(SpawnCountOf("assets/ui/panel.prefab"), 0);
}

TEST_F(AutoRefFixture, ACloneDestroyedBeforeItsLoadAnswersReleasesOnlyWhatItTook) {
    Engine::Ref<Engine::SceneObject> instance;
    QELResource::LoadSceneObjectAutoRefAsset(
        "Assets/UI/panel.prefab", [&](const std::string&, const QELResource::Object& asset, float, const QELResource::UserData&) {
            instance = Runtime::ResourceEngineHelper::ToEngineObject(asset).As<Engine::SceneObject>();
        });
    ASSERT_TRUE(Settle(player, [&] { return static_cast<bool>(instance); }));
    auto clone = Engine::Instantiate(instance);
    // No frame has run since the clone was made, so its load is still open. An ordinary Destroy
    // would wait for the end of a frame and could miss this moment.
    Engine::Object::DestroyImmediate(clone);
    EXPECT_EQ(SpawnCountOf("assets/ui/panel.prefab"), 1) << "the instance's reference is untouched";
    // The count is 1 before the late load lands and must be 1 after it, so checking too early
    // would prove nothing. The wait lasts until no load is queued or running, and the two extra
    // frames leave time for the release.
    ASSERT_TRUE(Settle(player, [&] { return resource->LoadWorkingAgentCount() + resource->LoadWaitingTaskCount() == 0; }));
    player.Steps(2);
    EXPECT_EQ(SpawnCountOf("assets/ui/panel.prefab"), 1) << "the clone's late reference went back";
}

TEST_F(AutoRefFixture, AnAssetThatIsNotASceneObjectIsReleasedAndReportedAsAFailure) {
    std::vector<std::string> heard;
    QELResource::LoadSceneObjectAutoRefAsset(
        "Assets/UI/note.txt",
        [&](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) { heard.push_back("success"); },
        [&](const std::string& name, LoadResourceStatus status, const std::string& message, const QELResource::UserData&) {
            heard.push_back(name + " " + Engine::Format("{0}", status) + " " + message);
        });
    ASSERT_TRUE(Settle(player, [&] { return !heard.empty(); }));
    // The callback gets the name as requested, while the message quotes the manager's lower-case
    // form. The single entry also shows that success was not reported.
    EXPECT_EQ(heard, (std::vector<std::string>{"Assets/UI/note.txt TypeError Asset 'assets/ui/note.txt' is not a scene object."}));
    // The load itself worked and took a reference. The type is checked afterwards, so that
    // reference has to be released before the failure is reported.
    EXPECT_EQ(SpawnCountOf("assets/ui/note.txt"), 0);
}

// ---- handlers ----

TEST_F(ComponentFixture, ACancelledHandlerIsNotHandedOutAgainWhileItsLoadIsInFlight) {
    BuildPackage({"a", "b"});
    StartModule();
    std::vector<std::string> heard;
    auto record = [&](const char* who) {
        return QELResource::SuccessCallback(
            [&heard, who](const std::string& name, const QELResource::Object&, float, const QELResource::UserData&) {
                heard.push_back(std::string(who) + " " + name);
            });
    };
    // An empty pool, so that a handler given back is the next one handed out.
    Runtime::ObjectPool<Runtime::LoadAssetHandler>::Initialize(
        std::make_shared<Runtime::LoadAssetHandler::LoadAssetHandlerPoolProvider>(), 0);
    auto first = Runtime::LoadAssetHandler::Create(record("first"), {}, {}, {});
    QELResource::LoadAssetWithPriority("Assets/UI/a.txt", nullptr, 0, first);
    // Cancelled before a frame has run, so the load goes on without a listener. Until it lands the
    // handler must stay out of the pool, or its late answer would reach whoever was given the
    // handler next.
    first->Cancel();
    auto second = Runtime::LoadAssetHandler::Create(record("second"), {}, {}, {});
    EXPECT_NE(first.get(), second.get()) << "the first is still waiting for its load";
    QELResource::LoadAssetWithPriority("Assets/UI/b.txt", nullptr, 0, second);
    // Both conditions are needed: the second load's answer alone does not say that the cancelled
    // one has landed.
    ASSERT_TRUE(Settle(player, [&] { return !heard.empty() && !first->IsLoadInFlight(); }));
    player.Steps(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"second assets/ui/b.txt"})) << "the cancelled load reaches nobody";
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0) << "and gives its reference back";
    EXPECT_EQ(SpawnCountOf("assets/ui/b.txt"), 1);
    // Landed: the first handler is back in the pool.
    EXPECT_FALSE(first->IsLoadInFlight());
    auto third = Runtime::LoadAssetHandler::Create(record("third"), {}, {}, {});
    EXPECT_EQ(third.get(), first.get());
}

TEST_F(ComponentFixture, GeneratedHandlersAcceptTheirNameIgnoringCaseAndGiveBackWhatTheyRefuse) {
    BuildPackage({"icon"});
    StartModule();
    Testing::LoadRecorder holder;
    resource->LoadAsset("Assets/UI/icon.txt", holder.Asset());
    ASSERT_TRUE(Settle(player, [&] { return !holder.answers.empty(); }));
    // The asset now has exactly one reference. The handler's callbacks are called directly with it
    // below, so no second load affects the count.
    const QELResource::Object asset = holder.answers[0].asset;
    ASSERT_EQ(SpawnCountOf("assets/ui/icon.txt"), 1);

    std::vector<std::string> heard;
    auto handler = QELResource::GenerateHandler(
        "Assets/UI/Icon.txt",
        [&](const std::string& name, const QELResource::Object&, float, const QELResource::UserData&) { heard.push_back("ok " + name); },
        [&](const std::string& name, LoadResourceStatus, const std::string&, const QELResource::UserData&) {
            heard.push_back("failed " + name);
        });
    // The name differs from the handler's only in case (icon against Icon), so it is accepted. The
    // caller then hears its own spelling.
    handler->loadAssetCallbacks().LoadAssetSuccessCallback()("assets/ui/icon.txt", asset, 0.0f, {});
    EXPECT_EQ(heard, (std::vector<std::string>{"ok Assets/UI/Icon.txt"}));

    // Must come after the accepted call, because a refusal releases the asset's only reference and
    // brings the count from 1 to 0.
    handler->loadAssetCallbacks().LoadAssetSuccessCallback()("Assets/UI/Other.txt", asset, 0.0f, {});
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning,
                                      "Load error: GenerateHandler: Assets/UI/Other.txt   assetName:Assets/UI/Icon.txt"));
    EXPECT_EQ(heard.back(), "failed Assets/UI/Icon.txt") << "the request hears that its load ended";
    EXPECT_EQ(SpawnCountOf("assets/ui/icon.txt"), 0) << "the refused reference is not kept";
}

// The launcher scene as a document: default priorities of both entries, the unload schedule the
// document sets, and the way out the caller picks.
class SceneDocumentRun : public ComponentFixture, public ::testing::WithParamInterface<ShutdownType> {};

TEST_P(SceneDocumentRun, LoadsByProjectPathUnloadsOnScheduleAndShutsDown) {
    BuildPackage({"a", "b", "c", "d"});
    // Unlike the restart test's document, this one has no update component and asks for three
    // agents.
    const char* document = R"({"objects": [
      {"id": 1, "name": "ResourceManager", "components": [
        {"id": 2, "type": "Travok.Managers.ResourceManagerV2.Runtime.BaseComponent"},
        {"id": 3, "type": "Travok.Managers.ResourceManagerV2.Runtime.ResourceComponent",
         "fields": {"m_ResourceMode": 1, "m_LoadResourceAgentHelperCount": 3, "m_MinUnloadUnusedAssetsInterval": 60,
                    "m_MaxUnloadUnusedAssetsInterval": 300}}]}]})";
    Engine::Document::RegisterScene("Launcher", Engine::Document::Parse(document));
    Engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(Settle(player, [] { return static_cast<bool>(ResourceV2Entry::GetComponent<ResourceComponent>()); }));
    player.Step();
    Initialise();
    Engine::Ref<ResourceComponent> component = QELResource::Resource();
    ASSERT_TRUE(component);
    EXPECT_EQ(component->LoadTotalAgentCount(), 3) << "one helper per agent the document asks for";

    Testing::LoadRecorder recorder;
    int facadeAnswers = 0;
    auto success = [&](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) { ++facadeAnswers; };
    component->LoadAsset("Assets/UI/a.txt", recorder.Asset());
    component->LoadAssetRapid("Assets/UI/b.txt", recorder.Asset());
    QELResource::LoadAsset("Assets/UI/c.txt", success);
    QELResource::LoadAssetRapid("Assets/UI/d.txt", success);
    // As no frame has run, all four requests are still queued. The rapid forms differ: 100 from
    // the facade and the maximum from the component.
    EXPECT_EQ(WaitingPriorities(), (std::vector<int32_t>{0, 0, 100, kMax}));
    ASSERT_TRUE(Settle(player, [&] { return recorder.answers.size() == 2 && facadeAnswers == 2; }));
    for (const auto& answer : recorder.answers) EXPECT_EQ(answer.kind, Testing::LoadAnswer::Kind::Success) << answer.message;
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 1);
    // Each successful load took one reference, so one UnloadAsset per answer is enough to bring
    // the count of a.txt back to 0.
    for (const auto& answer : recorder.answers) component->UnloadAsset(answer.asset);
    EXPECT_EQ(SpawnCountOf("assets/ui/a.txt"), 0);

    // Frames of one second: with no request the document's maximum interval starts the unload.
    const float already = component->LastUnloadUnusedAssetsOperationElapseSeconds();
    int frame = 0;
    // The limit lies above the 300 frames that can be needed, so the loop ends even if no unload
    // ever starts, and the check below then fails with 400.
    while (!component->IsUnloadingUnusedAssets() && frame < 400) {
        player.Step(1.0);
        ++frame;
    }
    EXPECT_EQ(frame, static_cast<int>(std::ceil(300.0f - already)));
    ASSERT_TRUE(player.StepUntil([&] { return !component->IsUnloadingUnusedAssets(); }, 5, 1.0));

    auto base = ResourceV2Entry::Base();
    QELResource::Shutdown(GetParam());
    // The entry's component list is emptied inside Shutdown, so the facade has no component left
    // and throws at once. The scene object itself lives until the frame ends, which is why it is
    // checked only after a step.
    EXPECT_TRUE(ResourceV2Entry::GetComponents().empty());
    EXPECT_THROW(QELResource::HasAsset("Assets/UI/a.txt"), Engine::NullReferenceException);
    player.Step();
    EXPECT_FALSE(base) << "the module's object goes at the end of the frame";
    EXPECT_TRUE(Framework::ResFrameworkEntry::GetAllModules().empty());
    EXPECT_EQ(Engine::Application::HasQuit(), GetParam() == ShutdownType::Quit);
    // A restart would load the scene again. These two ways must leave no scene operation queued.
    EXPECT_EQ(Engine::SceneManager::PendingOperationCount(), 0) << "neither way reloads the launcher";
}

INSTANTIATE_TEST_SUITE_P(Ways, SceneDocumentRun, ::testing::Values(ShutdownType::None, ShutdownType::Quit),
                         [](const ::testing::TestParamInfo<ShutdownType>& info) {
                             // The names become part of the test names, and gtest requires them to
                             // be unique. A further value would also come out as "Quit" here, so
                             // adding one means extending this choice.
                             return info.param == ShutdownType::None ? std::string("None") : std::string("Quit");
                         });

}  // namespace

namespace {

// Uses a player of its own rather than the fixture, since it needs no package and has to start the
// module twice.
TEST(ResourceComponentUpdateSide, UpdatableModesAttachTheUpdateSideAndPackageModeRefusesIt) {
    Testing::TestPlayer player;
    {
        auto holder = Engine::SceneObject::Create("ResourceManager");
        // The object is active from the start, as this half wants the default mode and sets
        // nothing beforehand.
        holder->AddComponent<BaseComponent>();
        auto resource = holder->AddComponent<ResourceComponent>();
        player.Step();
        EXPECT_FALSE(resource->UpdatableResources());
        try {
            // The refusal is an exception whose message names the method that was called, so the
            // caller can see which call needs an updatable mode.
            resource->CheckVersionList("100", std::string("1.0.0"));
            ADD_FAILURE() << "package mode has no update side";
        } catch (const Framework::ResFrameworkException& e) {
            EXPECT_STREQ(e.Message(), "You can not use CheckVersionList without updatable resource mode.");
        }
        EXPECT_THROW(resource->UpdateResources({}), Framework::ResFrameworkException);
        Engine::Object::Destroy(holder);
        // The step completes the destruction, so that the first module is gone before the player
        // restarts.
        player.Step();
    }
    player.Restart();
    auto holder = Engine::SceneObject::Create("ResourceManager");
    // Inactive while the mode is set, because the component decides at start-up whether to attach
    // the update side.
    holder->SetActive(false);
    holder->AddComponent<BaseComponent>();
    auto resource = holder->AddComponent<ResourceComponent>();
    resource->SetResourceMode(Framework::Resource::ResourceMode::Updatable);
    holder->SetActive(true);
    player.Step();
    ASSERT_TRUE(resource->UpdatableResources());
    EXPECT_EQ(resource->GetResourceMode(), Framework::Resource::ResourceMode::Updatable);
    EXPECT_EQ(resource->UpdateRetryCount(), 3) << "the update settings reach the manager in updatable modes";
    EXPECT_EQ(resource->GenerateReadWriteVersionListLength(), ResourceComponent::OneMegaBytes);
    // The same call with the same arguments was refused in package mode, so the mode alone makes
    // the difference.
    EXPECT_NO_THROW(resource->CheckVersionList("100", std::string("1.0.0")));
    EXPECT_EQ(resource->GetUpdateInBackgroundResourceCount(), 0);
}

}  // namespace
