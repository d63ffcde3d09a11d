/*
 * Runs one player frame through a renderer with three filling passes, then checks which PNG files
 * the dump leaves and what pixels they hold. The passes write a temporary, a temporary whose name
 * is a path climbing out of the folder, and the camera target, so file naming and image content
 * are checked together. A second test calls the name and list helpers directly.
 */
#include "engine/render/pipeline/RenderDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/player/Screen.h"
#include "engine/ui/graphics/PngWriter.h"
#include "testing/TestPlayer.h"

namespace Engine {
namespace {

// Fills a named temporary, then the camera target, with one colour each.
class FillPass : public RenderPass {
public:
    FillPass(std::string name, int32_t evt, std::string target, Color c)
        : RenderPass(std::move(name)), m_Target(std::move(target)), m_Color(c) {
        renderPassEvent = evt;
    }
    void Execute(RenderContext& context, RenderingData&) override {
        CommandBuffer cmd(Name());
        // The literal name "camera" picks the camera's own target; other names, the hostile one
        // included, get an 8 by 4 temporary, the size the test gives the screen.
        const bool camera = m_Target == "camera";
        if (!camera) cmd.GetTemporaryRT(PropertyId::Of(m_Target), 8, 4);
        const RenderTargetIdentifier id =
            camera ? RenderTargetIdentifier::CameraTarget() : RenderTargetIdentifier(m_Target);
        cmd.SetRenderTarget(id);
        cmd.ClearRenderTarget(false, true, m_Color);
        context.ExecuteCommandBuffer(cmd);
    }

private:
    std::string m_Target;
    Color m_Color;
};

class TwoPassData : public RendererData {
public:
    class TwoPassRenderer : public Renderer {
    public:
        TwoPassRenderer(RendererData& d)
            : Renderer(d),
              first("Fill Temp", 100, "_Temp", Color::red),
              hostile("Hostile", 150, "../../escape", Color::green),
              second("Fill/Camera", 200, "camera", Color::blue) {}
        void Setup(RenderContext&, RenderingData&) override {
            EnqueuePass(&first);
            EnqueuePass(&hostile);
            EnqueuePass(&second);
        }
        // Setup queues raw pointers to these passes, so they live in the renderer and last as long
        // as it does.
        FillPass first, hostile, second;
    };
    std::unique_ptr<Renderer> CreateRenderer() override { return std::make_unique<TwoPassRenderer>(*this); }
};

TEST(RenderDumpTest, APlayerFrameDumpsTheNamedTargetsOfEachPass) {
    Testing::TestPlayer player;
    Screen::SetResolution(8, 4);
    RenderDevice::SetMode(RenderMode::Execute);
    auto data = MakeObject<TwoPassData>();
    auto asset = MakeObject<RenderPipelineAsset>();
    asset->m_RendererDataList.push_back(data);
    RenderPipeline::SetAsset(asset);
    SceneObject::Create("Main Camera")->AddComponent<Camera>();
    const std::string folder = player.PathIn("dumps");
    RenderDump::Configure(RenderDump::SplitList("_Temp,camera,../../escape"), folder);
    player.Step();
    RenderDump::Disable();
    // The current asset is process-wide state, so it is taken away before the next test.
    RenderPipeline::SetAsset({});

    std::vector<std::string> files;
    // The walk starts at the data root rather than the dump folder, so a file written beside the
    // folder would break the comparison too.
    for (const auto& f : std::filesystem::recursive_directory_iterator(player.DataRoot()))
        if (f.path().extension() == ".png")
            files.push_back(std::filesystem::relative(f.path(), player.DataRoot()).string());
    // Directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"dumps/0-MainCamera-0-FillTemp-_Temp.png",
                                               "dumps/0-MainCamera-1-Hostile-....escape.png",
                                               "dumps/0-MainCamera-2-FillCamera-camera.png"}))
        << "every name is cleaned and every file stays in the folder";
    const RgbaImage temp = PngWriter::Read(folder + "/0-MainCamera-0-FillTemp-_Temp.png");
    EXPECT_EQ(temp.width, 8);
    EXPECT_EQ(temp.GetPixel(3, 2), Color32(255, 0, 0, 255));
    // sRGB encoding maps 0 to 0 and 1 to 1, so a pure colour reads back exactly.
    const RgbaImage back = PngWriter::Read(folder + "/0-MainCamera-2-FillCamera-camera.png");
    EXPECT_EQ(back.GetPixel(0, 0), Color32(0, 0, 255, 255)) << "the back buffer is sRGB: pure blue stays pure";
}

TEST(RenderDumpTest, NamesKeepOnlySafeCharacters) {
    // Slash, backslash, colon and space are dropped; dot, dash and underscore stay.
    EXPECT_EQ(RenderDump::CleanName("a/b\\c:d e.f-g_h"), "abcde.f-g_h");
    EXPECT_EQ(RenderDump::CleanName("//"), "unnamed");
    EXPECT_EQ(RenderDump::SplitList("A,,B,"), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace Engine
