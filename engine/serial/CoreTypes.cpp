// Registration of the engine's core object types, which the core library cannot do itself (it sits below
// the registry's serialisation layer).
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace {

// The transform's stored state, through its properties.
void VisitTransform(void* object, Engine::FieldVisitor& v) {
    auto& t = *static_cast<Engine::Transform*>(object);
    Engine::Vector3 position = t.LocalPosition();
    Engine::Quaternion rotation = t.LocalRotation();
    Engine::Vector3 scale = t.LocalScale();
    v.Field("m_LocalPosition", position);
    v.Field("m_LocalRotation", rotation);
    v.Field("m_LocalScale", scale);
    if (v.IsReading()) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
    }
}

}  // namespace

ENGINE_REGISTER_TYPE(Engine::Object, "Engine.Object", Engine::TypeRegistry::kCoreModule);
ENGINE_REGISTER_TYPE(Engine::Component, "Engine.Component", Engine::TypeRegistry::kCoreModule).Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Engine::SceneObject, "Engine.SceneObject", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Engine::Transform, "Engine.Transform", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Component>()
    .Fields(&VisitTransform);
