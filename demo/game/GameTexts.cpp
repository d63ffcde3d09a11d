#include "demo/game/GameTexts.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include "demo/DemoShell.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Log.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"

namespace DemoGame {
namespace {

namespace Framework = Travok::Managers::ResourceManagerV2::Framework;
namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;
using Demo::DemoShell;

// Runs one facade call; an exception ends the run with the reason instead of stopping the routine silently.
template <class F>
bool Guarded(const char* what, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        DemoShell::Fail(std::string(what) + " failed: " + Engine::Log::DescribeException(e));
        return false;
    }
}

// What the load callbacks report back. Shared with them, so a late answer after the routine gave up writes into a
// live record.
struct Outcome {
    bool done = false;
    std::string failure = "no answer in time";
    Framework::ResFrameworkObject asset;
};

// The wait gives up after a while (real time), so the demo always ends by itself. Routines keep it in a named
// local: a temporary awaiter holding captures is not safe in a co_await expression with this compiler.
constexpr double kPatienceSeconds = 20.0;
auto Within(const std::shared_ptr<Outcome>& outcome) {
    const auto started = std::chrono::steady_clock::now();
    return Engine::WaitUntil([outcome, started] {
        return outcome->done ||
               std::chrono::steady_clock::now() - started > std::chrono::duration<double>(kPatienceSeconds);
    });
}

}  // namespace

Engine::Routine GameTexts::Show(std::string assetPath, bool required) {
    bool held = false;
    if (!Guarded("the asset lookup", [&] {
            held = Runtime::QELResource::HasAsset(assetPath) != Framework::Resource::HasAssetResult::NotExist;
        }))
        co_return;
    if (!held) {
        if (required)
            DemoShell::Fail("the resources hold no '" + assetPath + "'");
        else
            DemoShell::Say("Resources: '" + assetPath + "' is not among the resources of this version");
        co_return;
    }
    auto loaded = std::make_shared<Outcome>();
    if (!Guarded("the asset load", [&] {
            Runtime::QELResource::LoadAsset(
                assetPath,
                [loaded](const std::string&, const Framework::ResFrameworkObject& object, float,
                         const Framework::ResFrameworkUserData&) {
                    loaded->asset = object;
                    loaded->done = true;
                    loaded->failure.clear();
                },
                [loaded](const std::string&, Framework::Resource::LoadResourceStatus status, const std::string& message,
                         const Framework::ResFrameworkUserData&) {
                    loaded->done = true;
                    loaded->failure = Engine::ToText(status) + ": " + message;
                });
        }))
        co_return;
    auto wait = Within(loaded);
    co_await wait;
    Engine::Ref<Engine::TextAsset> text =
        loaded->done && loaded->failure.empty()
            ? Runtime::ResourceEngineHelper::ToEngineObject(loaded->asset).As<Engine::TextAsset>()
            : Engine::Ref<Engine::TextAsset>();
    if (!text) {
        DemoShell::Fail("the asset '" + assetPath + "' did not load as text: " + loaded->failure);
        co_return;
    }
    std::string shown = text->Text();
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    DemoShell::Say("Resources: '" + assetPath + "' loaded through QELResource: \"" + shown + "\"");
    text = {};
    Guarded("the asset unload", [&] { Runtime::QELResource::UnloadAsset(loaded->asset); });
    loaded->asset = {};
}

}  // namespace DemoGame
