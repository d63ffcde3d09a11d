/*
 * Turns frame callbacks off in the default constructor and registers the component type for
 * reflection.
 */
#include "engine/ui/graphics/CanvasRenderer.h"

#include "engine/reflect/Registration.h"

namespace Engine {

CanvasRenderer::CanvasRenderer() { SetReceivesFrameCallbacks(false); }

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::CanvasRenderer, "Engine.CanvasRenderer", "Engine.UI").Base<Engine::Component>();
