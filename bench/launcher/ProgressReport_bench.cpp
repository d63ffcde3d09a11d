// One loading-step report through the tracing seam plus one progress update on the main thread: the download
// agent's change event, its refresh, the step's progress handler and the loading screen's bar and tip text
// (through the launcher texts). Target: at most 20 us; anchor: one Engine::Format of the same tip text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/update/ResourceUpdateAgent.h"
#include "launcher/update/UpdateComponent.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Rt::ResourceUpdate::UpdateData;
using Rt::ResourceUpdate::UpdateDataKeys;
using Travok::Gameplay::Modules::Update::UpdateComponent;
using Travok::Manager::E_TRACING_ID;

// A download step that shows each progress report on the loading screen, as the launcher's display does.
class ShowingStep final : public Rt::ResourceUpdate::UpdateResourceVersion {
public:
    Engine::Ref<UpdateComponent> screen;

protected:
    void OnProgressChanged() override {
        using Rt::ResourceUpdate::GetByteLengthString;
        screen->OnProgressChanged(ProgressTotal(), GetByteLengthString(1536), GetByteLengthString(CurrentDownloadLength()),
                                  GetByteLengthString(UpdateResourceTotalZipLength()), UpdateSuccessCount(),
                                  UpdateResourceCount());
    }
};

Engine::Ref<Engine::SceneObject> Child(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
    auto child = Engine::SceneObject::Create(name);
    child->SetParent(parent);
    return child;
}

void BM_ReportPlusProgressUpdate(benchmark::State& state) {
    Testing::TestPlayer player;
    Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
        std::make_shared<Rt::DefaultLogHelper>(), false);
    auto tracer = Testing::RecordingTracer::Install();
    auto root = Engine::SceneObject::Create("LoadingUI");
    auto screen = root->AddComponent<UpdateComponent>();
    screen->m_txtTip = Child(root, "txtTip")->AddComponent<Travok::UI::KrGUI::KrText>();
    screen->m_txtProgress = Child(root, "txtProgress")->AddComponent<Travok::UI::KrGUI::KrText>();
    screen->m_progressBar = Child(root, "progressBar")->AddComponent<Travok::UI::KrGUI::KrSlider>();
    screen->Active();
    screen->OnUpdateBegin();

    auto holder = Engine::SceneObject::Create("Steps");
    auto chain = holder->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
    Rt::ResourceV2Entry::SetResourceUpdate(chain);
    UpdateData::WriteLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength, 24LL * 1024 * 1024);
    UpdateData::WriteInt(*chain, UpdateDataKeys::UpdateResourceCount, 6);
    auto step = holder->AddComponent<ShowingStep>();
    step->screen = screen;
    step->OnBegin();
    auto agent = step->Agent();
    agent->OnResourceUpdateStart("Assets/Res/ui.bundle");

    int32_t length = 0;
    int64_t reports = 0;
    for (auto _ : state) {
        Travok::Manager::LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_50);
        agent->OnResourceUpdateChanged("Assets/Res/ui.bundle", length);
        length = (length + 4096) & 0xFFFFFF;
        if (++reports % 4096 == 0) {
            state.PauseTiming();
            tracer->Clear();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(screen->TipText());
    Travok::Manager::LauncherTracing::Set({});
    Rt::ResourceV2Entry::SetResourceUpdate({});
}
BENCHMARK(BM_ReportPlusProgressUpdate);

void BM_AnchorFormatTipText(benchmark::State& state) {
    const std::string speed = "1.50 KB", progress = "12.00 MB/24.00 MB 3/6";
    for (auto _ : state) {
        std::string s = Engine::Format("Download Speed: {0}/s [{1}]", speed, progress);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_AnchorFormatTipText);

}  // namespace
