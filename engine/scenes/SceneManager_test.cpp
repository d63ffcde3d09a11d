// Build list, loads and unloads, the active scene, and the boot loader's scene switch.
#include "engine/scenes/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

// Tests compare the whole list, so an extra, missing or reordered entry fails them. Those that
// load scenes as preparation clear it afterwards.
std::vector<std::string> g_Events;

// Makes activation visible: nothing may be logged while the scene is being built, and a component
// that never woke must not log OnDestroy either.
class Tracker : public Component {
protected:
    void Awake() override { g_Events.push_back("Awake " + Name()); }
    void OnDestroy() override { g_Events.push_back("OnDestroy " + Name()); }
};

// A scene with one root object named after the scene and a tracker on it.
SceneBuilder OneObject(const std::string& objectName) {
    // The name is captured by copy because the builder runs in a later step, after OneObject has
    // returned.
    return [objectName](Scene scene) {
        auto o = SceneObject::Create(objectName, scene);
        o->AddComponent<Tracker>();
        g_Events.push_back("built " + scene.Name());
    };
}

// The scene manager's state is static and outlives a test, so it is reset on both sides. Objects
// are named differently from their scenes, "LoadDll" in "Entry" for example, so an event shows
// which of the two it speaks of.
class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Events.clear();
        SceneManager::ResetAll();
        // Gives the names indexes 0, 1 and 2 but no content; that comes from the registrations
        // below.
        SceneManager::SetBuildList({"Entry", "ResourceUpdate", "Main"});
        SceneManager::RegisterScene("Entry", OneObject("LoadDll"));
        SceneManager::RegisterScene("ResourceUpdate", OneObject("ResourceUpdateStart"));
        SceneManager::RegisterScene("Main", OneObject("Game"));
    }
    // Also drops event handlers, some of which hold references to a test's local variables, while
    // the player still exists.
    void TearDown() override { SceneManager::ResetAll(); }
    Testing::TestPlayer player;
};

}  // namespace

TEST_F(ScenesTest, ASingleLoadBuildsWakesAndReplacesTheOtherScenes) {
    SceneObject::Create("stray");  // lands in the default scene
    auto op = SceneManager::LoadSceneAsync(0);
    ASSERT_TRUE(op);
    // The request has only been queued; the builder has not run yet.
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::PendingOperationCount(), 1);
    // Activation is allowed, so this one step builds Entry, unloads the default scene and wakes
    // LoadDll.
    player.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    Scene entry = SceneManager::GetActiveScene();
    EXPECT_EQ(entry.Name(), "Entry");
    EXPECT_EQ(entry.BuildIndex(), 0);
    EXPECT_EQ(entry.Path(), "Scenes/Entry.scene");
    EXPECT_EQ(g_Events, (std::vector<std::string>{"built Entry", "Awake LoadDll"}))
        << "objects sleep while the scene is built and wake when it is activated";
    EXPECT_TRUE(SceneObject::Find("stray").IsEmpty()) << "a single load unloads the scenes before it";
}

TEST_F(ScenesTest, TheBootSwitchLoadsAdditivelyActivatesAndUnloadsTheFirstScene) {
    SceneManager::LoadScene(0);
    player.Step();
    g_Events.clear();
    const std::string first = SceneManager::GetSceneAt(0).Name();
    auto load = SceneManager::LoadSceneAsync("ResourceUpdate", LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> unload;
    // Runs within the step that finishes the load, when the new scene is already loaded and can be
    // found by name. Two scenes are loaded at that moment, so unloading the first is accepted.
    // That unload is queued and waits for the next step, which is why two scenes are still counted
    // right after this one.
    load->AddCompleted([&](AsyncOperation&) {
        EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("ResourceUpdate")));
        unload = SceneManager::UnloadSceneAsync(first);
    });
    player.Step();
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    ASSERT_TRUE(unload);
    player.Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "ResourceUpdate");
    EXPECT_EQ(g_Events, (std::vector<std::string>{"built ResourceUpdate", "Awake ResourceUpdateStart", "OnDestroy LoadDll"}))
        << "unloading destroys the scene's objects";
}

TEST_F(ScenesTest, ActivationWaitsWhileNotAllowed) {
    auto op = SceneManager::LoadSceneAsync("Main", LoadSceneMode::Additive);
    op->SetAllowSceneActivation(false);
    // The first step builds the scene, and the other two find activation refused and go no
    // further. The single "built Main" below shows that waiting does not run the builder again.
    player.Steps(3);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("Main").IsValid()) << "not loaded yet";
    EXPECT_EQ(g_Events, (std::vector<std::string>{"built Main"}));
    op->SetAllowSceneActivation(true);
    player.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(SceneManager::GetSceneByName("Main").IsLoaded());
}

TEST_F(ScenesTest, UnloadingASceneThatIsNotLoadedDoesNothing) {
    SceneManager::LoadScene("Entry");
    player.Step();
    // Main is registered but not loaded, and Nowhere is unknown; both give null without an error.
    // Entry is loaded but alone, and that refusal is logged.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Main"), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(player.Log().Count(LogType::Error), 0);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Entry"), nullptr) << "the last loaded scene stays";
    EXPECT_EQ(player.Log().Count(LogType::Error), 1);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(ScenesTest, UnloadsQueuedInOneFrameNeverLeaveZeroScenes) {
    SceneManager::LoadScene("Entry");
    SceneManager::LoadScene("Main", LoadSceneMode::Additive);
    // Two steps, because each one finishes a single load.
    player.Step();
    player.Step();
    ASSERT_EQ(SceneManager::SceneCount(), 2);
    auto first = SceneManager::UnloadSceneAsync("Entry");
    EXPECT_NE(first, nullptr);
    // Entry counts once, so 1 of 2 scenes would go. For Main the count is Main plus the queued
    // Entry, 2 of 2, and the request is refused.
    EXPECT_NE(SceneManager::UnloadSceneAsync("Entry"), nullptr) << "the same scene twice still leaves one";
    EXPECT_EQ(player.Log().Count(LogType::Error), 0);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Main"), nullptr) << "it would be the last one left";
    EXPECT_EQ(player.Log().Count(LogType::Error), 1);
    // The first step unloads Entry; the second finds it no longer loaded and completes without
    // doing anything.
    player.Steps(2);
    EXPECT_TRUE(first->IsDone());
    ASSERT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Main");
    auto later = SceneObject::Create("later");
    EXPECT_EQ(later->GetScene().Name(), "Main") << "no 'Untitled' scene is made";
}

TEST_F(ScenesTest, ASceneWhoseBuilderThrowsFailsItsLoadAndLeavesNothingBehind) {
    SceneManager::RegisterScene("Broken", [](Scene scene) {
        // Made before the exception, so there is an object left to clean up.
        SceneObject::Create("HalfBuilt", scene)->AddComponent<Tracker>();
        throw FormatException("the scene document is damaged");
    });
    std::vector<std::string> loadedEvents;
    SceneManager::SceneLoaded().Add([&](Scene s, LoadSceneMode) { loadedEvents.push_back(s.Name()); });
    SceneManager::LoadScene("Entry");
    player.Step();
    // Entry's own load is wiped from both lists, so whatever they hold at the end comes from the
    // failed loads.
    loadedEvents.clear();
    g_Events.clear();
    // Single is the harder mode: Entry has to survive a load that would have replaced it.
    for (LoadSceneMode mode : {LoadSceneMode::Additive, LoadSceneMode::Single}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto op = SceneManager::LoadSceneAsync("Broken", mode);
        ASSERT_TRUE(op);
        player.Step();
        ASSERT_TRUE(op->IsDone());
        EXPECT_FALSE(op->AllowSceneActivation()) << "a failed load is not activated";
        EXPECT_NE(op->Error().find("the scene document is damaged"), std::string::npos) << op->Error();
        EXPECT_FALSE(SceneObject::Find("HalfBuilt"));
        // GetSceneByName would prove little here, as it searches loaded scenes and a half-built
        // one is not among them.
        EXPECT_FALSE(SceneRegistry::FindByName("Broken").IsValid()) << "the half-built scene is unloaded";
        EXPECT_EQ(SceneManager::SceneCount(), 1);
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Entry") << "a failed single load replaces nothing";
        EXPECT_TRUE(SceneObject::Find("LoadDll"));
    }
    EXPECT_EQ(loadedEvents, std::vector<std::string>{});
    EXPECT_EQ(g_Events, std::vector<std::string>{}) << "the half-built objects never woke";
    // One exception for each of the two modes.
    EXPECT_EQ(player.Log().Count(LogType::Exception), 2);

    // A failed load leaves the queue, so the next one runs normally and carries no error over.
    auto good = SceneManager::LoadSceneAsync("Main", LoadSceneMode::Additive);
    player.Step();
    EXPECT_TRUE(good->AllowSceneActivation());
    EXPECT_EQ(good->Error(), "");
}

TEST_F(ScenesTest, UnknownScenesAndIndexesAreLoggedAndAnswerNoOperation) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // The build list ends at index 2. A bad index is logged once and not looked up by name as
    // well, so the two calls make 2 errors.
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    EXPECT_EQ(player.Log().Count(LogType::Error), 2);
}

TEST_F(ScenesTest, ALaterSourceOfTheSameNameWinsAndCanBeRemoved) {
    // Added after the registration in SetUp, so it is asked first for "Main". Its own path is
    // kept, since the default path replaces only an empty one.
    const int id = SceneManager::AddSceneProvider([](const std::string& q) -> std::optional<SceneSource> {
        if (q != "Main") return std::nullopt;
        return SceneSource{"Main", "Bundles/scenes/Main.scene", OneObject("FromBundle")};
    });
    SceneManager::LoadScene("Main");
    player.Step();
    EXPECT_TRUE(SceneObject::Find("FromBundle"));
    EXPECT_EQ(SceneManager::GetActiveScene().Path(), "Bundles/scenes/Main.scene");
    EXPECT_TRUE(SceneManager::GetSceneByName("Bundles/scenes/Main.scene").IsValid()) << "found by path too";
    SceneManager::RemoveSceneProvider(id);
    // With the provider gone, the registration from SetUp answers again and its builder makes
    // Game.
    SceneManager::LoadScene("Main");
    player.Step();
    EXPECT_TRUE(SceneObject::Find("Game"));
}

TEST_F(ScenesTest, RestartReloadsIndexZeroButSurvivorsStay) {
    SceneManager::LoadScene(0);
    player.Step();
    auto keeper = SceneObject::Create("keeper");
    Object::DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("Main", LoadSceneMode::Additive);
    player.Step();
    // Entry and Main; the scene that now holds keeper is not counted.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    g_Events.clear();
    SceneManager::LoadScene(0, LoadSceneMode::Single);
    player.Step();
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).Name(), "Entry");
    EXPECT_TRUE(keeper) << "objects kept across loads survive a single load";
    // The new Entry is built next to the old one, so two LoadDll objects exist for a moment. Both
    // old scenes are then destroyed, and the new LoadDll wakes last.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"built Entry", "OnDestroy LoadDll", "OnDestroy Game", "Awake LoadDll"}));
}

TEST_F(ScenesTest, OperationsRunOneAfterTheOtherAndAwaitingRoutinesResume) {
    SceneManager::LoadScene(0);
    player.Step();
    auto host = SceneObject::Create("host");
    Object::DontDestroyOnLoad(host);
    class Host : public Component {};
    auto h = host->AddComponent<Host>();
    std::vector<std::string> seen;
    h->StartCoroutine([&]() -> Routine {
        // Both loads are queued at once, but a step works on the head of the queue alone. When a
        // is done, b has not been built yet, so the routine records it as waiting.
        auto a = SceneManager::LoadSceneAsync("ResourceUpdate", LoadSceneMode::Additive);
        auto b = SceneManager::LoadSceneAsync("Main", LoadSceneMode::Additive);
        co_await a;
        seen.push_back("a done, b " + std::string(b->IsDone() ? "done" : "waiting"));
        co_await b;
        seen.push_back("b done");
    });
    player.Steps(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a done, b waiting", "b done"}));
    EXPECT_EQ(SceneManager::SceneCount(), 3);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Entry") << "additive loads do not change the active scene";
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(2).Name(), "Main");
}

TEST_F(ScenesTest, LoadedAndUnloadedEventsAndEmptyScenes) {
    std::vector<std::string> events;
    SceneManager::SceneLoaded().Add([&](Scene s, LoadSceneMode) { events.push_back("loaded " + s.Name()); });
    SceneManager::SceneUnloaded().Add([&](const std::string& n) { events.push_back("unloaded " + n); });
    // Loaded without a step and without a "loaded Scratch" entry in the list below.
    Scene made = SceneManager::CreateScene("Scratch");
    EXPECT_TRUE(made.IsLoaded());
    SceneManager::LoadScene("Main");
    player.Step();
    // A single load unloads the other scenes before its own scene is marked loaded, so their
    // events come first.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Scratch", "loaded Main"}));
}
