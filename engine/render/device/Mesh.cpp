/*
 * Maintains axis-aligned boxes as a centre and half-size, and builds meshes whose triangle indices
 * are checked against their vertices. Vertices must therefore be filled in before SetTriangles,
 * which also refreshes the bounds; after a later change to the vertices, RecalculateBounds has to
 * be called by hand. The built-in meshes are created on first request and then shared, so a change
 * made through one reference is seen by every holder.
 */
#include "engine/render/device/Mesh.h"

#include <cmath>

#include "engine/base/Exceptions.h"

namespace Engine {

void Bounds::Encapsulate(Vector3 p) {
    // Both corners are taken before center or extents is written, since each corner depends on
    // both. A box over x from -1 to 1 grown to 3 gets centre 1 and half-size 2.
    const Vector3 mn = Vector3::Min(Min(), p), mx = Vector3::Max(Max(), p);
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    const Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    // Boxes that merely touch count as intersecting, such as [0, 1] and [1, 2].
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    // Absolute values give the furthest reach of the eight corners without visiting them. Extents
    // (1, 1, 0) turned 45 degrees about z become about 1.414 on x and y.
    for (int r = 0; r < 3; ++r) {
        float e = 0;
        for (int c = 0; c < 3; ++c)
            e += std::fabs(m.At(r, c)) * extents[c];
        out.extents[r] = e;
    }
    return out;
}

void Mesh::SetTriangles(std::vector<int32_t> triangles, int32_t subMesh) {
    if (subMesh < 0) throw ArgumentOutOfRangeException("submesh");
    if (triangles.size() % 3 != 0)
        throw ArgumentNamedException("The index count must be a multiple of 3.", "triangles");
    // All checks come before the first change, so a rejected call leaves the mesh as it was.
    for (int32_t i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size())
            throw ArgumentOutOfRangeException("triangles", "A triangle index is outside the vertices.");
    // Skipped sub-meshes are created empty: setting sub-mesh 2 on a new mesh also adds 0 and 1.
    if (static_cast<size_t>(subMesh) >= subMeshes.size()) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_Bounds = {};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    m_Bounds.center = (mn + mx) * 0.5f;
    m_Bounds.extents = (mx - mn) * 0.5f;
}

Ref<Mesh> Mesh::FullscreenTriangle() {
    static const Ref<Mesh> mesh = [] {
        auto m = MakeObject<Mesh>("FullscreenTriangle");
        // One oversized triangle covers the whole [-1, 1] square: its long edge passes through (1,
        // 1), where the interpolated uv is also (1, 1).
        m->vertices = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
        m->uv = {{0, 0}, {2, 0}, {0, 2}};
        m->SetTriangles({0, 1, 2});
        return m;
    }();
    return mesh;
}

Ref<Mesh> Mesh::Quad() {
    static const Ref<Mesh> mesh = [] {
        auto m = MakeObject<Mesh>("Quad");
        m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Faces -z: a camera looking along +z sees its front, wound clockwise on screen.
        m->SetTriangles({0, 2, 1, 0, 3, 2});
        return m;
    }();
    return mesh;
}

Ref<Mesh> Mesh::Cube() {
    static const Ref<Mesh> mesh = [] {
        auto m = MakeObject<Mesh>("Cube");
        const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::vector<int32_t> tris;
        for (const Vector3& normal : n) {
            // Two axes spanning the face with u x v = normal: clockwise on screen seen from outside.
            Vector3 u = std::fabs(normal.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            // The u picked above is perpendicular to the normal, so this product has unit length.
            Vector3 v = Vector3::Cross(normal, u);
            u = Vector3::Cross(v, normal);
            // Each face adds its own four vertices, as corners shared between faces would need
            // several normals. The third face starts at 8 and uses 8, 9, 10, 8, 10, 11.
            const auto base = static_cast<int32_t>(m->vertices.size());
            const Vector3 c = normal * 0.5f;
            const Vector3 corners[4] = {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                                        c - u * 0.5f + v * 0.5f};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                m->vertices.push_back(corners[i]);
                m->normals.push_back(normal);
                m->uv.push_back(uvs[i]);
            }
            for (int32_t i : {0, 1, 2, 0, 2, 3})
                tris.push_back(base + i);
        }
        m->SetTriangles(std::move(tris));
        return m;
    }();
    return mesh;
}

}  // namespace Engine
