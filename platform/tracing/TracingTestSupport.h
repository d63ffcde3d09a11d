#pragma once
// Test support for the report tests (include only from *_test.cpp): a TestPlayer with the loopback server as the
// report service, and the posted bodies read back entry by entry, in order and duplicates included, with
// nlohmann's SAX reader (never through a parsed map, which would hide order and repeats).
//
//   Entries e = ReadEntries(body);   // {"log_type", "ClientReport"}, ..., {"extra_6", "{}"}, {"extra_6.cpu_name", ...}
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/player/Application.h"
#include "engine/player/WallClock.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "platform/tracing/EventTracingManager.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

namespace TracingTesting {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every entry of a body: top-level keys as they stand, entries of a nested object as "parent.key" after the
// parent's own entry, whose value is "{}". Strings as their characters; other JSON values as "#<dump>".
struct EntryReader : nlohmann::json::json_sax_t {
    Entries out;
    std::vector<std::string> path;
    std::string currentKey;
    int depth = 0;

    std::string Name() const {
        std::string name;
        for (const std::string& p : path) name += p + ".";
        return name + currentKey;
    }
    bool Value(std::string text) {
        out.emplace_back(Name(), std::move(text));
        return true;
    }
    bool null() override { return Value("#null"); }
    bool boolean(bool v) override { return Value(v ? "#true" : "#false"); }
    bool number_integer(number_integer_t v) override { return Value("#" + std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value("#" + std::to_string(v)); }
    bool number_float(number_float_t, const string_t& s) override { return Value("#" + s); }
    bool string(string_t& v) override { return Value(v); }
    bool binary(binary_t&) override { return Value("#binary"); }
    bool start_object(std::size_t) override {
        if (depth++ > 0) {
            Value("{}");
            path.push_back(currentKey);
        }
        return true;
    }
    bool end_object() override {
        if (--depth > 0) path.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Value("#array"); }
    bool end_array() override { return true; }
    bool key(string_t& k) override {
        currentKey = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// The entries of a body; none when it is not valid JSON.
inline std::optional<Entries> ReadEntries(const std::string& body) {
    EntryReader reader;
    if (!nlohmann::json::sax_parse(body, &reader)) return std::nullopt;
    return reader.out;
}

inline std::vector<std::string> Keys(const Entries& entries) {
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.first);
    return keys;
}

// The first value of a key; "<absent>" when there is none.
inline std::string ValueOf(const Entries& entries, const std::string& key) {
    for (const auto& e : entries)
        if (e.first == key) return e.second;
    return "<absent>";
}

inline std::vector<std::string> ValuesOf(const Entries& entries, const std::string& key) {
    std::vector<std::string> values;
    for (const auto& e : entries)
        if (e.first == key) values.push_back(e.second);
    return values;
}

// The report service on the loopback server, the build configuration pointing at it, and the tracing singleton.
class ReportTest : public ::testing::Test {
protected:
    explicit ReportTest(bool isSdk = false, Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer)
        : player(Options(platform)) {
        server.Route("POST", "/api", [this](const Testing::RecordedRequest&, Testing::ServerResponse& r) {
            r.status = status;
            r.body = "ok";
        });
        Travok::Managers::ResourceManagement::AppConfig::SetAppConfig(
            "1.2.3", 45, "Dev", isSdk, true, false, true, 0, "full", "", "", "", false, server.Url("/"), "", "", "",
            false);
        Engine::Application::SetVersion("1.2.3");
    }
    ~ReportTest() override { Travok::Modules::Update::DependencyInjection::Reset(); }

    static Testing::TestPlayerOptions Options(Engine::RuntimePlatform platform) {
        Testing::TestPlayerOptions o;
        o.platform = platform;
        return o;
    }

    std::shared_ptr<Travok::Manager::EventTracingManager> Tracing() {
        return Travok::Manager::EventTracingManager::GetInstance();
    }

    // Steps until the server has seen n requests in all; false when it has not after a few seconds.
    bool WaitForRequests(int n) {
        return player.StepUntil(
            [&] {
                if (server.RequestCount() >= n) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            5000);
    }

    // Steps a little longer, so a request that should not come would have come.
    void Settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            player.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The bodies posted to one action ("clientReport", "clientRoleExtra", ...), in arrival order.
    std::vector<std::string> Bodies(const std::string& action) const {
        std::vector<std::string> bodies;
        for (const Testing::RecordedRequest& r : server.Requests())
            if (r.Param("action") == action) bodies.push_back(r.body);
        return bodies;
    }

    Entries Only(const std::string& action) const {
        const std::vector<std::string> bodies = Bodies(action);
        EXPECT_EQ(bodies.size(), 1u) << action;
        if (bodies.empty()) return {};
        const std::optional<Entries> entries = ReadEntries(bodies.front());
        EXPECT_TRUE(entries) << "not JSON: " << bodies.front();
        return entries.value_or(Entries{});
    }

    Testing::LoopbackServer server;
    Testing::TestPlayer player;
    int status = 200;
};

}  // namespace TracingTesting
