/*
 * Registers the component for reflection and, on waking, marks the whole scene object that carries
 * it as persistent.
 */
#include "launcher/support/DontDestory.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(DontDestory, "DontDestory", "Assembly-CSharp").Base<Engine::Component>();

void DontDestory::Awake() { Engine::Object::DontDestroyOnLoad(GetSceneObject()); }
