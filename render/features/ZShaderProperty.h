/*
 * Gives C++ code one place for the names it shares with shaders, in two forms. Property names are
 * turned into integer ids during static initialisation, while keywords stay plain text fixed at
 * compile time. Both structs hold only static constants, so they are used through their scope and
 * need no instance.
 */
#pragma once
// ZShaderProperty: the global shader values the lighting records write. ZShaderKeyword: keyword texts offered to
// game code.
#include "engine/render/device/PropertyId.h"

namespace DWEX::Rendering::Zell {

// The string is the lookup key, so it has to match the shader's spelling letter for letter. Being
// inline, each id is one variable for the whole program, however many files include this header.
// Every id is a plain int32_t, so the compiler cannot notice a colour id handed to a float setter.
struct ZShaderProperty {
    // This trio is separate from AMBIENT_SKY and AMBIENT_GROUND below, which map to other shader
    // names and have no equator partner.
    static inline const int32_t SKY_COLOR = Engine::PropertyId::Of("_CharactorAmbientSky");
    static inline const int32_t EQUATOR_COLOR = Engine::PropertyId::Of("_CharactorAmbientEquator");
    static inline const int32_t GROUND_COLOR = Engine::PropertyId::Of("_CharactorAmbientGround");
    static inline const int32_t CAMERA_LIGHT_COLOR = Engine::PropertyId::Of("_CameraLightColor");
    static inline const int32_t WIND = Engine::PropertyId::Of("_Wind");
    static inline const int32_t AMBIENT_SKY = Engine::PropertyId::Of("_AmbientSky");
    static inline const int32_t AMBIENT_GROUND = Engine::PropertyId::Of("_AmbientGround");
    static inline const int32_t GLOBAL_LIGHT_SCALE = Engine::PropertyId::Of("_GlobalLightScale");
    // Several constants from here on are named unlike their shader text, so search for the string,
    // not the constant, when following a value into a shader.
    static inline const int32_t SPECULAR_SCALE = Engine::PropertyId::Of("_ReflectHDRRange");
    static inline const int32_t CLOTH_FIX_COLOR = Engine::PropertyId::Of("_fixColor");
    static inline const int32_t CLOTH_IBL = Engine::PropertyId::Of("_IBLCube");
    static inline const int32_t IBL_COLOR_FOR_LOW = Engine::PropertyId::Of("_EnvIBLFakeColor");
    static inline const int32_t SPEC_BRDF_SCALE_FOR_LOW = Engine::PropertyId::Of("_SpecBrdfScaleForLow");
};

// Each constant is spelled exactly like its text, so a rename has to change both sides together.
struct ZShaderKeyword {
    // The same five level suffixes return in the scene, FX and post-process groups; adding a level
    // to all of them means editing four structs.
    struct CharacterGraphicLevel {
        static constexpr const char* _CHARACTER_GRAPHIC_MINIMAL = "_CHARACTER_GRAPHIC_MINIMAL";
        static constexpr const char* _CHARACTER_GRAPHIC_LOW = "_CHARACTER_GRAPHIC_LOW";
        static constexpr const char* _CHARACTER_GRAPHIC_MEDIUM = "_CHARACTER_GRAPHIC_MEDIUM";
        static constexpr const char* _CHARACTER_GRAPHIC_HIGH = "_CHARACTER_GRAPHIC_HIGH";
        static constexpr const char* _CHARACTER_GRAPHIC_SUPREME = "_CHARACTER_GRAPHIC_SUPREME";
    };
    // Holds the unnumbered _CHARACTER_LODS beside levels 0 to 2; SceneLODLevel has only the
    // numbered ones.
    struct CharacterLODLevel {
        static constexpr const char* _CHARACTER_LODS = "_CHARACTER_LODS";
        static constexpr const char* _CHARACTER_LOD0 = "_CHARACTER_LOD0";
        static constexpr const char* _CHARACTER_LOD1 = "_CHARACTER_LOD1";
        static constexpr const char* _CHARACTER_LOD2 = "_CHARACTER_LOD2";
    };
    struct SceneGraphicLevel {
        static constexpr const char* _SCENE_GRAPHIC_MINIMAL = "_SCENE_GRAPHIC_MINIMAL";
        static constexpr const char* _SCENE_GRAPHIC_LOW = "_SCENE_GRAPHIC_LOW";
        static constexpr const char* _SCENE_GRAPHIC_MEDIUM = "_SCENE_GRAPHIC_MEDIUM";
        static constexpr const char* _SCENE_GRAPHIC_HIGH = "_SCENE_GRAPHIC_HIGH";
        static constexpr const char* _SCENE_GRAPHIC_SUPREME = "_SCENE_GRAPHIC_SUPREME";
    };
    struct SceneLODLevel {
        static constexpr const char* _SCENE_LOD0 = "_SCENE_LOD0";
        static constexpr const char* _SCENE_LOD1 = "_SCENE_LOD1";
        static constexpr const char* _SCENE_LOD2 = "_SCENE_LOD2";
    };
    struct FXGraphicLevel {
        static constexpr const char* _FX_GRAPHIC_MINIMAL = "_FX_GRAPHIC_MINIMAL";
        static constexpr const char* _FX_GRAPHIC_LOW = "_FX_GRAPHIC_LOW";
        static constexpr const char* _FX_GRAPHIC_MEDIUM = "_FX_GRAPHIC_MEDIUM";
        static constexpr const char* _FX_GRAPHIC_HIGH = "_FX_GRAPHIC_HIGH";
        static constexpr const char* _FX_GRAPHIC_SUPREME = "_FX_GRAPHIC_SUPREME";
    };
    // The texts here shorten the group name to the prefix _PP_.
    struct PostProcessGraphicLevel {
        static constexpr const char* _PP_GRAPHIC_MINIMAL = "_PP_GRAPHIC_MINIMAL";
        static constexpr const char* _PP_GRAPHIC_LOW = "_PP_GRAPHIC_LOW";
        static constexpr const char* _PP_GRAPHIC_MEDIUM = "_PP_GRAPHIC_MEDIUM";
        static constexpr const char* _PP_GRAPHIC_HIGH = "_PP_GRAPHIC_HIGH";
        static constexpr const char* _PP_GRAPHIC_SUPREME = "_PP_GRAPHIC_SUPREME";
    };
    // These sit directly in the outer struct and are reached without a group name, as in
    // ZShaderKeyword::_AO_ON.
    static constexpr const char* _FINALCOLOR = "_FINALCOLOR";
    static constexpr const char* _DIFFUSE_ON = "_DIFFUSE_ON";
    static constexpr const char* _SPECULAR_ON = "_SPECULAR_ON";
    static constexpr const char* _INDIFFUSE_ON = "_INDIFFUSE_ON";
    static constexpr const char* _INSPECULAR_ON = "_INSPECULAR_ON";
    static constexpr const char* _AO_ON = "_AO_ON";
    static constexpr const char* _LM_ON = "_LM_ON";
    static constexpr const char* _SPECULAR_RANGE_ON = "_SPECULAR_RANGE_ON";
};

}  // namespace DWEX::Rendering::Zell
