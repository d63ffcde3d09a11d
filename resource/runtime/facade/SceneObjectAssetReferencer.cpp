#include "resource/runtime/facade/SceneObjectAssetReferencer.h"

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/helpers/EngineObjects.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::SceneObjectAssetReferencer,
                     "Travok.Managers.ResourceManagerV2.Runtime.SceneObjectAssetReferencer", "Assembly-CSharp")
    .Base<Engine::Component>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

SceneObjectAssetReferencer::SceneObjectAssetReferencer(const SceneObjectAssetReferencer& other)
    : Engine::Component(other), refrenceAsset(other.refrenceAsset), refrenceAssetName(other.refrenceAssetName) {}

void SceneObjectAssetReferencer::RefAsset(const std::string& assetName, const Engine::Ref<Engine::Object>& asset) {
    refrenceAssetName = assetName;
    refrenceAsset = asset;
}

void SceneObjectAssetReferencer::Awake() {
    if (refrenceAssetName.empty() || !refrenceAsset) return;
    // A copy of an instance: it must hold its own reference, taken by a load of its own.
    m_LoadPending = true;
    Engine::WeakRef<SceneObjectAssetReferencer> weak(Engine::Ref<SceneObjectAssetReferencer>(this));
    QELResource::LoadAsset(refrenceAssetName, [weak](const std::string&, const QELResource::Object& asset, float,
                                                     const QELResource::UserData&) {
        Engine::Ref<SceneObjectAssetReferencer> self = weak.Lock();
        if (!self) {
            // Destroyed while loading: nobody holds this reference.
            QELResource::ReleaseLoadedAsset(asset);
            return;
        }
        self->m_LoadPending = false;
        if (!self->refrenceAsset) self->refrenceAsset = EngineObjects::ToEngineObject(asset).As<Engine::SceneObject>();
    });
}

void SceneObjectAssetReferencer::OnDestroy() {
    // A copy whose load is still in flight holds nothing yet; its late answer gives the reference back.
    if (m_LoadPending) {
        refrenceAsset.Reset();
        return;
    }
    if (refrenceAsset) {
        QELResource::ReleaseLoadedAsset(EngineObjects::FromEngineObject(refrenceAsset));
        refrenceAsset.Reset();
    }
}

void SceneObjectAssetReferencer::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    refrenceAsset = context.Remap(refrenceAsset);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
