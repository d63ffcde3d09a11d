#include "testing/launcher/FakeGameActivity.h"

#include <atomic>

#include "engine/java/JavaRegistry.h"

namespace Testing {
namespace {

std::atomic<int32_t> g_Code{3};
std::atomic<bool> g_Present{true};
std::atomic<int> g_Queries{0};
// Held here, not in the class's own members, so no ownership cycle outlives the registry.
Engine::JavaRef g_Activity;

}  // namespace

void FakeGameActivity::Define(int32_t orientationCode, bool activityPresent) {
    g_Code = orientationCode;
    g_Present = activityPresent;
    g_Queries = 0;
    Engine::JavaClassDef& type = Engine::JavaRegistry::Define(kClassName);
    type.Method("getCurrentScreenOrientationForGame", [](Engine::JavaInstance&) -> int32_t {
        ++g_Queries;
        return g_Code.load();
    });
    g_Activity = type.Construct({});
    type.StaticMethodRaw("GetCurrentActivity", 0, [](std::span<const Engine::JavaValue>) -> Engine::JavaValue {
        if (!g_Present) return Engine::JavaValue();
        return Engine::JavaValue(g_Activity);
    });
}

void FakeGameActivity::SetOrientationCode(int32_t code) { g_Code = code; }
void FakeGameActivity::SetActivityPresent(bool present) { g_Present = present; }
int FakeGameActivity::OrientationQueries() { return g_Queries.load(); }

}  // namespace Testing
