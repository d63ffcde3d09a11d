// Request building on the hot reporting path, off Android (the Java call fails fast, serialisation included):
// MobileEventTracking and ROLMESHEnterGame through the facade, against nlohmann-json's ordered_json building
// and dumping the same objects alone. Target: at least 200,000 requests/s each.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "testing/TestPlayer.h"
#include "testing/sdk/SdkAppConfig.h"

namespace {

using Travok::Modules::Update::PlayerReportInfo;

// Times two report calls made through the SDK facades on a non-Android platform, beside an anchor
// that builds and dumps similar JSON by itself. Both facade benchmarks construct a Facade first,
// which starts the player, writes the app config and fills the platform singleton and the static
// PlayerReportInfo fields. That setup stays outside the timed loop.
struct Facade {
    Facade() {
        Testing::TestPlayerOptions options;
        options.platform = Engine::RuntimePlatform::LinuxPlayer;
        player = std::make_unique<Testing::TestPlayer>(options);
        Testing::WriteAppConfig(true, "http://s/", false);
        // The ids as the SDK has answered them once.
        auto platform = Travok::Daxel::SDK::SDKPlatform::GetInstance();
        platform->SetSdkInfo("2001", "1001");
        platform->SdkInfo_GameId = "3001";
        platform->tallow_ticket_json = nlohmann::ordered_json{{"tallow_user_id", "10001"}};
        PlayerReportInfo::role_level = 12;
        // This id needs more than 32 bits; the anchor uses the same number, so both sides write
        // equally long digits.
        PlayerReportInfo::role_id = 900000000123;
        PlayerReportInfo::role_name = "Commander";
        PlayerReportInfo::role_abTypes = "a1";
        PlayerReportInfo::server_id = 5001;
        PlayerReportInfo::vip_level = 3;
        PlayerReportInfo::role_create_time = "1704067200";
    }
    // The report fields are static and would outlive this object, so they are reset here. The
    // destructor body runs before the player member is destroyed.
    ~Facade() { PlayerReportInfo::Reset(); }
    std::unique_ptr<Testing::TestPlayer> player;
};

void BM_MobileEventTracking(benchmark::State& state) {
    Facade facade;
    auto agent = Travok::Daxel::SDK::SDKAgent::GetInstance();
    for (auto _ : state) agent->MobileEventTracking("1070", "CS_ON_RUN_UPDATE", "1", "extra text");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MobileEventTracking);

// The call takes no arguments, so what it reports depends on state prepared beforehand, not on the
// loop.
void BM_RolmeshEnterGame(benchmark::State& state) {
    Facade facade;
    for (auto _ : state) Travok::Gameplay::Managers::SDKManager::VelkitRolmeshReportEnterGame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RolmeshEnterGame);

// Anchor: the same two objects built and dumped with ordered_json alone.
void BM_AnchorOrderedJsonBuildAndDump(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop so that construction is timed along with the dump. An ordered_json
        // keeps its keys in insertion order, where the plain json type sorts them.
        nlohmann::ordered_json extra = {{"eventname", "clientreport"}, {"opid", "1001"}, {"opgameid", "2001"},
                                        {"account_register_time", ""}, {"account_first_ingame_time", ""},
                                        {"role_paid", ""}, {"ad_user", "2"}, {"extra_event_id", "1070"},
                                        {"loading_step", "CS_ON_RUN_UPDATE"}, {"is_key_loading_step", "1"},
                                        {"extra_1", "extra text"}, {"extra_2", "01/01/2024 08:00:00"},
                                        {"extra_3", "Null Device"}};
        // The move hands the nested object over instead of asking for a deep copy; extra is built
        // afresh on the next pass.
        nlohmann::ordered_json report = {
            {"event_id", "1070"}, {"event_label", "Velkit_ClientReport"}, {"extra", std::move(extra)}};
        benchmark::DoNotOptimize(report.dump());
        nlohmann::ordered_json role = {{"opid", "1001"}, {"qn_game_id", "3001"}, {"tallow_user_id", "10001"},
                                       {"level", 12}, {"role_id", 900000000123}, {"role_name", "Commander"},
                                       {"role_abTypes", "a1"}, {"server_id", 5001}, {"vip_grade", 3},
                                       {"roleCreateTime", "1704067200"}, {"roleLoginTime", "1704067200"}};
        benchmark::DoNotOptimize(role.dump());
    }
    // Each pass dumps two objects, so 100,000 iterations count as 200,000 items and the rate is
    // per object, like the single-request benchmarks above.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_AnchorOrderedJsonBuildAndDump);

}  // namespace
