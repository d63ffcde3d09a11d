/*
 * Implements the engine object helpers that are not inline in the header: component lookup by
 * run-time type, scene and layer handling, and transform edits. The component lookup relies on the
 * type registry, and the per-axis setters are all stamped out from one macro. Apart from a scratch
 * list used while setting layers, nothing is kept between calls.
 */
#include "resource/runtime/helpers/EngineExtension.h"

#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/reflect/TypeRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

Engine::Ref<Engine::Component> EngineExtension::GetOrAddComponent(const Engine::Ref<Engine::SceneObject>& sceneObject,
                                                                 const Engine::TypeInfo& type) {
    if (!sceneObject) throw Engine::ArgumentNullException("sceneObject");
    const Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
    // Should Component itself not be registered, every type is refused here, since nothing can
    // then be shown to derive from it.
    const Engine::TypeInfo* component = registry.Find(typeid(Engine::Component));
    if (component == nullptr || !component->IsAssignableFrom(&type))
        throw Engine::ArgumentException("Type '" + type.FullName() + "' is not a component type.");
    for (const std::shared_ptr<Engine::Component>& c : sceneObject->Components()) {
        const Engine::Component& existing = *c;
        // typeid on a reference to a polymorphic object gives its actual class, which is what the
        // registry must be asked for.
        const Engine::TypeInfo* actual = registry.Find(typeid(existing));
        // A component of a derived type also counts as found, and the first match in list order
        // wins. Components whose class is not registered are passed over.
        if (actual != nullptr && type.IsAssignableFrom(actual)) return Engine::Ref<Engine::Component>(c);
    }
    std::shared_ptr<Engine::Component> fresh = type.CreateShared<Engine::Component>();
    if (!fresh) throw Engine::ArgumentException("Type '" + type.FullName() + "' cannot be created.");
    return sceneObject->AddComponent(std::move(fresh));
}

bool EngineExtension::InScene(const Engine::Ref<Engine::SceneObject>& sceneObject) {
    if (!sceneObject) return false;
    return sceneObject->GetScene().IsValid();
}

void EngineExtension::SetLayerRecursively(const Engine::Ref<Engine::SceneObject>& sceneObject, int32_t layer) {
    // Static so that its capacity is reused. All calls share it, so they must not overlap or nest,
    // and it must be empty again on return.
    static std::vector<Engine::SceneObject*> s_Scratch;
    sceneObject->ForEachInHierarchy([](const Engine::SceneObject& o) {
        s_Scratch.push_back(const_cast<Engine::SceneObject*>(&o));
        return true;
    });
    // Layers are set only after the walk has finished, so no object changes while the hierarchy is
    // being visited.
    for (Engine::SceneObject* o : s_Scratch) o->SetLayer(layer);
    s_Scratch.clear();
}

// Reads the whole vector, changes one axis and writes it back, so the other two keep their values:
// AddPositionX with 2 turns (1, 2, 3) into (3, 2, 3).
#define TRAVOK_AXIS_EDIT(Name, Get, Set, Axis, Op)                                     \
    void EngineExtension::Name(const Engine::Ref<Engine::Transform>& t, float v) {     \
        Engine::Vector3 p = t->Get();                                                  \
        p.Axis Op v;                                                                   \
        t->Set(p);                                                                     \
    }
// Getter and setter in a row must belong to the same space, or a parented object would jump.
TRAVOK_AXIS_EDIT(SetPositionX, Position, SetPosition, x, =)
TRAVOK_AXIS_EDIT(SetPositionY, Position, SetPosition, y, =)
TRAVOK_AXIS_EDIT(SetPositionZ, Position, SetPosition, z, =)
TRAVOK_AXIS_EDIT(AddPositionX, Position, SetPosition, x, +=)
TRAVOK_AXIS_EDIT(AddPositionY, Position, SetPosition, y, +=)
TRAVOK_AXIS_EDIT(AddPositionZ, Position, SetPosition, z, +=)
TRAVOK_AXIS_EDIT(SetLocalPositionX, LocalPosition, SetLocalPosition, x, =)
TRAVOK_AXIS_EDIT(SetLocalPositionY, LocalPosition, SetLocalPosition, y, =)
TRAVOK_AXIS_EDIT(SetLocalPositionZ, LocalPosition, SetLocalPosition, z, =)
TRAVOK_AXIS_EDIT(AddLocalPositionX, LocalPosition, SetLocalPosition, x, +=)
TRAVOK_AXIS_EDIT(AddLocalPositionY, LocalPosition, SetLocalPosition, y, +=)
TRAVOK_AXIS_EDIT(AddLocalPositionZ, LocalPosition, SetLocalPosition, z, +=)
TRAVOK_AXIS_EDIT(SetLocalScaleX, LocalScale, SetLocalScale, x, =)
TRAVOK_AXIS_EDIT(SetLocalScaleY, LocalScale, SetLocalScale, y, =)
TRAVOK_AXIS_EDIT(SetLocalScaleZ, LocalScale, SetLocalScale, z, =)
TRAVOK_AXIS_EDIT(AddLocalScaleX, LocalScale, SetLocalScale, x, +=)
TRAVOK_AXIS_EDIT(AddLocalScaleY, LocalScale, SetLocalScale, y, +=)
TRAVOK_AXIS_EDIT(AddLocalScaleZ, LocalScale, SetLocalScale, z, +=)
#undef TRAVOK_AXIS_EDIT

void EngineExtension::LookAt2D(const Engine::Ref<Engine::Transform>& t, Engine::Vector2 point) {
    const Engine::Vector3 position = t->Position();
    const Engine::Vector3 direction(point.x - position.x, 0.0f, point.y - position.z);
    const float length = direction.Magnitude();
    if (length == 0.0f) return;
    // From (1, 5, 1) to the point (4, 5) the direction is (3, 0, 4) with length 5, giving (0.6, 0,
    // 0.8). The height of 5 plays no part.
    const Engine::Vector3 forward =
        length > 0.00001f ? Engine::Vector3(direction.x / length, 0.0f, direction.z / length) : Engine::Vector3::zero;
    // The whole rotation is replaced, so any earlier tilt is lost.
    t->SetRotation(Engine::Quaternion::LookRotation(forward, Engine::Vector3::up));
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
