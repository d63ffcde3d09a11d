/*
 * Renders whole frames through a small pipeline and compares which passes drew, and in what order.
 * Passes append their tag to a shared list when they execute, so a pass that is switched off shows
 * as a missing tag. The test renderer has two passes of its own, and the feature's pass falls
 * between them once a record is registered with the settings manager. The asset holds an active
 * feature, a null slot and an inactive feature, so the loops over features meet these three cases
 * in each frame.
 */
#include "render/features/ZRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZLightingSettingsData.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRendererUtils.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Passes are built inside features and renderers, which know nothing of the fixture, so they reach
// its list through this pointer.
std::vector<std::string>* g_Notes = nullptr;

class NotingPass : public ZRenderPass {
public:
    explicit NotingPass(std::string tag, int32_t event) : ZRenderPass(std::move(tag)) { renderPassEvent = event; }
    void Execute(Engine::RenderContext&, Engine::RenderingData&) override {
        // The check sits in Execute, not at enqueueing, so a disabled or overridden pass stays in
        // the queue and merely leaves no note.
        if (IsSwitchedOff()) return;
        if (g_Notes) g_Notes->push_back(m_PassTag);
    }
};

// Carries no settings; that it is registered is the whole signal TestFeature looks for.
class Record : public ZBaseRenderSettingsData {
public:
    bool Sync(bool) override { return true; }
};

// Enqueues its pass only while its record is registered.
class TestFeature : public ZRendererFeature {
public:
    explicit TestFeature(std::string name) : ZRendererFeature(std::move(name)) {}
    void CreatePasses() override {
        ++created;
        // Feature "A" gets a pass tagged "APass". Its event 300 lies between the renderer's 250
        // and 350, so it draws after the opaques and before the sky. The counter above also counts
        // calls that build nothing.
        if (hRenderer != nullptr) pass = std::make_unique<NotingPass>(Name() + "Pass", 300);
    }
    void DisablePasses(const std::string& ptag, bool isDisabled) override {
        // "=on" means that disabling is switched on. Calls are noted whether the tag fits or not,
        // whereas the pass below changes only for the feature's own tag.
        told.push_back(ptag + (isDisabled ? "=on" : "=off"));
        if (pass && ptag == passTag) pass->m_IsDisabled = isDisabled;
    }
    void EnqueuePasses(Engine::Renderer& r, Engine::RenderingData&) override {
        if (!ZRenderSettingsManager::Get().GetData<Record>() || !pass) return;
        r.EnqueuePass(pass.get());
    }
    int created = 0;
    std::vector<std::string> told;
    std::unique_ptr<NotingPass> pass;
};

class TestZRenderer : public ZRenderer {
public:
    explicit TestZRenderer(ZRendererData& d) : ZRenderer(d), opaque("RenderOpaques", 250), sky("DrawSkybox", 350) {
        // These pointers lead into this very object, so it must stay where it was built;
        // CreateRenderer keeps it on the heap.
        m_Passes = {&opaque, &sky};
        CreateFeaturePasses();
    }
    void Setup(Engine::RenderContext&, Engine::RenderingData& data) override {
        // Goes first, so features enqueue against settings already synced for this frame.
        FlushRenderSettings();
        EnqueuePass(&opaque);
        EnqueueFeatures(data, data.cameraData.isDepthTarget, prepass);
        EnqueuePass(&sky);
    }
    NotingPass opaque, sky;
    bool prepass = false;
};

class TestZRendererData : public ZRendererData {
public:
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        auto r = std::make_unique<TestZRenderer>(*this);
        // Not owned: valid only while the pipeline keeps the renderer. After SetAsset({}) the
        // tests do not read through it again.
        last = r.get();
        return r;
    }
    TestZRenderer* last = nullptr;
};

class ZRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Notes = &notes;
        Engine::Screen::SetResolution(64, 64);
        data = Engine::MakeObject<TestZRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        a = Engine::MakeObject<TestFeature>("A");
        b = Engine::MakeObject<TestFeature>("B");
        a->passTag = "APass";
        b->m_Active = false;
        // The null slot shows that the loops over features skip a missing entry.
        data->rendererFeatures = {a, nullptr, b};
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        auto o = Engine::SceneObject::Create("Main");
        camera = o->AddComponent<Engine::Camera>();
        o->AddComponent<Engine::AdditionalCameraData>();
    }
    void TearDown() override {
        // Letting go of the asset disposes the renderer and cleans the manager up while the
        // fixture's features still exist.
        Engine::RenderPipeline::SetAsset({});
        g_Notes = nullptr;
    }
    // Clears before stepping, so the result holds the tags of one frame, in drawing order.
    std::vector<std::string> Frame() {
        notes.clear();
        player.Step();
        return notes;
    }

    Testing::TestPlayer player;
    std::vector<std::string> notes;
    Engine::Ref<TestZRendererData> data;
    Engine::Ref<TestFeature> a, b;
    Engine::Ref<Engine::Camera> camera;
};

using V = std::vector<std::string>;

TEST_F(ZRendererTest, FeaturesGetTheirPassesAndEnqueueOnlyWithARecord) {
    // No record is registered yet, so feature A is active and has its pass but does not enqueue
    // it.
    EXPECT_EQ(Frame(), (V{"RenderOpaques", "DrawSkybox"}));
    ASSERT_NE(data->last, nullptr);
    EXPECT_TRUE(ZRenderSettingsManager::Get().isInited());
    // Inactive features still get their renderer and passes.
    EXPECT_EQ(a->hRenderer, data->last);
    EXPECT_EQ(b->hRenderer, data->last);
    EXPECT_EQ(b->created, 1);
    auto rec = std::make_shared<Record>();
    ZRenderSettingsManager::Get().AddData(rec);
    EXPECT_EQ(Frame(), (V{"RenderOpaques", "APass", "DrawSkybox"}));
    ZRenderSettingsManager::Get().RemoveData(rec);
    EXPECT_EQ(Frame(), (V{"RenderOpaques", "DrawSkybox"}));

    // Pipeline masks: bit 1 without a prepass, bit 2 with one; 0 never.
    ZRenderSettingsManager::Get().AddData(rec);
    struct Case {
        int32_t mask;
        bool prepass;
        bool enqueued;
    };
    for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{2, false, false}, Case{2, true, true},
                          Case{0, false, false}, Case{0, true, false}, Case{-1, true, true}}) {
        a->activePipelineMask.mask = c.mask;
        // Set directly on the test renderer, which hands it to EnqueueFeatures; no prepass is
        // drawn.
        data->last->prepass = c.prepass;
        V got = Frame();
        // Three tags mean that A drew between opaques and sky, two that it was left out. The mask
        // -1 has every bit set and so passes with a prepass.
        EXPECT_EQ(got.size() == 3, c.enqueued) << c.mask << " " << c.prepass;
    }

    // Dispose cleans the manager up and drops the back references.
    Engine::RenderPipeline::SetAsset({});
    EXPECT_FALSE(ZRenderSettingsManager::Get().isInited());
    EXPECT_EQ(a->hRenderer, nullptr);
}

TEST_F(ZRendererTest, SwitchTable) {
    // A frame goes first so that the renderer exists and has inited the manager, which refuses
    // AddData before that.
    Frame();
    ZRenderSettingsManager::Get().AddData(std::make_shared<Record>());
    // Disabled: the pass stays enqueued but draws nothing; features that are active are told.
    ZRendererUtils::DisablePasses(camera, "RenderOpaques", true);
    EXPECT_EQ(Frame(), (V{"APass", "DrawSkybox"}));
    // Opaques, A and sky are all queued, though just two of them left a note.
    EXPECT_EQ(data->last->ActiveRenderPassQueue().size(), 3u);
    EXPECT_EQ(a->told, (V{"RenderOpaques=on"}));
    EXPECT_TRUE(b->told.empty());
    ZRendererUtils::DisablePasses(camera, "APass", true);
    EXPECT_EQ(Frame(), (V{"DrawSkybox"}));
    ZRendererUtils::DisablePasses(camera, "RenderOpaques", false);
    ZRendererUtils::DisablePasses(camera, "APass", false);
    // Overriding reaches the renderer's own passes only.
    data->last->OverridePasses("DrawSkybox", true);
    data->last->OverridePasses("APass", true);
    // The sky is silenced by its override. "APass" matches none of the renderer's own passes, so A
    // still draws.
    EXPECT_EQ(Frame(), (V{"RenderOpaques", "APass"}));
    data->last->OverridePasses("DrawSkybox", false);

    ZRendererUtils::SetRenderFeatureActive(camera, "A", false);
    EXPECT_FALSE(a->m_Active);
    EXPECT_EQ(Frame(), (V{"RenderOpaques", "DrawSkybox"}));
    // Neither an unknown name nor an empty one may switch a feature on: A stays off, and so does
    // B.
    ZRendererUtils::SetRenderFeatureActive(camera, "Unknown", true);
    ZRendererUtils::SetRenderFeatureActive(camera, "", true);
    EXPECT_FALSE(a->m_Active);
    EXPECT_FALSE(b->m_Active);
    ZRendererUtils::SetRenderFeatureActive(camera, "A", true);
    EXPECT_TRUE(a->m_Active);

    // No camera, or a camera without additional data: nothing happens.
    ZRendererUtils::DisablePasses(nullptr, "RenderOpaques", true);
    ZRendererUtils::SwitchRenderer(nullptr, 3);
    EXPECT_EQ(ZRendererUtils::GetCameraData(nullptr), nullptr);
    EXPECT_EQ(ZRendererUtils::GetRenderer(nullptr), nullptr);
    // Has a camera but no additional data, so SwitchRenderer finds nowhere to store the index.
    auto bare = Engine::SceneObject::Create("bare")->AddComponent<Engine::Camera>();
    ZRendererUtils::SwitchRenderer(bare, 2);
    EXPECT_EQ(ZRendererUtils::GetCameraData(bare), nullptr);
    ZRendererUtils::SwitchRenderer(camera, 0);
    EXPECT_EQ(ZRendererUtils::GetCameraData(camera)->rendererIndex, 0);
    EXPECT_EQ(ZRendererUtils::GetRenderer(camera), data->last);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell

namespace DWEX::Rendering::Zell {
namespace {

// Sets the record against brightness: the engine alone would take the brighter sun, while the
// record names the dimmer moon as main light and the sun for shadows. Two different lights show
// that the two choices do not depend on each other.
TEST_F(ZRendererTest, SceneLightRecordChoosesTheMainLight) {
    auto light = [](const char* name, Engine::Color c, float intensity) {
        auto l = Engine::SceneObject::Create(name)->AddComponent<Engine::Light>();
        l->color = c;
        l->intensity = intensity;
        return l;
    };
    auto sun = light("sun", {1, 0, 0, 1}, 2);
    auto moon = light("moon", {0, 0, 1, 1}, 1);
    static const int32_t color = Engine::PropertyId::Of("_MainLightColor");
    Frame();
    // The global is color times intensity: the sun's red of 1 at intensity 2 gives 2.
    EXPECT_FLOAT_EQ(Engine::RenderDevice::Globals().GetColor(color).r, 2);
    // The sun is the main light here, yet no shadow light is chosen, since that choice has no
    // fallback without a record.
    EXPECT_EQ(data->last->mainShadowLightIndex(), -1);
    auto rec = std::make_shared<ZSceneLightData>();
    rec->mainLight = moon;
    rec->mainShadowLight = sun;
    ZRenderSettingsManager::Get().AddData(rec);
    Frame();
    const Engine::Color c = Engine::RenderDevice::Globals().GetColor(color);
    // The moon is pure blue at intensity 1, so red drops from 2 to 0 and blue becomes 1.
    EXPECT_FLOAT_EQ(c.r, 0);
    EXPECT_FLOAT_EQ(c.b, 1);
    // Checks only that a light was found, without relying on the sun's place among the visible
    // lights.
    EXPECT_GE(data->last->mainShadowLightIndex(), 0);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
