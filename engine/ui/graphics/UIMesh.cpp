/*
 * Computes a mesh's bounding rectangle in x and y; depth plays no part.
 */
#include "engine/ui/graphics/UIMesh.h"

#include <algorithm>

namespace Engine {

Rect UIMesh::Bounds() const {
    if (vertices.empty()) return Rect::zero;
    // Starting from a real vertex keeps the origin out of the result.
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (const Vector3& v : vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace Engine
