/*
 * Supplies the one shared default UI material, built on the first request, and registers the type
 * for reflection.
 */
#include "engine/ui/graphics/UIMaterial.h"

#include "engine/reflect/Registration.h"

namespace Engine {

Ref<UIMaterial> UIMaterial::DefaultUI() {
    static Ref<UIMaterial> m = MakeObject<UIMaterial>("Default UI Material");
    return m;
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::UIMaterial, "Engine.UI.UIMaterial", "Engine.UI").Base<Engine::Object>();
