#pragma once
// Scene: a handle to one of the engine's scenes; SceneRegistry: the table of scenes.
//
// A scene holds root scene objects in order. While it is being made (created, not yet loaded) its objects
// receive no callbacks; MarkLoaded wakes them (Awake, then OnEnable, object by object, roots in order).
// Objects kept across scene loads live in a scene of their own ("DontDestroyOnLoad"), which the loaded-scene
// list does not show but the find functions search. engine/scenes builds loading and unloading on this.
// A default scene "Untitled" is made when an object is created while no scene is active.
// Root objects outside every scene (templates) are held by the engine, as scene roots are, until they are
// destroyed or placed in a scene; Reset destroys them with the scenes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {

class SceneObject;

class Scene {
public:
    Scene() noexcept = default;

    bool IsValid() const noexcept;
    // Empty for an invalid scene.
    std::string Name() const;
    std::string Path() const;
    // -1 when the scene is not in the build list.
    int32_t BuildIndex() const noexcept;
    bool IsLoaded() const noexcept;
    int32_t Handle() const noexcept { return m_Handle; }
    int RootCount() const noexcept;
    std::vector<Ref<SceneObject>> GetRootSceneObjects() const;

    friend bool operator==(Scene a, Scene b) noexcept { return a.m_Handle == b.m_Handle; }

    // The scene of a handle (invalid when the handle names no scene).
    static Scene FromHandle(int32_t handle) noexcept { return Scene(handle); }

private:
    explicit Scene(int32_t handle) noexcept : m_Handle(handle) {}
    int32_t m_Handle = 0;
};

class SceneRegistry {
public:
    // A new scene that is not loaded yet.
    static Scene Create(std::string name, std::string path = "", int32_t buildIndex = -1);
    // Marks the scene loaded and wakes its objects. Nothing for an invalid or already loaded scene.
    static void MarkLoaded(Scene scene);
    // Destroys the scene's objects (disabled and destroyed callbacks run) and forgets the scene. When it
    // was active, the first loaded scene left becomes active. The survive-load scene cannot be removed.
    static void Remove(Scene scene);

    static Scene Active() noexcept;
    // False (and nothing changes) for a scene that is invalid, not loaded, or the survive-load scene.
    static bool SetActive(Scene scene);
    // The active scene, making and loading "Untitled" when there is none.
    static Scene ActiveOrDefault();

    // Loaded scenes in load order, without the survive-load scene.
    static int LoadedCount() noexcept;
    static Scene LoadedAt(int index);
    // Every scene, loaded or still loading, in creation order, without the survive-load scene.
    static std::vector<Scene> All();
    // The first scene (loaded or loading) of that name; invalid when none.
    static Scene FindByName(const std::string& name);
    static Scene FindByBuildIndex(int32_t buildIndex);
    static Scene DontDestroyOnLoadScene();

    // Moves a root object to another scene (it becomes the last root there).
    static void MoveToScene(const Ref<SceneObject>& root, Scene scene);

    // Destroys every scene and its objects, and every object outside the scenes (tests that restart
    // in-process, the player's shutdown).
    static void Reset();
    // Root objects outside every scene that are not destroyed yet.
    static int DetachedCount() noexcept;

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class Scene;
    friend class Instantiator;
    static bool IsLoadedHandle(int32_t handle) noexcept;
    static std::vector<std::shared_ptr<SceneObject>>* RootsOf(int32_t handle) noexcept;
    // Roots outside every scene (templates) are held here until they are destroyed or placed.
    static void AddDetached(const std::shared_ptr<SceneObject>& root);
    static void RemoveDetached(const SceneObject* root) noexcept;
};

}  // namespace Engine
