/*
 * Runs the drawing passes in a real pipeline frame and checks them by the lines the render device
 * writes to its trace. A small renderer owns the passes and enqueues them all; its data asset
 * hands the test a pointer to it, through which passes are switched off between two frames.
 */
#include "render/features/ZDrawObjectsPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderer.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// The passes are members and m_Passes points at them, so an instance must stay where it was built;
// a copy would point into the original.
class DrawingRenderer : public ZRenderer {
public:
    explicit DrawingRenderer(ZRendererData& d)
        : ZRenderer(d),
          opaque("RenderOpaques", true, 250, 0, 2500, 0x5u),
          transparent("RenderTransparents", false, 450, 2501, 3000, 0xFFFFFFFFu),
          post("RenderPostTransparent", false, 461, 3001, 5000, 0xFFFFFFFFu) {
        m_Passes = {&opaque, &sky, &transparent, &post, &callbacks};
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData&) override {
        for (ZRenderPass* p : m_Passes) EnqueuePass(p);
    }
    ZDrawObjectsPass opaque, transparent, post;
    ZDrawSkyboxPass sky;
    ZInvokeOnRenderObjectCallbackPass callbacks;
};

class DrawingRendererData : public ZRendererData {
public:
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        auto r = std::make_unique<DrawingRenderer>(*this);
        // A plain pointer that owns nothing: the renderer belongs to the caller of CreateRenderer,
        // and last is usable only while that caller keeps it.
        last = r.get();
        return r;
    }
    DrawingRenderer* last = nullptr;
};

TEST(ZDrawObjectsPassTest, DrawsItsQueueRangesAndStopsWhenSwitchedOff) {
    Testing::TestPlayer player;
    Engine::Screen::SetResolution(32, 32);
    auto data = Engine::MakeObject<DrawingRendererData>();
    data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
    auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
    asset->m_RendererDataList.push_back(data);
    Engine::RenderPipeline::SetAsset(asset);
    Engine::SceneObject::Create("cam")->AddComponent<Engine::Camera>();

    auto draws = [&] {
        // Clearing first limits the list to the lines of this one step. Lines are cut at "
        // count=", and one without it is kept whole, since substr accepts npos as a length.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        std::vector<std::string> out;
        for (const auto& l : Engine::RenderDevice::Trace().Lines())
            if (l.rfind("DrawRenderers", 0) == 0 || l.rfind("DrawSkybox", 0) == 0 ||
                l.rfind("InvokeOnRenderObjectCallbacks", 0) == 0)
                out.push_back(l.substr(0, l.find(" count=")));
        return out;
    };
    // The queue ranges adjoin without overlapping (2500/2501, 3000/3001), which identifies each
    // pass by its range; mask=5 is the 0x5u given to the opaque pass.
    const auto all = draws();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_NE(all[0].find("queue=0..2500 mask=5"), std::string::npos) << all[0];
    EXPECT_EQ(all[1].rfind("DrawSkybox", 0), 0u);
    EXPECT_NE(all[2].find("queue=2501..3000"), std::string::npos) << all[2];
    EXPECT_NE(all[3].find("queue=3001..5000"), std::string::npos) << all[3];
    EXPECT_EQ(all[4], "InvokeOnRenderObjectCallbacks");

    // Passes are addressed by tag, and both ways of switching one off are used. Five lines drop to
    // three, so the transparent range moves from index 2 to index 0.
    data->last->DisablePasses("RenderOpaques", true);
    data->last->OverridePasses("ZDrawSkyboxPass", true);
    const auto fewer = draws();
    ASSERT_EQ(fewer.size(), 3u);
    EXPECT_NE(fewer[0].find("queue=2501..3000"), std::string::npos);
    EXPECT_EQ(data->last->opaque.passTag(), "RenderOpaques");
    EXPECT_EQ(data->last->callbacks.passTag(), "ZInvokeOnRenderObjectCallbackPass");
    // The pipeline asset is global state; clearing it keeps this renderer out of later tests.
    Engine::RenderPipeline::SetAsset({});
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
