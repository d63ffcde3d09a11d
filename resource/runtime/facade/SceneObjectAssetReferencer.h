#pragma once
// SceneObjectAssetReferencer: ties one asset reference to the life of an instantiated template. The facade
// adds it to the instance it makes (the load's reference then belongs to the instance); a copy of such an
// instance loads the asset again when it is created, so that every copy holds a reference of its own; the
// reference is released when the object is destroyed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class SceneObjectAssetReferencer final : public Engine::Component {
public:
    SceneObjectAssetReferencer() = default;
    SceneObjectAssetReferencer(const SceneObjectAssetReferencer& other);

    void RefAsset(const std::string& assetName, const Engine::Ref<Engine::Object>& asset);
    // Lets go of the reference without releasing it (its owner released it already).
    void Forget() { refrenceAsset.Reset(); }

    const Engine::Ref<Engine::Object>& ReferencedAsset() const { return refrenceAsset; }
    const std::string& ReferencedAssetName() const { return refrenceAssetName; }
    // A copy's own load has not answered yet.
    bool IsLoadPending() const { return m_LoadPending; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    Engine::Ref<Engine::Object> refrenceAsset;
    std::string refrenceAssetName;
    bool m_LoadPending = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
