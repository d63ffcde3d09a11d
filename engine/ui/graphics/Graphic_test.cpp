/*
 * Runs small UI scenes and checks what reaches each graphic's canvas renderer: mesh, colour,
 * texture and material. The rebuild tests follow one path: add a graphic to a child of the
 * fixture's scene, change it, let the scene update, then read the renderer back. Rebuilds are
 * deferred, so mesh checks must come after scene.Update(). The cross-fade tests step the player's
 * clock instead, and the raycast test asks the graphic directly.
 */
#include "engine/ui/graphics/Graphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/graphics/BaseMeshEffect.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace Engine {
namespace {

using GraphicsTesting::UiScene;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records its turn and moves every vertex right by its shift.
class Shift : public BaseMeshEffect {
public:
    Shift() = default;
    explicit Shift(std::string tag, float dx) : m_Tag(std::move(tag)), m_Dx(dx) {}
    using BaseMeshEffect::ModifyMesh;
    // Overriding one overload hides the base's others, so the using line above keeps them
    // callable. Each vertex is read whole, changed and written back, which leaves its colour and
    // texture coordinates as they were.
    void ModifyMesh(VertexHelper& vh) override {
        Calls().push_back(m_Tag);
        UIVertex v;
        for (int32_t i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.position.x += m_Dx;
            vh.SetUIVertex(v, i);
        }
    }

private:
    std::string m_Tag;
    float m_Dx = 0;
};

// A graphic on the legacy path, drawing the default quad.
class LegacyQuad : public Graphic {
public:
    // The legacy flag starts out true in Graphic and nothing here turns it off, so this class
    // needs no setup.
    LegacyQuad() = default;
};

// GoogleTest builds a new fixture for each test, so no test sees another's scene.
class GraphicRebuild : public ::testing::Test {
protected:
    // The log is static and outlives the fixture; names left by an earlier test would otherwise be
    // counted in this one.
    void SetUp() override { Calls().clear(); }
    UiScene scene;
};

TEST_F(GraphicRebuild, EnabledModifiersRunInComponentOrderOnBothPaths) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        Calls().clear();
        Ref<SceneObject> o = scene.Child(legacy ? "Legacy" : "Current", {0, 0}, {10, 10});
        // Both arms are converted to Ref<Graphic> because the conditional operator needs one
        // common type.
        Ref<Graphic> g = legacy ? Ref<Graphic>(o->AddComponent<LegacyQuad>()) : Ref<Graphic>(o->AddComponent<Image>());
        o->AddComponent<Shift>("second-added-first", 100.0f);
        // If this one ran, it would show twice: as an extra name in the log and as 1000 more in
        // the x checked below.
        o->AddComponent<Shift>("disabled", 1000.0f)->SetEnabled(false);
        o->AddComponent<Shift>("third", 10.0f);
        scene.Update();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"second-added-first", "third"}));
        const UIMesh& m = g->canvasRenderer()->GetMesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        // Vertex 0 is the bottom-left corner of a 10 wide quad, so it starts at -5; the two
        // enabled shifts add 100 + 10 and it ends at 105.
        EXPECT_FLOAT_EQ(m.vertices[0].x, -5 + 110);
    }
}

TEST_F(GraphicRebuild, DirtMarksQueueOneRebuild) {
    Ref<Image> img = scene.Child("Image", {0, 0}, {10, 10})->AddComponent<Image>();
    scene.Update();
    EXPECT_FALSE(img->VerticesDirty());
    img->SetColor(Color::red);
    EXPECT_TRUE(img->VerticesDirty());
    EXPECT_TRUE(CanvasUpdateRegistry::IsQueuedForGraphics(img.Get()));
    img->SetColor(Color::red);  // no change, nothing new
    scene.Update();
    EXPECT_FALSE(img->VerticesDirty());
    EXPECT_EQ(img->canvasRenderer()->GetMesh().colors[0], Color32(255, 0, 0, 255));
    // the material pass hands over the texture
    EXPECT_EQ(img->canvasRenderer()->GetTexture(), Texture2D::WhiteTexture());
    EXPECT_EQ(img->canvasRenderer()->GetMaterial(), UIMaterial::DefaultUI());
}

TEST_F(GraphicRebuild, ANegativeRectangleDrawsNothing) {
    Ref<Image> img = scene.Child("Image", {0, 0}, {10, 10})->AddComponent<Image>();
    // With a negative width the geometry pass skips OnPopulateMesh, so the renderer gets a mesh
    // without vertices.
    img->rectTransform()->SetSizeDelta({-5, 10});
    scene.Update();
    EXPECT_TRUE(img->canvasRenderer()->GetMesh().vertices.empty());
}

TEST_F(GraphicRebuild, CrossFadeMovesTheRendererColourOnItsClock) {
    Ref<Image> img = scene.Child("Image", {0, 0}, {10, 10})->AddComponent<Image>();
    CanvasRenderer* r = img->canvasRenderer();
    img->CrossFadeColor(Color::red, 0, false, true);
    EXPECT_EQ(r->GetColor(), Color::red);  // 0 is instant
    img->CrossFadeColor(Color(0, 0, 1, 0), 1.0f, false, true);
    EXPECT_TRUE(img->LastCrossFade().valid);
    EXPECT_FLOAT_EQ(img->LastCrossFade().duration, 1.0f);
    // 30 steps of 1/60 s are half of the 1 s fade from (1, 0, 0, 1) to (0, 0, 1, 0), so red and
    // alpha both stand near 0.5. The tolerance of 0.02 leaves room for one step, about 0.017.
    scene.player.Steps(30, 1.0 / 60.0);
    EXPECT_NEAR(r->GetColor().r, 0.5f, 0.02f);
    EXPECT_NEAR(r->GetColor().a, 0.5f, 0.02f);
    // 70 steps in total run past the end of the fade, so the target must be reached exactly and
    // not overshot.
    scene.player.Steps(40, 1.0 / 60.0);
    EXPECT_EQ(r->GetColor(), Color(0, 0, 1, 0));
    // the graphic's own colour is untouched
    EXPECT_EQ(img->color(), Color::white);

    // alpha only, on the unscaled clock while scaled time stands still
    Time::SetTimeScale(0);
    img->CrossFadeAlpha(1.0f, 0.5f, true);
    EXPECT_FALSE(img->LastCrossFade().useRGB);
    scene.player.Steps(40, 1.0 / 60.0);
    EXPECT_EQ(r->GetColor(), Color(0, 0, 1, 1));
    // The time scale is global; left at 0 it would freeze scaled fades in later tests.
    Time::SetTimeScale(1);
}

TEST_F(GraphicRebuild, ALaterCrossFadeReplacesTheRunningOne) {
    Ref<Image> img = scene.Child("Image", {0, 0}, {10, 10})->AddComponent<Image>();
    img->CrossFadeColor(Color::black, 1.0f, false, true);
    scene.player.Steps(10);
    img->CrossFadeColor(Color::white, 0, false, true);
    // These steps give the first fade time to overwrite white if it were still running.
    scene.player.Steps(60);
    EXPECT_EQ(img->canvasRenderer()->GetColor(), Color::white);
    EXPECT_EQ(img->LastCrossFade().targetColor, Color::white);
}

TEST_F(GraphicRebuild, RaycastsHitInsideAndMasksFilter) {
    Ref<Image> maskImg = scene.Child("Mask", {0, 0}, {100, 100})->AddComponent<Image>();  // 150..250, 100..200
    maskImg->SceneObjectPtr()->AddComponent<Mask>();
    Ref<Image> child =
        scene.Child("Child", {60, 0}, {100, 100}, Ref<SceneObject>(maskImg->SceneObjectPtr()))->AddComponent<Image>();
    // The child is centred 60 to the right of the mask and covers x 210..310, so only 210..250
    // lies inside both.
    EXPECT_TRUE(child->Raycast({240, 150}));   // inside both
    EXPECT_FALSE(child->Raycast({280, 150}));  // inside the child, outside the mask
    EXPECT_FALSE(child->Raycast({100, 150}));
    child->SetEnabled(false);
    EXPECT_FALSE(child->Raycast({240, 150}));
    // Disabling the child took it out of the registry; the mask's image is the one left.
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(scene.canvas.Get()).size(), 1u);
}

}  // namespace
}  // namespace Engine
