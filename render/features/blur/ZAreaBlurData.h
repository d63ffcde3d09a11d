#pragma once
// ZAreaBlurData: the per-scene record of the screen-area blur (normalised screen units).
// ZAreaBlurComponent: the scene component that registers it.
#include "engine/base/MathTypes.h"
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace DWEX::Rendering::Zell {

class ZAreaBlurData : public ZBaseRenderSettingsData {
public:
    float blurRadius = 1;               // texels between blur taps
    Engine::Vector2 center{0.5f, 0.5f};
    float angle = 0;                    // degrees, counter-clockwise
    Engine::Vector2 rangeClear{0.4f, 0.4f};
    Engine::Vector2 rangeBlur{0.5f, 0.5f};
    Engine::Color color{1, 1, 1, 1};

    // Keeps the clear range below the blur range, axis by axis.
    bool Sync(bool) override {
        if (rangeClear.x >= rangeBlur.x) rangeClear.x = rangeBlur.x - 0.001f;
        if (rangeClear.y >= rangeBlur.y) rangeClear.y = rangeBlur.y - 0.001f;
        return true;
    }
};

class ZAreaBlurComponent : public ZGenericSceneRenderSettingsComponent<ZAreaBlurData> {};

}  // namespace DWEX::Rendering::Zell
