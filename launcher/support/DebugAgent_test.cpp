// The developer override file: value forms, validity, and the build switch that turns it off.
#include "launcher/support/DebugAgent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/player/Application.h"
#include "testing/TestPlayer.h"

using Travok::Gameplay::Managers::DebugAgent;

namespace {

// The switch is set before each test because the build's default may be off, and a test may have
// turned it off.
class DebugAgentTest : public ::testing::Test {
protected:
    void SetUp() override { DebugAgent::SetOverridesAllowed(true); }
    std::string FilePath() const { return Engine::Application::PersistentDataPath() + "/fAgent.dat"; }
    // The temporary stream is closed when the statement ends, so the agent reads the complete
    // text.
    void Write(const std::string& text) const { std::ofstream(FilePath(), std::ios::binary) << text; }
    // A fresh agent over the file as it is now.
    std::shared_ptr<DebugAgent> Loaded() const {
        // Built directly, not taken from GetInstance, so no value from an earlier load is left in
        // it.
        auto agent = std::make_shared<DebugAgent>();
        agent->Initialize();
        return agent;
    }
    Testing::TestPlayer player;
};

TEST_F(DebugAgentTest, AFlagIsTrueExactlyWhenItsTextIsTrueCapitalised) {
    const struct {
        const char* value;
        bool expected;
    } rows[] = {{"true", true}, {"\"True\"", true}, {"\"true\"", false}, {"1", false}, {"false", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // The row's value is inserted as raw JSON: true arrives as a boolean, while a row with its
        // own quotes arrives as a string.
        Write(std::string("{\"is_debug_mode\": ") + row.value + ", \"is_skip_guide\": " + row.value + "}");
        auto agent = Loaded();
        EXPECT_TRUE(agent->isInAgentMode());
        EXPECT_EQ(agent->IsEnableDebug(), row.expected);
        EXPECT_EQ(agent->IsSkipGuide(), row.expected);
        // The key is not in the file, so the member keeps its initial false.
        EXPECT_FALSE(agent->IsOpenGm());
    }
}

TEST_F(DebugAgentTest, TextsTakeTheValuesTextFormAndEmptyMeansNoOverride) {
    Write(R"({"op_id": 12, "op_game_id": "", "server_ip": "10.1.2.3:8080", "version_control_url": "http://vc/",
              "campaign": 1.5, "ab_type": null})");
    auto agent = Loaded();
    EXPECT_EQ(agent->GetOpId(), "12");
    EXPECT_EQ(agent->GetOpGameId(), "");
    EXPECT_EQ(agent->GetServerIp(), "10.1.2.3:8080");
    EXPECT_EQ(agent->GetVersionControlUrl(), "http://vc/");
    // A number is kept as its JSON text, so 1.5 reads back as "1.5"; the null below reads back as
    // an empty text.
    EXPECT_EQ(agent->GetCampaign(), "1.5");
    EXPECT_EQ(agent->GetAbType(), "");
}

TEST_F(DebugAgentTest, ASecondLoadWithoutTheFileKeepsValuesButAnswersNothing) {
    Write(R"({"server_ip": "10.0.0.9", "is_open_gm": true})");
    auto agent = Loaded();
    EXPECT_EQ(agent->GetServerIp(), "10.0.0.9");
    std::filesystem::remove(FilePath());
    // The same agent loads again, so its members still hold the first file's values. Only the
    // validity changes, and that alone empties the server address.
    agent->Load();
    EXPECT_FALSE(agent->isInAgentMode());
    EXPECT_EQ(agent->GetServerIp(), "");
    EXPECT_TRUE(agent->IsOpenGm()) << "flags report what was read, valid or not";
}

TEST_F(DebugAgentTest, BadFilesAreLoggedNeverThrownAndLeaveNoOverride) {
    // One byte over the limit, the shortest value that must be refused.
    const std::string longValue(DebugAgent::kMaxValueLength + 1, 'x');
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"malformed", "{\"server_ip\": \"1.2.3.4\""},
        {"not an object", "[\"server_ip\"]"},
        {"object value", R"({"is_debug_mode": true, "server_ip": {"a": 1}})"},
        {"array value", R"({"op_id": [1]})"},
        {"very long value", "{\"server_ip\": \"" + longValue + "\"}"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Write(row.text);
        std::shared_ptr<DebugAgent> agent;
        // The assignment sits inside the assertion, so a throwing load ends the test here and the
        // null agent is not used below.
        ASSERT_NO_THROW(agent = Loaded());
        EXPECT_FALSE(agent->isInAgentMode());
        EXPECT_EQ(agent->GetServerIp(), "");
        EXPECT_EQ(agent->GetOpId(), "");
    }
    // Checked once after the loop, so it shows that some row was logged, not that each was. The
    // empty file adds no such line.
    EXPECT_TRUE(player.Log().Contains("is ignored")) << "a tester must learn why the file did nothing";
}

TEST_F(DebugAgentTest, WithOverridesOffTheFileIsNotReadAndOneLineSaysSo) {
    Write(R"({"server_ip": "10.0.0.9", "is_debug_mode": true})");
    // Has to come before Loaded, because the switch is consulted while loading.
    DebugAgent::SetOverridesAllowed(false);
    auto agent = Loaded();
    EXPECT_FALSE(agent->isInAgentMode());
    EXPECT_EQ(agent->GetServerIp(), "");
    EXPECT_FALSE(agent->IsEnableDebug());
    EXPECT_TRUE(player.Log().Contains("Developer overrides are off"));
}

TEST_F(DebugAgentTest, SaveFileReplacesAndDecryptReadsItBack) {
    // Leaves a file in place, so SaveFile has something to replace.
    Write("old");
    auto agent = DebugAgent::GetInstance();
    agent->SaveFile(R"({"op_id":"7"})", FilePath());
    EXPECT_EQ(agent->Decrypt(FilePath()), R"({"op_id":"7"})");
    // Saving does not change the agent's members; the new id shows only after another load.
    agent->Initialize();
    EXPECT_EQ(DebugAgent::GetInstance()->GetOpId(), "7");
}

}  // namespace
