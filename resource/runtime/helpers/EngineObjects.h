#pragma once
// EngineObjects: engine objects carried as framework objects and back. The facade, the resource component and
// the scene-object referencer all convert through here.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class EngineObjects {
public:
    // The engine object behind a framework object, also one made from a derived engine type's pointer.
    static Engine::Ref<Engine::Object> ToEngineObject(const Framework::ResFrameworkObject& asset);
    static Framework::ResFrameworkObject FromEngineObject(const Engine::Ref<Engine::Object>& object);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
