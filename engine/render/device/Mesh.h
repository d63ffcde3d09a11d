#pragma once
// Bounds: an axis-aligned box. Mesh: vertex streams and sub-meshes of triangles. Built-in meshes: the
// full-screen triangle, a unit quad and a unit cube (front faces wind clockwise on screen, y up, as
// the rasteriser expects).
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/device/Matrix4x4.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& o) const;
    // The box around this box moved by a matrix.
    Bounds Transformed(const Matrix4x4& m) const;
    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

class Mesh : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty or one per vertex
    std::vector<Vector2> uv;       // empty or one per vertex
    std::vector<Color> colors;     // empty or one per vertex
    // Triangles (three indices each) per sub-mesh.
    std::vector<std::vector<int32_t>> subMeshes;

    int32_t SubMeshCount() const noexcept { return static_cast<int32_t>(subMeshes.size()); }
    // Raises ArgumentOutOfRangeException for an index outside the vertices.
    void SetTriangles(std::vector<int32_t> triangles, int32_t subMesh = 0);
    const Bounds& GetBounds() const noexcept { return m_Bounds; }
    void SetBounds(const Bounds& b) noexcept { m_Bounds = b; }
    void RecalculateBounds();

    // Shared built-ins.
    static Ref<Mesh> FullscreenTriangle();
    static Ref<Mesh> Quad();
    static Ref<Mesh> Cube();

private:
    Bounds m_Bounds;
};

}  // namespace Engine
