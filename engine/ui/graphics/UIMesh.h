#pragma once
// UIMesh: the indexed triangle mesh a graphic hands to its canvas renderer (parallel vertex arrays and one
// triangle list). The legacy population path fills one directly.
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"

namespace Engine {

class UIMesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Color32> colors;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<int32_t> triangles;

    int32_t VertexCount() const noexcept { return static_cast<int32_t>(vertices.size()); }
    void Clear() {
        vertices.clear();
        colors.clear();
        uv.clear();
        uv2.clear();
        triangles.clear();
    }
    // Bounding rectangle of the positions (zero for an empty mesh).
    Rect Bounds() const;
};

}  // namespace Engine
