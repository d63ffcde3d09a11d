/*
 * Converts between engine references and framework objects, in both directions. The way back tries
 * the plain engine object pointer first and then a list of derived types, and gives an empty
 * reference when none fits.
 */
#include "resource/runtime/helpers/EngineObjects.h"

#include <memory>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

// The converted pointer shares ownership with the one inside the framework object, so the engine
// object lives as long as either side holds it.
template <class T>
Engine::Ref<Engine::Object> TryAs(const Framework::ResFrameworkObject& o) {
    if (std::shared_ptr<T> p = o.As<T>()) return Engine::Ref<Engine::Object>(std::shared_ptr<Engine::Object>(p));
    return {};
}

}  // namespace

Engine::Ref<Engine::Object> EngineObjects::ToEngineObject(const Framework::ResFrameworkObject& asset) {
    if (!asset) return {};
    // What FromEngineObject makes holds an Engine::Object pointer and is found here; the steps
    // below are for objects made elsewhere from a derived pointer. A derived type missing from the
    // list comes back empty.
    if (Engine::Ref<Engine::Object> o = ResourceEngineHelper::ToEngineObject(asset)) return o;
    // Objects made from a derived engine type's pointer.
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::SceneObject>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::SpriteAtlas>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::Sprite>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::Texture2D>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::TextAsset>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::AssetBundle>(asset)) return o;
    if (Engine::Ref<Engine::Object> o = TryAs<Engine::Component>(asset)) return o;
    return {};
}

Framework::ResFrameworkObject EngineObjects::FromEngineObject(const Engine::Ref<Engine::Object>& object) {
    if (object.IsEmpty()) return {};
    return ResourceEngineHelper::ToObject(object);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
