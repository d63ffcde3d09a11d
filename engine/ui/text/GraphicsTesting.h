#pragma once
// Test support for the drawing half of the UI: a screen-space canvas on a TestPlayer, objects placed in it,
// and sprites made from solid textures. Metric glyphs stand in for the default font.
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/text/Font.h"
#include "testing/TestPlayer.h"

namespace Engine::GraphicsTesting {

class UiScene {
public:
    explicit UiScene(int32_t width = 400, int32_t height = 300, bool metricFont = true) {
        Screen::SetResolution(width, height);
        Font::SetMetricDefault(metricFont);
        canvasObject = SceneObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        Update();
    }

    // A child with a rect transform at a rectangle of the parent (anchors at the parent's centre).
    Ref<SceneObject> Child(const std::string& name, Vector2 position, Vector2 size, Ref<SceneObject> parent = {}) {
        Ref<SceneObject> o = SceneObject::Create(name);
        o->SetParent(parent ? parent : canvasObject, false);
        Ref<RectTransform> rt = o->AddComponent<RectTransform>();
        rt->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, position, size, {0.5f, 0.5f});
        return o;
    }

    // Runs the canvas update now.
    void Update() { Canvas::ForceUpdateCanvases(); }

    static Ref<Sprite> SolidSprite(int32_t w, int32_t h, Color32 color, Vector4 border = {}, int32_t texW = 0,
                                   int32_t texH = 0) {
        const int32_t tw = texW > 0 ? texW : w, th = texH > 0 ? texH : h;
        Ref<Texture2D> t = MakeObject<Texture2D>("solid", tw, th);
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x) t->SetPixel32(x, y, color);
        return Sprite::Create(t, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, 100.0f,
                              border, "solid");
    }

    Testing::TestPlayer player;
    Ref<SceneObject> canvasObject;
    Ref<Canvas> canvas;
};

}  // namespace Engine::GraphicsTesting
