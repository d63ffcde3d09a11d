/*
 * Checks the draw queues from record creation to the commands that reach the device. The plain
 * tests cover pooling, count limits and kinds without a scene. The fixture tests build a small
 * pipeline with one camera, queue requests in the registered record, step the player once and
 * compare the device's text trace. The pool, the pipeline asset and the settings manager are
 * process-wide, so the fixture resets or sets them up for each test.
 */
#include "render/features/drawing/ZDrawMeshInstFeature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

using Engine::Matrix4x4;

// Smallest renderer that runs the features: passes are created in the constructor, and each Setup
// flushes settings, names the targets and enqueues.
class DrawTestRenderer : public ZRenderer {
public:
    explicit DrawTestRenderer(ZRendererData& d) : ZRenderer(d) { CreateFeaturePasses(); }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        // The names reappear in the trace, where the expected SetRenderTarget and Blit lines look
        // for them.
        ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }
};

class DrawTestRendererData : public ZRendererData {
public:
    std::unique_ptr<Engine::Renderer> CreateRenderer() override { return std::make_unique<DrawTestRenderer>(*this); }
};

// Identity matrices are enough, since the tests check how many instances are drawn and not where.
MatrixArray Matrices(size_t n) { return std::make_shared<std::vector<Matrix4x4>>(n, Matrix4x4::identity); }

class DrawMeshInstTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records left by an earlier test would upset the exact pool sizes checked below.
        DrawMeshInstInfo::ClearCache();
        Engine::Screen::SetResolution(64, 32);
        data = Engine::MakeObject<DrawTestRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        feature = Engine::MakeObject<ZDrawMeshInstFeature>();
        // The feature must be listed before a renderer is built, because DrawTestRenderer creates
        // the feature passes in its constructor.
        data->rendererFeatures = {feature};
        auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList.push_back(data);
        Engine::RenderPipeline::SetAsset(asset);
        ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
        auto cameraObject = Engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        holder = Engine::SceneObject::Create("Draws");
        // Adding the component is what registers the record that Record() looks up.
        component = holder->AddComponent<ZDrawMeshSettingsComponent>();
        // One pass is enough although tests queue pass numbers up to 3: they compare the recorded
        // arguments, not pixels.
        Engine::ShaderPass pass;
        pass.name = "Unlit";
        pass.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color& c) {
            c = {1, 1, 1, 1};
            return true;
        };
        material = Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/Queued", {pass}));
        material->SetName("Queued");
        mesh = Engine::Mesh::Quad();
    }
    void TearDown() override {
        Engine::RenderPipeline::SetAsset({});
        DrawMeshInstInfo::ClearCache();
    }
    std::vector<std::string> Frame() {
        // Cleared first so that the returned lines belong to this single step.
        Engine::RenderDevice::Trace().Clear();
        player.Step();
        return Engine::RenderDevice::Trace().Lines();
    }
    static int Count(const std::vector<std::string>& lines, const std::string& text) {
        int n = 0;
        // Adds 1 per matching line, however often the text occurs in it. The match is by
        // substring, so a bare pass name counts both its BeginPass and EndPass lines.
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    // Null while the component is disabled, so tests that need the record assert it first.
    std::shared_ptr<ZDrawMeshInstData> Record() { return ZRenderSettingsManager::Get().GetData<ZDrawMeshInstData>(); }

    Testing::TestPlayer player;
    Engine::Ref<DrawTestRendererData> data;
    Engine::Ref<ZDrawMeshInstFeature> feature;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::SceneObject> holder;
    Engine::Ref<ZDrawMeshSettingsComponent> component;
    Engine::Ref<Engine::Material> material;
    Engine::Ref<Engine::Mesh> mesh;
};

TEST(DrawMeshInstInfoTest, NewTakesTheArrayLengthForANegativeCountAndThePoolIsAStack) {
    DrawMeshInstInfo::ClearCache();
    const auto ten = Matrices(10);
    // These temporaries die without going through ClearList, so the pool is still empty when the
    // list below is built.
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, -1)->count, 10);
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, 0)->count, 0);
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, {}, {}, -1)->count, 0);
    EXPECT_EQ(DrawMeshInstInfo(nullptr, 2, nullptr, 1, ten, nullptr, -1).count, 10);

    std::vector<DrawMeshInstInfo::Ptr> list = {DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, 1),
                                               DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, 2),
                                               DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, 3)};
    // Addresses are taken before ClearList moves the pointers out of the list. They stay valid
    // afterwards because the pool owns the records.
    const std::vector<DrawMeshInstInfo*> raw = {list[0].get(), list[1].get(), list[2].get()};
    DrawMeshInstInfo::ClearList(list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(DrawMeshInstInfo::cacheDrawInfos().size(), 3u);
    EXPECT_EQ(raw[2]->matrixArray, nullptr);  // pooled records hold nothing alive
    // ClearList pushed records 0, 1, 2 and New pops from the back, so they return as 2, 1, 0 and
    // the pool ends empty.
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, -1).get(), raw[2]);
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, -1).get(), raw[1]);
    EXPECT_EQ(DrawMeshInstInfo::New({}, 0, {}, -1, ten, {}, -1).get(), raw[0]);
    EXPECT_TRUE(DrawMeshInstInfo::cacheDrawInfos().empty());
    DrawMeshInstInfo::ClearCache();
}

TEST(DrawMeshInstInfoTest, DrawableCountStaysWithinTheArray) {
    struct Case {
        size_t length;
        int32_t count;
        bool array;
        int32_t drawable;
    };
    // Covers a count below the length, one above it (25 over 10 gives 10), zero, an empty array
    // and no array at all.
    for (const Case& c : {Case{10, 4, true, 4}, Case{10, 25, true, 10}, Case{10, 0, true, 0},
                          Case{0, 3, true, 0}, Case{0, 3, false, 0}}) {
        DrawMeshInstInfo info;
        info.matrixArray = c.array ? Matrices(c.length) : nullptr;
        info.count = c.count;
        EXPECT_EQ(info.DrawableCount(), c.drawable) << c.length << " " << c.count;
    }
}

TEST(DrawMeshInstInfoTest, EachFactorySetsItsKindAndADefaultRecordHasNone) {
    const auto m = Engine::Mesh::Quad();
    EXPECT_EQ(DrawMeshInfo().type(), 0);
    EXPECT_EQ(DrawMeshInfo::Create(m, Matrix4x4::identity, {}).type(), 1);
    EXPECT_EQ(DrawMeshInfo::CreateWithSubmesh(m, Matrix4x4::identity, {}, 1).type(), 2);
    // Submesh 1 and pass 2 differ from the defaults 0 and -1, so a value lost in the chain of
    // factories would show.
    const DrawMeshInfo three = DrawMeshInfo::CreateWithPass(m, Matrix4x4::identity, {}, 1, 2);
    EXPECT_EQ(three.type(), 3);
    EXPECT_EQ(three.submeshIndex, 1);
    EXPECT_EQ(three.shaderPass, 2);
    EXPECT_EQ(DrawMeshInfo::CreateWithProperties(m, Matrix4x4::identity, {}, 0, 0, {}).type(), 4);
    EXPECT_EQ(DrawBlitInfo().type(), 0);
    EXPECT_EQ(DrawBlitInfo::ToDestination("_A", "_B", {}, 0).type(), 1);
    EXPECT_EQ(DrawBlitInfo::ToColorTarget("_A", {}, 0).type(), 2);
    EXPECT_EQ(DrawBlitInfo::ToColorTargetAllPasses("_A", {}).type(), 3);
    EXPECT_EQ(DrawBlitInfo::ColorTargetOntoItself({}).type(), 4);
}

TEST_F(DrawMeshInstTest, AnEmptyFrameEnqueuesNoPassAndMakesNoCommandBuffer) {
    // With the record present, the missing pass below is due to the empty queues and not to a
    // missing registration.
    ASSERT_TRUE(Record());
    const auto lines = Frame();
    EXPECT_EQ(Count(lines, "ZDrawMeshInstPass"), 0);
    EXPECT_EQ(Count(lines, "RTS_Soliders"), 0);
}

// One frame mixes each kind with entries that must be skipped, then compares the whole command
// sequence, so order counts as well as content.
TEST_F(DrawMeshInstTest, QueuedDrawsAreRecordedByKindAndTheQueuesEmpty) {
    const auto record = Record();
    ASSERT_TRUE(record);
    // Asks for 25 instances over 10 matrices; the trace must show count=10.
    record->m_instInfos.push_back(DrawMeshInstInfo::New(mesh, 0, material, 0, Matrices(10), {}, 25));
    record->m_instInfos.push_back(DrawMeshInstInfo::New(mesh, 0, {}, 0, Matrices(10), {}, -1));  // no material
    // Without an array DrawableCount is 0, so the slicing loop never runs and no draw is recorded.
    record->m_instInfos.push_back(DrawMeshInstInfo::New(mesh, 0, material, -1, {}, {}, 5));     // no array
    auto block = std::make_shared<Engine::PropertyBlock>();
    record->m_meshInfos = {DrawMeshInfo::Create(mesh, Matrix4x4::identity, material),
                           DrawMeshInfo::CreateWithSubmesh(mesh, Matrix4x4::identity, material, 1),
                           DrawMeshInfo::CreateWithPass(mesh, Matrix4x4::identity, material, 0, 2),
                           DrawMeshInfo::CreateWithProperties(mesh, Matrix4x4::identity, material, 0, 3, block),
                           DrawMeshInfo::Create(mesh, Matrix4x4::identity, {}), DrawMeshInfo()};
    record->m_blitInfos = {DrawBlitInfo::ToDestination("_Src", "_Dst", material, 1),
                           DrawBlitInfo::ToColorTarget("_Src", material, 2),
                           DrawBlitInfo::ToColorTargetAllPasses("_Src", material),
                           DrawBlitInfo::ColorTargetOntoItself(material), DrawBlitInfo()};
    // Differs from the default 300, which shows that the feature's event is copied to the pass.
    feature->renderPassEvent = 310;
    const auto lines = Frame();
    EXPECT_EQ(Count(lines, "BeginPass ZDrawMeshInstPass event=310"), 1);
    const std::vector<std::string> expected = {
        "ExecuteCommandBuffer RTS_Soliders",
        "SetRenderTarget _CameraColorTexture depth=_CameraDepthAttachment load=Load store=Store",
        "DrawMeshInstanced Quad material=Queued submesh=0 pass=0 count=10",
        "DrawMesh Quad material=Queued submesh=0 pass=-1",
        "DrawMesh Quad material=Queued submesh=1 pass=-1",
        "DrawMesh Quad material=Queued submesh=0 pass=2",
        "DrawMesh Quad material=Queued submesh=0 pass=3",
        "Blit _Src -> _Dst material=Queued pass=1",
        "Blit _Src -> _CameraColorTexture material=Queued pass=2",
        "Blit _Src -> _CameraColorTexture material=Queued pass=-1",
        "Blit _CameraColorTexture -> _CameraColorTexture material=Queued pass=-1",
        "EndPass ZDrawMeshInstPass"};
    std::vector<std::string> got;
    bool in = false;
    for (const auto& l : lines) {
        // Collection starts at the command buffer, leaving out the BeginPass line checked above.
        if (l == "ExecuteCommandBuffer RTS_Soliders") in = true;
        if (in) got.push_back(l);
        // Tested after the push, so that the EndPass line is itself collected as the last expected
        // entry.
        if (l.rfind("EndPass ZDrawMeshInstPass", 0) == 0) in = false;
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(record->IsEmpty());
    // All three instanced records are pooled, including the two that drew nothing.
    EXPECT_EQ(DrawMeshInstInfo::cacheDrawInfos().size(), 3u);
}

TEST_F(DrawMeshInstTest, LongInstancedRecordsAreSplitWithinTheDeviceLimit) {
    Record()->m_instInfos.push_back(DrawMeshInstInfo::New(mesh, 0, material, 0, Matrices(2500), {}, -1));
    const auto lines = Frame();
    // 2500 instances split as 1023 + 1023 + 454.
    EXPECT_EQ(Count(lines, "DrawMeshInstanced Quad material=Queued submesh=0 pass=0 count=1023"), 2);
    EXPECT_EQ(Count(lines, "DrawMeshInstanced Quad material=Queued submesh=0 pass=0 count=454"), 1);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Exception), 0);
}

// Recording empties the queues, so when the second camera's turn comes the record is empty and its
// feature enqueues nothing.
TEST_F(DrawMeshInstTest, TheFirstCameraDrainsTheQueues) {
    auto second = Engine::SceneObject::Create("Second");
    second->AddComponent<Engine::Camera>()->depth = 1;
    second->AddComponent<Engine::AdditionalCameraData>();
    Record()->m_meshInfos.push_back(DrawMeshInfo::Create(mesh, Matrix4x4::identity, material));
    const auto lines = Frame();
    EXPECT_EQ(Count(lines, "BeginPass ZDrawMeshInstPass"), 1);
    // The space after DrawMesh keeps DrawMeshInstanced lines out of this count.
    EXPECT_EQ(Count(lines, "DrawMesh Quad"), 1);
    EXPECT_EQ(Count(lines, "BeginCamera"), 2);
}

TEST_F(DrawMeshInstTest, DisablingTheComponentDropsTheQueuesWithoutPooling) {
    // The local pointer keeps the record alive, so it can still be inspected after it is
    // unregistered.
    const auto record = Record();
    record->m_instInfos.push_back(DrawMeshInstInfo::New(mesh, 0, material, 0, Matrices(4), {}, -1));
    record->m_meshInfos.push_back(DrawMeshInfo::Create(mesh, Matrix4x4::identity, material));
    record->m_blitInfos.push_back(DrawBlitInfo::ColorTargetOntoItself(material));
    component->SetEnabled(false);
    EXPECT_TRUE(record->IsEmpty());
    // The queue was cleared directly and not through ClearList, so its instanced record was
    // released.
    EXPECT_TRUE(DrawMeshInstInfo::cacheDrawInfos().empty());
    EXPECT_EQ(Record(), nullptr);
    EXPECT_EQ(Count(Frame(), "ZDrawMeshInstPass"), 0);
    component->SetEnabled(true);
    // Enabling registers the same record object again, so a pointer held by game code stays
    // usable.
    EXPECT_EQ(Record(), record);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
