/*
 * Finds an object's rect transform by casting its transform through UiCast, giving null for a
 * plain or absent transform, and registers the class with Component as its base.
 */
#include "engine/ui/core/UIBehaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"

namespace Engine {

RectTransform* UIBehaviour::GetRectTransform() const noexcept {
    const SceneObject* o = SceneObjectPtr();
    return o ? UiCast<RectTransform>(o->TransformPtr()) : nullptr;
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::UIBehaviour, "Engine.EventSystems.UIBehaviour", "Engine.UI").Base<Engine::Component>();
