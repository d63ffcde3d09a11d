/*
 * Turns scene load and unload requests into queued operations and carries them out one step per
 * frame. A request finds its source, or for an unload checks that a scene would remain, then
 * appends a PendingOp and makes sure Pump is hooked to the player's operation phase. Pump works on
 * the head of the queue until it is finished. The scenes themselves live in SceneRegistry; the
 * build list, providers, queue and events share one State behind S(). Builders, providers and
 * event handlers may raise or call back in, so their exceptions are logged and a finished
 * operation leaves the queue before its callbacks run.
 */
#include "engine/scenes/SceneManager.h"

#include <algorithm>
#include <deque>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Player.h"

namespace Engine {
namespace {

// op is set for both kinds and carries progress and completion; load, source and mode matter to
// loads alone. An unload has its scene from the start, while a load has none until Pump builds it.
// built tells a load that is still to be built from one waiting for activation.
struct PendingOp {
    enum class Kind { Load, Unload } kind = Kind::Load;
    std::shared_ptr<AsyncOperation> op;
    std::shared_ptr<SceneLoadOperation> load;  // the same operation, for a load
    SceneSource source;
    LoadSceneMode mode = LoadSceneMode::Single;
    Scene scene;
    bool built = false;
};

// Removal goes by id because a position shifts when an earlier entry is erased.
struct ProviderEntry {
    int id;
    SceneProvider provider;
};

struct State {
    std::vector<std::string> buildList;
    std::vector<ProviderEntry> providers;
    int nextProviderId = 1;
    std::deque<PendingOp> queue;
    Event<Scene, LoadSceneMode> loaded;
    Event<const std::string&> unloaded;
};

// Made on first use and never deleted, so it can still be reached while other static objects are
// destroyed at exit.
State& S() {
    static State* s = new State();
    return *s;
}

std::string DefaultPath(const std::string& name) { return std::string("Scenes/") + name + SceneManager::kSceneFileExtension; }

// The first answer that has a builder wins; one without a builder counts as no answer and the
// search goes on. A provider that raises is logged and passed over, so it does not hide the scenes
// of the others. The count is read once, so a provider added during the search is not asked in it.
std::optional<SceneSource> FindSource(const std::string& nameOrPath) {
    const auto& providers = S().providers;
    for (size_t i = providers.size(); i-- > 0;) {
        std::optional<SceneSource> found;
        // A copy: a provider may register another provider while it answers.
        const SceneProvider provider = providers[i].provider;
        try {
            found = provider(nameOrPath);
        } catch (...) {
            Log::Exception(std::current_exception());
            continue;
        }
        if (found && found->build) {
            // A source named "Main" with no path gets "Scenes/Main.scene"; a path given by the
            // provider is kept.
            if (found->path.empty()) found->path = DefaultPath(found->name);
            return found;
        }
    }
    return std::nullopt;
}

void Pump();

// Called at each queueing. The check keeps Pump from being added twice, which would run two steps
// in a frame.
void EnsurePump() {
    const Delegate<void()> pump(&Pump);
    if (!Player::HasPhaseHandler(FramePhase::Operations, pump)) Player::AddPhaseHandler(FramePhase::Operations, pump);
}

// Keeps a handler's exception out of Pump, which still has to complete the operation after the
// event. Callers name the types because a string argument alone would deduce std::string, which
// clashes with an event of const std::string&.
template <class... A>
void Raise(Event<A...>& e, const A&... args) {
    try {
        e.Invoke(args...);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

// The name is copied first because the scene is gone by the time the event is raised. The validity
// check covers a scene that a handler removed while Pump was working through its list of others.
void UnloadNow(Scene scene) {
    if (!scene.IsValid()) return;
    const std::string name = scene.Name();
    SceneRegistry::Remove(scene);
    Raise<const std::string&>(S().unloaded, name);
}

// One operation step per frame, the head of the queue first.
void Pump() {
    State& s = S();
    if (s.queue.empty()) return;
    // A builder may queue more operations while head is in use, since push_back on a deque keeps
    // references to its elements valid. pop_front ends this one, so each path below first moves
    // the operation out and goes on with the moved one.
    PendingOp& head = s.queue.front();
    if (head.kind == PendingOp::Kind::Load) {
        // A load held back from activation comes through here every frame, but its builder must
        // run once.
        if (!head.built) {
            head.built = true;
            // The build index is looked up now, not at the request, and is -1 for an unlisted
            // name.
            head.scene = SceneRegistry::Create(head.source.name, head.source.path, SceneManager::BuildIndexOf(head.source.name));
            std::string error;
            try {
                head.source.build(head.scene);
            } catch (const std::exception& e) {
                error = Log::DescribeException(e);
                Log::Exception(e);
            } catch (...) {
                error = "UnknownException: An exception of an unknown kind was raised.";
                Log::Exception(std::current_exception());
            }
            if (!error.empty()) {
                // Never activated: its objects never wake, and no other scene is unloaded for it.
                PendingOp failed = std::move(s.queue.front());
                s.queue.pop_front();
                // Removed before Fail, so whoever is told of the completion finds the half-built
                // scene already gone.
                SceneRegistry::Remove(failed.scene);
                failed.load->Fail("Scene '" + failed.source.name + "' couldn't be loaded: " + error);
                return;
            }
            head.op->SetProgress(0.9f);
        }
        // A waiting load stays at the head and holds back everything queued behind it. When
        // activation is allowed from the start, building and activation happen in the same step.
        if (!head.op->AllowSceneActivation()) return;
        PendingOp done = std::move(s.queue.front());
        s.queue.pop_front();
        if (done.mode == LoadSceneMode::Single) {
            // Collected first because unloading shrinks the list being walked. The old scenes go
            // before MarkLoaded wakes the new one, so their OnDestroy calls come before its Awake
            // calls.
            std::vector<Scene> others;
            for (int i = 0; i < SceneRegistry::LoadedCount(); ++i)
                if (SceneRegistry::LoadedAt(i) != done.scene) others.push_back(SceneRegistry::LoadedAt(i));
            for (Scene other : others) UnloadNow(other);
        }
        if (!done.scene.IsValid()) {  // removed meanwhile by a builder or a callback
            done.op->Complete();
            return;
        }
        SceneRegistry::MarkLoaded(done.scene);
        // An additive load leaves the active scene alone unless that one is no longer loaded. This
        // comes before the event, so handlers already see the new active scene.
        if (done.mode == LoadSceneMode::Single || !SceneRegistry::Active().IsLoaded()) SceneRegistry::SetActive(done.scene);
        Raise<Scene, LoadSceneMode>(s.loaded, done.scene, done.mode);
        done.op->Complete();
    } else {
        PendingOp done = std::move(s.queue.front());
        s.queue.pop_front();
        // Checked again because earlier operations may have changed what is loaded since the
        // request was accepted. If the same scene was queued twice, the second unload finds it
        // gone and simply completes.
        if (done.scene.IsLoaded()) {
            if (SceneRegistry::LoadedCount() > 1)
                UnloadNow(done.scene);
            else
                Log::Error("Unloading the last loaded scene ('" + done.scene.Name() + "') is not supported.");
        }
        done.op->Complete();
    }
}

}  // namespace

// The error and the refused activation are set before Complete, so completion callbacks can
// already tell a failure from a success.
void SceneLoadOperation::Fail(std::string error) {
    m_Error = std::move(error);
    SetAllowSceneActivation(false);
    Complete();
}

// ---- build list ----

void SceneManager::SetBuildList(std::vector<std::string> sceneNames) { S().buildList = std::move(sceneNames); }

// With Entry and Main listed, adding Main returns 1 and changes nothing, while adding a new name
// returns 2.
int SceneManager::AddToBuildList(const std::string& sceneName) {
    auto& list = S().buildList;
    const int existing = BuildIndexOf(sceneName);
    if (existing >= 0) return existing;
    list.push_back(sceneName);
    return static_cast<int>(list.size()) - 1;
}

int SceneManager::BuildListCount() noexcept { return static_cast<int>(S().buildList.size()); }

std::string SceneManager::BuildListNameAt(int index) {
    const auto& list = S().buildList;
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(index)];
}

// SetBuildList takes names as given, so with a repeated name the lowest index is the answer.
int SceneManager::BuildIndexOf(const std::string& sceneName) {
    const auto& list = S().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == sceneName) return static_cast<int>(i);
    return -1;
}

// ---- sources ----

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    // The provider's id is dropped here, so RemoveSceneProvider has no id to take this one away
    // by. Registering the name again adds a provider that is asked first and hides this one. The
    // empty path is filled in by FindSource.
    AddSceneProvider([name, builder = std::move(builder)](const std::string& q) -> std::optional<SceneSource> {
        if (q == name || q == DefaultPath(name)) return SceneSource{name, "", builder};
        return std::nullopt;
    });
}

int SceneManager::AddSceneProvider(SceneProvider provider) {
    State& s = S();
    const int id = s.nextProviderId++;
    s.providers.push_back({id, std::move(provider)});
    return id;
}

void SceneManager::RemoveSceneProvider(int id) {
    auto& p = S().providers;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const ProviderEntry& e) { return e.id == id; }), p.end());
}

bool SceneManager::CanLoad(const std::string& nameOrPath) { return FindSource(nameOrPath).has_value(); }

// ---- loading ----

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode) {
    // Settled at the request: the queued operation keeps its own source, so removing the provider
    // afterwards does not affect it.
    std::optional<SceneSource> source = FindSource(nameOrPath);
    if (!source) {
        Log::Error("Scene '" + nameOrPath +
                   "' couldn't be loaded: no registered scene and no loaded bundle has a scene of that name.");
        return nullptr;
    }
    PendingOp p;
    p.kind = PendingOp::Kind::Load;
    p.load = std::make_shared<SceneLoadOperation>();
    p.op = p.load;
    p.source = std::move(*source);
    p.mode = mode;
    // Taken before p is moved into the queue, which leaves its pointers empty.
    auto op = p.load;
    S().queue.push_back(std::move(p));
    EnsurePump();
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string name = BuildListNameAt(buildIndex);
    // Stops here, so a bad index logs one error and never reaches the lookup by name.
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: the build list has no such index.");
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) { (void)LoadSceneAsync(nameOrPath, mode); }
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { (void)LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& nameOrPath) {
    return UnloadSceneAsync(GetSceneByName(nameOrPath));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    // The scene of objects kept across loads is turned down without an error, just like one that
    // is not loaded.
    if (!scene.IsLoaded() || scene == SceneRegistry::DontDestroyOnLoadScene()) return nullptr;
    // The scenes left once every queued unload and this one have run.
    std::vector<Scene> leaving{scene};
    // A scene queued twice counts once. With Entry and Main loaded and Entry queued, asking for
    // Entry again gives 1 of 2 and passes, while asking for Main gives 2 of 2 and is refused.
    // Loads still in the queue do not count as scenes that would be left.
    for (const PendingOp& p : S().queue)
        if (p.kind == PendingOp::Kind::Unload && p.scene.IsLoaded() &&
            std::find(leaving.begin(), leaving.end(), p.scene) == leaving.end())
            leaving.push_back(p.scene);
    if (SceneRegistry::LoadedCount() <= static_cast<int>(leaving.size())) {
        if (leaving.size() == 1)
            Log::Error("Unloading the last loaded scene ('" + scene.Name() + "') is not supported.");
        else
            Log::Error("Unloading scene '" + scene.Name() +
                       "' is not supported: with the unloads already queued no loaded scene would be left.");
        return nullptr;
    }
    PendingOp p;
    p.kind = PendingOp::Kind::Unload;
    p.op = std::make_shared<AsyncOperation>();
    p.scene = scene;
    auto op = p.op;
    S().queue.push_back(std::move(p));
    EnsurePump();
    return op;
}

// Bypasses the queue, so SceneLoaded is not raised, and the scene is not made active here. It has
// no path and a build index of -1.
Scene SceneManager::CreateScene(const std::string& name) {
    Scene s = SceneRegistry::Create(name, "", -1);
    SceneRegistry::MarkLoaded(s);
    return s;
}

// ---- queries ----

int SceneManager::SceneCount() noexcept { return SceneRegistry::LoadedCount(); }

Scene SceneManager::GetSceneAt(int index) { return SceneRegistry::LoadedAt(index); }

// Goes through loaded scenes, so one that is built but still waiting for activation is not found.
Scene SceneManager::GetSceneByName(const std::string& nameOrPath) {
    for (int i = 0; i < SceneRegistry::LoadedCount(); ++i) {
        Scene s = SceneRegistry::LoadedAt(i);
        if (s.Name() == nameOrPath || s.Path() == nameOrPath) return s;
    }
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (int i = 0; i < SceneRegistry::LoadedCount(); ++i) {
        Scene s = SceneRegistry::LoadedAt(i);
        // Without the check for a negative index, -1 would match the scenes that have no place in
        // the build list.
        if (buildIndex >= 0 && s.BuildIndex() == buildIndex) return s;
    }
    return {};
}

Scene SceneManager::GetActiveScene() noexcept { return SceneRegistry::Active(); }
bool SceneManager::SetActiveScene(Scene scene) { return SceneRegistry::SetActive(scene); }
void SceneManager::MoveSceneObjectToScene(const Ref<SceneObject>& root, Scene scene) { SceneRegistry::MoveToScene(root, scene); }

Event<Scene, LoadSceneMode>& SceneManager::SceneLoaded() noexcept { return S().loaded; }
Event<const std::string&>& SceneManager::SceneUnloaded() noexcept { return S().unloaded; }

int SceneManager::PendingOperationCount() noexcept { return static_cast<int>(S().queue.size()); }

// The dropped operations are not completed, so a caller that still holds one sees it stay
// unfinished.
void SceneManager::ResetLoads() { S().queue.clear(); }

// nextProviderId keeps counting, so an id handed out before the reset cannot remove a provider
// added after it.
void SceneManager::ResetAll() {
    State& s = S();
    s.queue.clear();
    s.buildList.clear();
    s.providers.clear();
    s.loaded.Clear();
    s.unloaded.Clear();
}

}  // namespace Engine
