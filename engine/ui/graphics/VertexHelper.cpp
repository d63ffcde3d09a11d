/*
 * Builds UI geometry as a vertex list plus a triangle index list, and converts between that form,
 * flat triangle streams and UIMesh. The adding methods append, so indices that come with new
 * vertices are shifted by the vertex count taken before the append. Indices are checked on the way
 * in, by throwing or by dropping, which is why GetUIVertexStream can look vertices up without a
 * check of its own.
 */
#include "engine/ui/graphics/VertexHelper.h"

#include "engine/base/Exceptions.h"

namespace Engine {

VertexHelper::VertexHelper(const UIMesh& mesh) {
    const size_t n = mesh.vertices.size();
    m_Vertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        UIVertex& v = m_Vertices[i];
        v.position = mesh.vertices[i];
        // Where an attribute array is shorter than the positions, the UIVertex defaults stay:
        // white, and zero coordinates.
        if (i < mesh.colors.size()) v.color = mesh.colors[i];
        if (i < mesh.uv.size()) v.uv0 = mesh.uv[i];
        if (i < mesh.uv2.size()) v.uv1 = mesh.uv2[i];
    }
    for (int32_t idx : mesh.triangles)
        if (idx >= 0 && static_cast<size_t>(idx) < n) m_Indices.push_back(idx);
    // Integer division cuts the list to whole triangles: 8 indices become 6.
    m_Indices.resize(m_Indices.size() / 3 * 3);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1) {
    m_Vertices.push_back(UIVertex{position, color, uv0, uv1});
}

void VertexHelper::AddTriangle(int32_t i0, int32_t i1, int32_t i2) {
    // All three indices are checked before the first is stored, so a throw leaves the index list
    // unchanged.
    const int32_t n = currentVertCount();
    for (int32_t i : {i0, i1, i2})
        if (i < 0 || i >= n) throw ArgumentOutOfRangeException("index");
    m_Indices.push_back(i0);
    m_Indices.push_back(i1);
    m_Indices.push_back(i2);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex> quad) {
    if (quad.size() < 4) throw ArgumentException("A quad needs four vertices.");
    // Taken before the corners go in. With 4 vertices present the new triangles are (4, 5, 6) and
    // (6, 7, 4).
    const int32_t start = currentVertCount();
    for (size_t i = 0; i < 4; ++i) m_Vertices.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int32_t> indices) {
    const int32_t start = currentVertCount();
    m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
    const int32_t n = currentVertCount();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int32_t a = indices[i] + start, b = indices[i + 1] + start, c = indices[i + 2] + start;
        // A triangle that points outside the vertices just added is skipped whole, while the
        // vertices themselves stay.
        if (a < start || b < start || c < start || a >= n || b >= n || c >= n) continue;
        m_Indices.push_back(a);
        m_Indices.push_back(b);
        m_Indices.push_back(c);
    }
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
    // Leftover vertices are not added either: a stream of 7 gives 6 vertices and 6 indices.
    const size_t whole = stream.size() / 3 * 3;
    const int32_t start = currentVertCount();
    m_Vertices.insert(m_Vertices.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
    for (size_t i = 0; i < whole; ++i) m_Indices.push_back(start + static_cast<int32_t>(i));
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int32_t i) const {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
    vertex = m_Vertices[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int32_t i) {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
    m_Vertices[static_cast<size_t>(i)] = vertex;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    // The caller's stream is replaced, not extended.
    stream.clear();
    stream.reserve(m_Indices.size());
    for (int32_t i : m_Indices) stream.push_back(m_Vertices[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
    mesh.Clear();
    const size_t n = m_Vertices.size();
    mesh.vertices.resize(n);
    mesh.colors.resize(n);
    mesh.uv.resize(n);
    mesh.uv2.resize(n);
    for (size_t i = 0; i < n; ++i) {
        mesh.vertices[i] = m_Vertices[i].position;
        mesh.colors[i] = m_Vertices[i].color;
        mesh.uv[i] = m_Vertices[i].uv0;
        mesh.uv2[i] = m_Vertices[i].uv1;
    }
    mesh.triangles = m_Indices;
}

}  // namespace Engine
