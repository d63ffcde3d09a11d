/*
 * Turns six stored quality levels into global shader keywords on the render device. Each table
 * lists the keywords of one category in the numeric order of the matching enumeration, so a level
 * serves directly as an index. Sync hands each table and its level to Switch, which clears the
 * whole category before it enables at most one keyword.
 */
#include "render/features/ZGradeData.h"

#include <array>
#include <span>

#include "engine/render/device/RenderDevice.h"

namespace DWEX::Rendering::Zell {
namespace {

// Position is the contract: level 3 picks _CHARACTER_GRAPHIC_HIGH, so a new level must take the
// same place here and in the enumeration.
constexpr std::array<const char*, 5> kCharacterGraphic{"_CHARACTER_GRAPHIC_MINIMAL", "_CHARACTER_GRAPHIC_LOW",
                                                        "_CHARACTER_GRAPHIC_MEDIUM", "_CHARACTER_GRAPHIC_HIGH",
                                                        "_CHARACTER_GRAPHIC_SUPREME"};
// _CHARACTER_LODS comes first and shifts the numbered entries by one: level 1 selects
// _CHARACTER_LOD0, whereas scene level 1 selects _SCENE_LOD1.
constexpr std::array<const char*, 4> kCharacterLOD{"_CHARACTER_LODS", "_CHARACTER_LOD0", "_CHARACTER_LOD1",
                                                    "_CHARACTER_LOD2"};
constexpr std::array<const char*, 6> kSceneGraphic{"_SCENE_GRAPHIC_MINIMAL", "_SCENE_GRAPHIC_LOW",
                                                    "_SCENE_GRAPHIC_MEDIUM", "_SCENE_GRAPHIC_HIGH",
                                                    "_SCENE_GRAPHIC_SUPREME", "_SCENE_GRAPHIC_PC"};
constexpr std::array<const char*, 3> kSceneLOD{"_SCENE_LOD0", "_SCENE_LOD1", "_SCENE_LOD2"};
constexpr std::array<const char*, 5> kFXGraphic{"_FX_GRAPHIC_MINIMAL", "_FX_GRAPHIC_LOW", "_FX_GRAPHIC_MEDIUM",
                                                 "_FX_GRAPHIC_HIGH", "_FX_GRAPHIC_SUPREME"};
constexpr std::array<const char*, 5> kPPGraphic{"_PP_GRAPHIC_MINIMAL", "_PP_GRAPHIC_LOW", "_PP_GRAPHIC_MEDIUM",
                                                 "_PP_GRAPHIC_HIGH", "_PP_GRAPHIC_SUPREME"};

template <class E>
void Switch(std::span<const char* const> keywords, E level, bool active) {
    // Clearing the full table keeps the category exclusive whatever level was enabled before. An
    // inactive record stops right after this, with none of its keywords on.
    for (const char* k : keywords) Engine::RenderDevice::DisableKeyword(k);
    if (!active) return;
    const auto i = static_cast<int32_t>(level);
    // A level outside its enumeration enables nothing.
    if (i >= 0 && static_cast<size_t>(i) < keywords.size())
        Engine::RenderDevice::EnableKeyword(keywords[static_cast<size_t>(i)]);
}

}  // namespace

bool ZGradeData::Sync(bool active) {
    Switch(kCharacterGraphic, _characterGraphicLevel, active);
    Switch(kCharacterLOD, _characterLODLevel, active);
    Switch(kSceneGraphic, _sceneGraphicLevel, active);
    Switch(kSceneLOD, _sceneLODLevel, active);
    Switch(kFXGraphic, _fXGraphicLevel, active);
    Switch(kPPGraphic, _postProcessGraphicLevel, active);
    return true;
}

}  // namespace DWEX::Rendering::Zell
