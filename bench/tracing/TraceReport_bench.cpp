// One loading-step report of an SDK build, built and handed to the post (a sink stands in for the HTTP post),
// against nlohmann's ordered_json building and dumping the same entries. Target: at most 20 us a report, with one
// reused buffer; the allocations per report are reported and do not grow with the size of the values.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "bench/AllocationCounter.h"
#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/tracing/EventTracingManager.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "testing/TestPlayer.h"
#include "testing/sdk/FakeQnSdk.h"
#include "testing/tracing/FakeDeviceToolkit.h"

namespace {

using Travok::Manager::E_TRACING_ID;
using Travok::Manager::EventTracingManager;
using Travok::Modules::Update::PlayerReportInfo;

// Measures what one Trace call costs, from the call to the finished body, against building and
// dumping a similar object with ordered_json. SdkDevice prepares the process-wide state: app
// config, SDK singleton, player statics and a post callback that only adds up body sizes. The
// order matters: fixture first, then the role name, Start, one untimed Trace, the allocation
// snapshot and the timed loop. Both benchmarks repeat the run for three role name lengths and
// divide the allocations since their snapshot by the iterations.
Testing::TestPlayerOptions Android() {
    Testing::TestPlayerOptions o;
    o.platform = Engine::RuntimePlatform::Android;
    return o;
}

// An SDK build after the SDK's initialisation, on an Android device with the toolkit answering.
struct SdkDevice {
    // Members are built in this order before the constructor body runs, so the player and the
    // toolkit exist before the singletons are filled in.
    Testing::TestPlayer player{Android()};
    Testing::FakeDeviceToolkit toolkit;
    int64_t posted = 0;
    SdkDevice() {
        Testing::FakeQnSdk::Install();
        Travok::Managers::ResourceManagement::AppConfig::SetAppConfig("1.2.3", 45, "Dev", true, true, false, true, 0,
                                                                       "full", "", "", "", false,
                                                                       "http://127.0.0.1:9/", "", "", "", false);
        auto sdk = Travok::Daxel::SDK::SDKPlatform::GetInstance();
        sdk->VelkitInitSuccess = true;
        sdk->SdkInfo_DeviceIdGroup =
            R"({"android_id":"5f2e9a0c11d4b7e3","oaid":"00000000-0000-0000-0000-000000000000"})";
        sdk->SdkInfo_DeviceInfo =
            R"({"device_id":"d1","device_name":"Pixel 8","phone_number":"","factory":"Google","model":"Pixel 8",)"
            R"("os":"Android 14","jailbreak":"False","resolution":"1080*2400","package_name":"com.travok.city",)"
            R"("version":"1.2.3","net_operator":"Orange","net_type":"wifi","is_vpn":"0","is_notify":"1",)"
            R"("language":"fr"})";
        PlayerReportInfo::role_id = 123456789;
        PlayerReportInfo::server_id = 12;
        PlayerReportInfo::account = "player@example.com";
        // The callback captures this, so the fixture must stay at one address for as long as the
        // callback is installed. It keeps only the size of the body, so neither a copy nor a
        // network call enters the timing.
        EventTracingManager::SetPost([this](const std::string&, const std::string& body, auto, auto) {
            posted += static_cast<int64_t>(body.size());
        });
    }
    // The callback is held statically and would otherwise keep pointing at a destroyed fixture.
    // The destructor body runs before the members go, so the post is removed while they are still
    // alive.
    ~SdkDevice() { EventTracingManager::SetPost(nullptr); }
};

void BM_TraceStepReport(benchmark::State& state) {
    SdkDevice device;
    // The only input that varies between the runs: 8, 256 or 4096 letters, written after the
    // fixture and before the first report.
    PlayerReportInfo::role_name = std::string(static_cast<std::size_t>(state.range(0)), 'n');
    const std::shared_ptr<EventTracingManager> tracing = EventTracingManager::GetInstance();
    tracing->Start();
    tracing->Trace(E_TRACING_ID::CS_ON_RUN_UPDATE, "s1");  // warms the caches and the buffer
    // Taken after the warm-up, so neither the setup nor the first report counts towards the
    // figure.
    const long before = g_Allocations.load();
    for (auto _ : state) tracing->Trace(E_TRACING_ID::CS_ON_RUN_UPDATE, "s1");
    state.counters["allocs/report"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                         static_cast<double>(state.iterations()));
    // The warm-up report was posted too and its bytes are in the total, hence the extra one: 1,000
    // iterations mean 1,001 bodies.
    state.counters["bytes/report"] =
        benchmark::Counter(static_cast<double>(device.posted) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_TraceStepReport)->Arg(8)->Arg(256)->Arg(4096);

// The anchor: the same entries through nlohmann's ordered object and its dump.
void BM_TraceStepReportOrderedJsonAnchor(benchmark::State& state) {
    SdkDevice device;
    const std::string roleName(static_cast<std::size_t>(state.range(0)), 'n');
    const long before = g_Allocations.load();
    for (auto _ : state) {
        // A new object each time, so building the tree and freeing it are both timed.
        nlohmann::ordered_json j;
        j["log_type"] = "ClientReport";
        j["event_id"] = "1070";
        j["loading_step"] = "CS_ON_RUN_UPDATE";
        j["is_key_loading_step"] = "1";
        j["extra_1"] = "0";
        j["extra_2"] = "s1";
        j["extra_9"] = "velkit:热更启动";
        j["extra_5"] = "2024-10-14 10:00:00 - 12.345";
        // nlohmann reads a braced list made up of pairs that start with a string as an object, so
        // this becomes a nested object and not an array of arrays.
        j["extra_6"] = {{"cpu_name", "Fake CPU"}, {"cpu_count", "8"}, {"cpu_max_freq", "0"},
                        {"battery_temperature", "31.5"}, {"screen_inch", "6.1"}};
        j["extra_7"] = {{"graphicsDeviceName", "Null Device"}, {"graphicsDeviceType", "Null"}, {"isEmulator", "0"},
                        {"astc", "False"}, {"gpuInstancing", "True"}};
        // ordered_json keeps keys in insertion order and searches them linearly, so each new key
        // is compared with those already there.
        for (const char* k : {"role_id", "role_power", "role_level", "vip_level", "role_paid", "role_type",
                              "role_unionid", "city_level", "server_id", "server_type", "client_ip", "account",
                              "role_regtime", "account_regtime", "account_first_ingame_time"})
            j[k] = "123456789";
        j["role_name"] = roleName;
        for (const char* k : {"phone_number", "factory", "model", "jailbreak", "resolution", "package_name",
                              "version", "net_operator", "net_type", "is_vpn", "is_notify"})
            j[k] = "value";
        j["extra_10"] = "512,0_0_0,100000";
        for (const char* k : {"availabel_mem_size", "total_mem_size", "availabel_disk_size", "total_disk_size",
                              "battery_remain", "is_harmony_os", "device_name", "os", "language", "country", "op_id",
                              "opgame_id", "quendo_id", "gameid", "game_ver", "createtime_local", "timestamp",
                              "time_zone", "ds", "ad_user", "channel_id", "qn_ad_id"})
            j[k] = "value-text";
        j["device_id"] = {{"android_id", "5f2e9a0c11d4b7e3"}, {"oaid", "00000000-0000-0000-0000-000000000000"}};
        std::string text = j.dump();
        benchmark::DoNotOptimize(text);
    }
    state.counters["allocs/report"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TraceStepReportOrderedJsonAnchor)->Arg(8)->Arg(256)->Arg(4096);

}  // namespace
