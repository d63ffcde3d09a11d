/*
 * Holds the chosen quality levels for characters, scene, effects and post-processing, plus a level
 * of detail for the first two. The enumerator values double as indices into the keyword tables
 * that Sync reads, so values, names and table order must change together. A level may be changed
 * through its field or its setter with the same result.
 */
#pragma once
// ZGradeData: the six graphic levels; its Sync switches one global keyword per category.
#include <cstdint>

#include "render/features/ZBaseRenderSettingsData.h"

namespace DWEX::Rendering::Zell {

enum class CharacterGraphicLevel : int32_t {
    _CHARACTER_GRAPHIC_MINIMAL = 0,
    _CHARACTER_GRAPHIC_LOW = 1,
    _CHARACTER_GRAPHIC_MEDIUM = 2,
    _CHARACTER_GRAPHIC_HIGH = 3,
    _CHARACTER_GRAPHIC_SUPREME = 4
};
// Value 0 is _CHARACTER_LODS, so the number in a name is one less than its value: _CHARACTER_LOD2
// is 3.
enum class CharacterLODLevel : int32_t {
    _CHARACTER_LODS = 0,
    _CHARACTER_LOD0 = 1,
    _CHARACTER_LOD1 = 2,
    _CHARACTER_LOD2 = 3
};
// One value longer than the other graphic scales: 5 is valid here, but cast to
// CharacterGraphicLevel it would enable no keyword.
enum class SceneGraphicLevel : int32_t {
    _SCENE_GRAPHIC_MINIMAL = 0,
    _SCENE_GRAPHIC_LOW = 1,
    _SCENE_GRAPHIC_MEDIUM = 2,
    _SCENE_GRAPHIC_HIGH = 3,
    _SCENE_GRAPHIC_SUPREME = 4,
    _SCENE_GRAPHIC_PC = 5
};
enum class SceneLODLevel : int32_t { _SCENE_LOD0 = 0, _SCENE_LOD1 = 1, _SCENE_LOD2 = 2 };
enum class FXGraphicLevel : int32_t {
    _FX_GRAPHIC_MINIMAL = 0,
    _FX_GRAPHIC_LOW = 1,
    _FX_GRAPHIC_MEDIUM = 2,
    _FX_GRAPHIC_HIGH = 3,
    _FX_GRAPHIC_SUPREME = 4
};
enum class PostProcessGraphicLevel : int32_t {
    _PP_GRAPHIC_MINIMAL = 0,
    _PP_GRAPHIC_LOW = 1,
    _PP_GRAPHIC_MEDIUM = 2,
    _PP_GRAPHIC_HIGH = 3,
    _PP_GRAPHIC_SUPREME = 4
};

class ZGradeData : public ZBaseRenderSettingsData {
public:
    // The graphic scales default to SUPREME, which for the scene is 4 and not the last value, 5.
    CharacterGraphicLevel _characterGraphicLevel = CharacterGraphicLevel::_CHARACTER_GRAPHIC_SUPREME;
    CharacterLODLevel _characterLODLevel = CharacterLODLevel::_CHARACTER_LODS;
    SceneGraphicLevel _sceneGraphicLevel = SceneGraphicLevel::_SCENE_GRAPHIC_SUPREME;
    SceneLODLevel _sceneLODLevel = SceneLODLevel::_SCENE_LOD0;
    FXGraphicLevel _fXGraphicLevel = FXGraphicLevel::_FX_GRAPHIC_SUPREME;
    PostProcessGraphicLevel _postProcessGraphicLevel = PostProcessGraphicLevel::_PP_GRAPHIC_SUPREME;

    // Writing a level switches nothing; the next Sync does.
    CharacterGraphicLevel characterGraphicLevel() const noexcept { return _characterGraphicLevel; }
    // The setters do no range check. An integer cast to a value outside the enumeration is stored
    // as it is, and its category then ends up without a keyword.
    void characterGraphicLevel(CharacterGraphicLevel v) noexcept { _characterGraphicLevel = v; }
    CharacterLODLevel characterLODLevel() const noexcept { return _characterLODLevel; }
    void characterLODLevel(CharacterLODLevel v) noexcept { _characterLODLevel = v; }
    SceneGraphicLevel sceneGraphicLevel() const noexcept { return _sceneGraphicLevel; }
    void sceneGraphicLevel(SceneGraphicLevel v) noexcept { _sceneGraphicLevel = v; }
    SceneLODLevel sceneLODLevel() const noexcept { return _sceneLODLevel; }
    void sceneLODLevel(SceneLODLevel v) noexcept { _sceneLODLevel = v; }
    FXGraphicLevel fXGraphicLevel() const noexcept { return _fXGraphicLevel; }
    void fXGraphicLevel(FXGraphicLevel v) noexcept { _fXGraphicLevel = v; }
    PostProcessGraphicLevel postProcessGraphicLevel() const noexcept { return _postProcessGraphicLevel; }
    void postProcessGraphicLevel(PostProcessGraphicLevel v) noexcept { _postProcessGraphicLevel = v; }

    // With active false the stored levels stay untouched, so a later active Sync brings the same
    // keywords back. The result is true in both cases.
    bool Sync(bool active) override;
};

}  // namespace DWEX::Rendering::Zell
