#pragma once
// EngineExtension: small helpers on engine objects for the engine-facing layer and the game code: components
// added when missing, whether an object is in a loaded scene, layers set down a hierarchy, ground-plane
// conversions and per-axis position and scale edits.
#include <typeinfo>

#include "engine/base/MathTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class EngineExtension {
public:
    template <class T>
    static Engine::Ref<T> GetOrAddComponent(const Engine::Ref<Engine::SceneObject>& sceneObject) {
        if (Engine::Ref<T> found = sceneObject->template GetComponent<T>()) return found;
        return sceneObject->template AddComponent<T>();
    }
    // The same, with the component type given at run time (a registered component type with a parameterless
    // factory). Raises ArgumentNullException for a null object, ArgumentException for a type that is not a
    // component or cannot be made.
    static Engine::Ref<Engine::Component> GetOrAddComponent(const Engine::Ref<Engine::SceneObject>& sceneObject,
                                                            const Engine::TypeInfo& type);
    // True when the object belongs to a loaded scene; false for a template outside every scene.
    static bool InScene(const Engine::Ref<Engine::SceneObject>& sceneObject);
    // The layer on the object and every descendant, inactive ones included.
    static void SetLayerRecursively(const Engine::Ref<Engine::SceneObject>& sceneObject, int32_t layer);

    // (x, y, z) -> (x, z)
    static Engine::Vector2 ToVector2(Engine::Vector3 v) { return {v.x, v.z}; }
    // (x, y) -> (x, 0, y), or (x, h, y)
    static Engine::Vector3 ToVector3(Engine::Vector2 v) { return {v.x, 0.0f, v.y}; }
    static Engine::Vector3 ToVector3(Engine::Vector2 v, float height) { return {v.x, height, v.y}; }

    static void SetPositionX(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetPositionY(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetPositionZ(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddPositionX(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddPositionY(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddPositionZ(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalPositionX(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalPositionY(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalPositionZ(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalPositionX(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalPositionY(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalPositionZ(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalScaleX(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalScaleY(const Engine::Ref<Engine::Transform>& t, float v);
    static void SetLocalScaleZ(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalScaleX(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalScaleY(const Engine::Ref<Engine::Transform>& t, float v);
    static void AddLocalScaleZ(const Engine::Ref<Engine::Transform>& t, float v);

    // Turns the transform to face a point of the ground plane (x, z given as x, y); nothing when the point is
    // straight above or below.
    static void LookAt2D(const Engine::Ref<Engine::Transform>& t, Engine::Vector2 point);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
