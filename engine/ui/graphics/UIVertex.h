#pragma once
// UIVertex: one vertex of a UI mesh (position, 8-bit colour, two texture coordinates).
#include "engine/base/MathTypes.h"

namespace Engine {

struct UIVertex {
    Vector3 position{};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0{};
    Vector2 uv1{};

    // The all-zero vertex (transparent, at the origin) that effects write to blank a quad.
    static UIVertex Zero() {
        UIVertex v;
        v.color = Color32(0, 0, 0, 0);
        return v;
    }
    // White, at the origin: the starting point of a generated vertex.
    static UIVertex Simple() { return UIVertex{}; }
};

}  // namespace Engine
