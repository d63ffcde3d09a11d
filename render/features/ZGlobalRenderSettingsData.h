#pragma once
// ZGlobalRenderSettingsData: the settings asset of a renderer asset (graphic levels and shared collections).
// The collection assets are declared here so the asset can hold them; their contents belong to the features
// that use them.
#include <memory>

#include "engine/core/Object.h"
#include "render/features/ZGradeData.h"

namespace DWEX::Rendering::Zell {

class ZShaderCollections;
class ZTextureCollections;
class ZVariantsGroupAsset;
class ZPostProcessQualityCfg;

class ZGlobalRenderSettingsData : public Engine::Object {
public:
    explicit ZGlobalRenderSettingsData(std::string name = "ZGlobalRenderSettingsData")
        : Engine::Object(std::move(name)) {}

    std::shared_ptr<ZGradeData> gradeData = std::make_shared<ZGradeData>();
    std::shared_ptr<ZShaderCollections> shaderCollections;
    std::shared_ptr<ZTextureCollections> textureCollections;
    std::shared_ptr<ZVariantsGroupAsset> VariantGroupAsset;
    std::shared_ptr<ZPostProcessQualityCfg> postProcessQualityCfg;
};

}  // namespace DWEX::Rendering::Zell
