/*
 * Keeps scene data in one process-wide table and resolves the integer inside a Scene against it,
 * so a Scene whose entry is gone reads as invalid instead of dangling. Each entry owns its root
 * objects through shared pointers; roots with handle 0 are owned by a separate map. A scene goes
 * through Create, MarkLoaded and Remove, and its place in the load order decides which scene takes
 * over as the active one. Waking and destroying objects runs user callbacks that can change this
 * same table, so loops over roots work on copies and entries are looked up again afterwards.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

// Held by unique_ptr in the registry, so a pointer to an entry survives growth of the scenes
// vector but not removal of the scene.
struct SceneData {
    int32_t handle = 0;
    std::string name;
    std::string path;
    int32_t buildIndex = -1;
    bool loaded = false;
    std::vector<std::shared_ptr<SceneObject>> roots;
};

struct Registry {
    std::vector<std::unique_ptr<SceneData>> scenes;  // creation order
    // Handles in the order scenes were marked loaded, which can differ from creation order. The
    // survive scene is not entered here.
    std::vector<int32_t> loadOrder;
    std::unique_ptr<SceneData> survive;
    // Counts up and is not set back by Reset, so a Scene value kept from before a Reset cannot
    // match a scene made after it.
    int32_t nextHandle = 1;
    // 0 means that no scene is active.
    int32_t active = 0;
    // Keyed by address for removal through a raw pointer; the value is what keeps the object
    // alive.
    std::unordered_map<const SceneObject*, std::shared_ptr<SceneObject>> detached;
};

// Never destroyed: scene objects may still be released while statics are torn down.
Registry& R() {
    static Registry* r = new Registry();
    return *r;
}

SceneData* Find(int32_t handle) noexcept {
    if (handle == 0) return nullptr;
    Registry& r = R();
    if (r.survive && r.survive->handle == handle) return r.survive.get();
    for (const auto& s : r.scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

constexpr const char* kSurviveName = "DontDestroyOnLoad";

}  // namespace

// ---- Scene ----

bool Scene::IsValid() const noexcept { return Find(m_Handle) != nullptr; }
std::string Scene::Name() const {
    const SceneData* s = Find(m_Handle);
    return s ? s->name : std::string();
}
std::string Scene::Path() const {
    const SceneData* s = Find(m_Handle);
    return s ? s->path : std::string();
}
int32_t Scene::BuildIndex() const noexcept {
    const SceneData* s = Find(m_Handle);
    return s ? s->buildIndex : -1;
}
bool Scene::IsLoaded() const noexcept {
    const SceneData* s = Find(m_Handle);
    return s && s->loaded;
}
int Scene::RootCount() const noexcept {
    const SceneData* s = Find(m_Handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}
std::vector<Ref<SceneObject>> Scene::GetRootSceneObjects() const {
    std::vector<Ref<SceneObject>> out;
    if (const SceneData* s = Find(m_Handle))
        for (const auto& r : s->roots) out.emplace_back(r);
    return out;
}

// ---- SceneRegistry ----

Scene SceneRegistry::Create(std::string name, std::string path, int32_t buildIndex) {
    Registry& r = R();
    auto s = std::make_unique<SceneData>();
    s->handle = r.nextHandle++;
    s->name = std::move(name);
    s->path = std::move(path);
    s->buildIndex = buildIndex;
    // Copied out first, because s is empty once it has been moved into the table.
    const int32_t handle = s->handle;
    r.scenes.push_back(std::move(s));
    return Scene::FromHandle(handle);
}

void SceneRegistry::MarkLoaded(Scene scene) {
    SceneData* s = Find(scene.Handle());
    if (s == nullptr || s->loaded) return;
    // Set before the objects are woken, so a callback that asks whether its scene is loaded gets
    // true.
    s->loaded = true;
    R().loadOrder.push_back(s->handle);
    // Awake and OnEnable may add, move or destroy roots, which would invalidate iteration over the
    // live list. The check in the loop skips roots that an earlier callback took out of this
    // scene.
    std::vector<std::shared_ptr<SceneObject>> roots = s->roots;
    for (const auto& root : roots)
        if (root->GetScene() == scene) Lifecycle::Refresh(root.get());
}

void SceneRegistry::Remove(Scene scene) {
    Registry& r = R();
    SceneData* s = Find(scene.Handle());
    if (s == nullptr || s == r.survive.get()) return;
    // Objects first: their callbacks may still look at the scene.
    std::vector<std::shared_ptr<SceneObject>> roots = s->roots;
    for (const auto& root : roots) Lifecycle::DestroyImmediate(root.get());
    // A callback may have removed this very scene, which would leave s dangling, so the handle is
    // looked up again.
    s = Find(scene.Handle());
    if (s == nullptr) return;
    r.loadOrder.erase(std::remove(r.loadOrder.begin(), r.loadOrder.end(), s->handle), r.loadOrder.end());
    const int32_t handle = s->handle;
    std::unique_ptr<SceneData> dead;
    for (auto it = r.scenes.begin(); it != r.scenes.end(); ++it)
        if ((*it)->handle == handle) {
            // Out of the table before the second round of destruction: the handle no longer
            // resolves, so callbacks cannot create more objects in the scene, and destroying a
            // root cannot erase from the list being walked.
            dead = std::move(*it);
            r.scenes.erase(it);
            break;
        }
    // Objects created in the scene by the callbacks above are destroyed with it.
    if (dead) {
        for (const auto& root : dead->roots) {
            Lifecycle::DestroyImmediate(root.get());
            root->SetSceneDeep(0);
        }
    }
    // With a load order of 1, 2, 3 and scene 1 active, removing 1 makes 2 active. With nothing
    // left, active becomes 0.
    if (r.active == handle) r.active = r.loadOrder.empty() ? 0 : r.loadOrder.front();
}

Scene SceneRegistry::Active() noexcept { return Scene::FromHandle(R().active); }

bool SceneRegistry::SetActive(Scene scene) {
    SceneData* s = Find(scene.Handle());
    if (s == nullptr || !s->loaded || s == R().survive.get()) return false;
    R().active = s->handle;
    return true;
}

Scene SceneRegistry::ActiveOrDefault() {
    Registry& r = R();
    if (Find(r.active) != nullptr) return Scene::FromHandle(r.active);
    // Marking a scene loaded does not make it active, so there can be loaded scenes while active
    // is 0; the earliest loaded one is then chosen and remembered.
    if (!r.loadOrder.empty()) {
        r.active = r.loadOrder.front();
        return Scene::FromHandle(r.active);
    }
    Scene s = Create("Untitled");
    MarkLoaded(s);
    r.active = s.Handle();
    return s;
}

int SceneRegistry::LoadedCount() noexcept { return static_cast<int>(R().loadOrder.size()); }

Scene SceneRegistry::LoadedAt(int index) {
    const auto& order = R().loadOrder;
    if (index < 0 || index >= static_cast<int>(order.size())) throw ArgumentOutOfRangeException("index");
    return Scene::FromHandle(order[static_cast<size_t>(index)]);
}

std::vector<Scene> SceneRegistry::All() {
    std::vector<Scene> out;
    for (const auto& s : R().scenes) out.push_back(Scene::FromHandle(s->handle));
    return out;
}

Scene SceneRegistry::FindByName(const std::string& name) {
    for (const auto& s : R().scenes)
        if (s->name == name) return Scene::FromHandle(s->handle);
    return {};
}

Scene SceneRegistry::FindByBuildIndex(int32_t buildIndex) {
    // Scenes outside the build list carry -1, so without this test a lookup of -1 would return the
    // first of them.
    if (buildIndex < 0) return {};
    for (const auto& s : R().scenes)
        if (s->buildIndex == buildIndex) return Scene::FromHandle(s->handle);
    return {};
}

// Made on first use. It draws its handle from the common counter, so it cannot collide with
// another scene, but it is kept out of both scene lists, so All and LoadedCount leave it out.
Scene SceneRegistry::DontDestroyOnLoadScene() {
    Registry& r = R();
    if (!r.survive) {
        r.survive = std::make_unique<SceneData>();
        r.survive->handle = r.nextHandle++;
        r.survive->name = kSurviveName;
        r.survive->loaded = true;
    }
    return Scene::FromHandle(r.survive->handle);
}

void SceneRegistry::MoveToScene(const Ref<SceneObject>& root, Scene scene) {
    if (!root) return;
    SceneData* to = Find(scene.Handle());
    if (to == nullptr) throw ArgumentException("The scene is not valid. (Parameter 'scene')");
    if (root->ParentPtr() != nullptr) {
        Log::Error("Only a root scene object can move to another scene ('" + root->Name() + "').", root);
        return;
    }
    if (root->m_SceneHandle == to->handle) return;
    // Erasing from the old owner may drop the last shared pointer to the object, so one is held
    // until the new list has it.
    std::shared_ptr<SceneObject> keep = root.Shared();
    if (root->m_SceneHandle == 0) RemoveDetached(root.Get());
    if (SceneData* from = Find(root->m_SceneHandle))
        from->roots.erase(std::remove(from->roots.begin(), from->roots.end(), keep), from->roots.end());
    to->roots.push_back(keep);
    root->SetSceneDeep(to->handle);
    // Comes last, so that the refresh finds the object in its new list with the new handle on its
    // whole subtree.
    Lifecycle::Refresh(root.Get());
}

bool SceneRegistry::IsLoadedHandle(int32_t handle) noexcept {
    const SceneData* s = Find(handle);
    return s && s->loaded;
}

// Returns the live list, not a copy: the pointer is valid until the scene is removed, and it is
// null for handle 0 or an unknown handle.
std::vector<std::shared_ptr<SceneObject>>* SceneRegistry::RootsOf(int32_t handle) noexcept {
    SceneData* s = Find(handle);
    return s ? &s->roots : nullptr;
}

void SceneRegistry::Reset() {
    Registry& r = R();
    while (!r.scenes.empty()) Remove(Scene::FromHandle(r.scenes.back()->handle));
    if (r.survive) {
        std::vector<std::shared_ptr<SceneObject>> roots = r.survive->roots;
        for (const auto& root : roots) Lifecycle::DestroyImmediate(root.get());
        r.survive.reset();
    }
    r.loadOrder.clear();
    r.active = 0;
    // Destroying may run callbacks that leave new detached roots, so this repeats until none
    // remain. The map is emptied before the objects are destroyed because destroying one erases
    // its key.
    while (!r.detached.empty()) {
        std::vector<std::shared_ptr<SceneObject>> loose;
        for (const auto& [k, v] : r.detached) loose.push_back(v);
        r.detached.clear();
        for (const auto& o : loose) Lifecycle::DestroyImmediate(o.get());
    }
}

int SceneRegistry::DetachedCount() noexcept { return static_cast<int>(R().detached.size()); }

void SceneRegistry::AddDetached(const std::shared_ptr<SceneObject>& root) {
    if (root && !root->IsDestroyed()) R().detached[root.get()] = root;
}

// Erasing a key that is absent does nothing. The erased entry may be the last owner, so
// MoveToScene, SetParent and DestroyNow take a shared pointer first.
void SceneRegistry::RemoveDetached(const SceneObject* root) noexcept { R().detached.erase(root); }

std::vector<std::shared_ptr<SceneObject>> CoreDetail::LoadedRoots() {
    std::vector<std::shared_ptr<SceneObject>> out;
    LoadedRoots(out);
    return out;
}

// Fills a caller's buffer, whose capacity survives the clear and can be reused. Roots come in load
// order with the survive scene's last; scenes still being made are left out.
void CoreDetail::LoadedRoots(std::vector<std::shared_ptr<SceneObject>>& out) {
    out.clear();
    Registry& r = R();
    for (int32_t h : r.loadOrder)
        if (const SceneData* s = Find(h)) out.insert(out.end(), s->roots.begin(), s->roots.end());
    if (r.survive) out.insert(out.end(), r.survive->roots.begin(), r.survive->roots.end());
}

}  // namespace Engine
