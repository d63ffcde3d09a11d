#pragma once
// VertexHelper: the mesh builder a graphic fills during population and mesh modifiers edit afterwards.
//
// Vertices and triangle indices are kept apart; a quad added with AddUIVertexQuad takes the triangles
// (0, 1, 2) and (2, 3, 0) of its four corners. GetUIVertexStream hands out the triangle list (one vertex per
// index, so six per quad in the order 0, 1, 2, 2, 3, 0); AddUIVertexTriangleStream takes one back.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/graphics/UIMesh.h"
#include "engine/ui/graphics/UIVertex.h"

namespace Engine {

class VertexHelper {
public:
    VertexHelper() = default;
    // Starts from the vertices and triangles of a mesh.
    explicit VertexHelper(const UIMesh& mesh);

    int32_t currentVertCount() const noexcept { return static_cast<int32_t>(m_Vertices.size()); }
    int32_t currentIndexCount() const noexcept { return static_cast<int32_t>(m_Indices.size()); }

    void Clear() {
        m_Vertices.clear();
        m_Indices.clear();
    }
    void AddVert(const UIVertex& v) { m_Vertices.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1 = {});
    // Raises ArgumentOutOfRangeException ("index") for an index outside the vertices.
    void AddTriangle(int32_t i0, int32_t i1, int32_t i2);
    // Four corners in drawing order; triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(std::span<const UIVertex> quad);
    // Vertices with their own indices (offset by the vertices already present).
    void AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int32_t> indices);
    // A triangle list: every three vertices one triangle.
    void AddUIVertexTriangleStream(std::span<const UIVertex> stream);

    // Raise ArgumentOutOfRangeException ("i") for an index outside the vertices.
    void PopulateUIVertex(UIVertex& vertex, int32_t i) const;
    void SetUIVertex(const UIVertex& vertex, int32_t i);

    // The triangle list: one vertex per index.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    void FillMesh(UIMesh& mesh) const;

    const std::vector<UIVertex>& Vertices() const noexcept { return m_Vertices; }
    const std::vector<int32_t>& Indices() const noexcept { return m_Indices; }

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<int32_t> m_Indices;
};

}  // namespace Engine
