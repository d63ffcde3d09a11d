/*
 * Tests the vertex and index bookkeeping of the mesh builder: quads, access to single vertices, a
 * round trip through a triangle stream and a mesh, and streams with their own indices. Most cases
 * build their vertices with At, which varies only x and y, so comparing positions is enough to
 * tell corners apart.
 */
#include "engine/ui/graphics/VertexHelper.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"

namespace Engine {
namespace {

UIVertex At(float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    return v;
}

TEST(VertexHelper, QuadsTakeTwoTrianglesAndStreamSixVertices) {
    VertexHelper vh;
    const UIVertex quad[4] = {At(0, 0), At(0, 1), At(1, 1), At(1, 0)};
    vh.AddUIVertexQuad(quad);
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 8);
    EXPECT_EQ(vh.currentIndexCount(), 12);
    // The second quad starts at 4, the vertex count before it was added.
    EXPECT_EQ(vh.Indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 12u);
    // Corners 2 and 0 appear twice because both triangles share that diagonal.
    const int corner[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Vector2(stream[static_cast<size_t>(k)].position), Vector2(quad[corner[k]].position));
}

TEST(VertexHelper, ReadsAndWritesSingleVertices) {
    VertexHelper vh;
    vh.AddVert({1, 2, 0}, {10, 20, 30, 40}, {0.5f, 0.25f});
    UIVertex v;
    vh.PopulateUIVertex(v, 0);
    EXPECT_EQ(v.color, Color32(10, 20, 30, 40));
    v.position.x = 9;
    vh.SetUIVertex(v, 0);
    vh.PopulateUIVertex(v, 0);
    EXPECT_FLOAT_EQ(v.position.x, 9);
    // With one vertex stored, 1 is the first index past the end.
    EXPECT_THROW(vh.PopulateUIVertex(v, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(vh.SetUIVertex(v, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(vh.AddTriangle(0, 0, 5), ArgumentOutOfRangeException);
}

TEST(VertexHelper, TriangleStreamRoundTripsThroughAMesh) {
    const std::vector<UIVertex> stream = {At(0, 0), At(0, 1), At(1, 1), At(1, 1), At(1, 0), At(0, 0), At(5, 5)};
    VertexHelper vh;
    vh.AddUIVertexTriangleStream(stream);  // the incomplete last triangle is left out
    EXPECT_EQ(vh.currentVertCount(), 6);
    UIMesh mesh;
    vh.FillMesh(mesh);
    EXPECT_EQ(mesh.VertexCount(), 6);
    EXPECT_EQ(mesh.triangles.size(), 6u);
    // The mesh holds two whole triangles with valid indices, so reading it back loses nothing.
    VertexHelper back(mesh);
    EXPECT_EQ(back.currentVertCount(), 6);
    EXPECT_EQ(back.currentIndexCount(), 6);
    vh.Clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

TEST(VertexHelper, StreamsWithIndicesAreOffsetAndChecked) {
    VertexHelper vh;
    vh.AddVert(At(0, 0));
    const std::vector<UIVertex> verts = {At(1, 0), At(1, 1), At(0, 1)};
    // The vertex already present shifts 0, 1, 2 to 1, 2, 3, and 7 to 8, past the 4 vertices.
    const std::vector<int32_t> indices = {0, 1, 2, 0, 1, 7};
    vh.AddUIVertexStream(verts, indices);
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.Indices(), (std::vector<int32_t>{1, 2, 3}));  // the triangle pointing outside is dropped
}

}  // namespace
}  // namespace Engine
