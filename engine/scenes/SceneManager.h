#pragma once
// SceneManager: the build list, where scenes come from, and loading and unloading them.
//
// A scene's content comes from a source found by name (or path): a builder registered with RegisterScene,
// or a provider (the bundle layer adds one for the scenes of loaded bundles). Sources are asked from the
// most recently registered back, so a later registration of the same name wins. The build list gives
// scenes their build index; index 0 is the first scene.
//
// Loads and unloads are queued and advanced at the start of each frame (the player's operation phase),
// one operation after the other. A load builds the scene while it is inert (progress 0.9), waits there
// while AllowSceneActivation is false, then (single mode) unloads every other scene, wakes the new one
// (Awake/OnEnable) and completes. A builder that raises fails the load: the half-built scene is dropped
// without waking, nothing else is unloaded, and the operation completes with its error and activation not
// allowed. An unload destroys the scene's objects and completes; it is refused when it would leave no scene,
// counting every unload already queued. The synchronous LoadScene queues a load like LoadSceneAsync.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace Engine {

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

// Fills a scene that is being made (its objects stay asleep until the load activates it).
using SceneBuilder = std::function<void(Scene scene)>;

struct SceneSource {
    std::string name;
    std::string path;  // empty: "Scenes/<name>.scene"
    SceneBuilder build;
};

// Answers the source of a scene by name or path, or nothing.
using SceneProvider = std::function<std::optional<SceneSource>(const std::string& nameOrPath)>;

// A scene load: done with an empty error when the scene was activated; a failed load is done with its error
// and AllowSceneActivation false.
class SceneLoadOperation : public AsyncOperation {
public:
    const std::string& Error() const noexcept { return m_Error; }

    // For the scene manager: completes the load as failed.
    void Fail(std::string error);

private:
    std::string m_Error;
};

class SceneManager {
public:
    static constexpr const char* kSceneFileExtension = ".scene";

    // ---- build list ----
    static void SetBuildList(std::vector<std::string> sceneNames);
    static int AddToBuildList(const std::string& sceneName);  // its index (the existing one when listed)
    static int BuildListCount() noexcept;
    // Empty outside the list.
    static std::string BuildListNameAt(int index);
    // -1 when the name is not listed.
    static int BuildIndexOf(const std::string& sceneName);

    // ---- sources ----
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    // Returns an id for RemoveSceneProvider.
    static int AddSceneProvider(SceneProvider provider);
    static void RemoveSceneProvider(int id);
    static bool CanLoad(const std::string& nameOrPath);

    // ---- loading ----
    // Null (and an error logged) when no source knows the scene.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null when the scene is not loaded (nothing happens), or when no scene would be left once it and every
    // unload already queued have run (logged).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& nameOrPath);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    // A new empty scene, loaded at once.
    static Scene CreateScene(const std::string& name);

    // ---- queries ----
    static int SceneCount() noexcept;
    static Scene GetSceneAt(int index);
    // A loaded scene by name or path; invalid when none.
    static Scene GetSceneByName(const std::string& nameOrPath);
    static Scene GetSceneByBuildIndex(int buildIndex);
    static Scene GetActiveScene() noexcept;
    static bool SetActiveScene(Scene scene);
    static void MoveSceneObjectToScene(const Ref<SceneObject>& root, Scene scene);

    // Raised after a scene is activated / after one was unloaded (with its name).
    static Event<Scene, LoadSceneMode>& SceneLoaded() noexcept;
    static Event<const std::string&>& SceneUnloaded() noexcept;

    // Operations waiting or in progress.
    static int PendingOperationCount() noexcept;
    // Drops pending operations (the scenes themselves are reset by SceneRegistry::Reset); sources and the
    // build list stay, as they do across a restart of the player.
    static void ResetLoads();
    // Also forgets sources, the build list and event handlers.
    static void ResetAll();
};

}  // namespace Engine
