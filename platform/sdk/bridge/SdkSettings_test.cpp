#include "platform/sdk/bridge/SdkSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "platform/sdk/bridge/SdkTestSupport.h"

namespace {

using VelkitV4::SdkSettings;

class SdkSettingsTest : public SdkTesting::SdkTestBase {
protected:
    SdkSettingsTest() : SdkTestBase(Engine::RuntimePlatform::LinuxPlayer, false) {}

    void WriteResource(const std::string& text) {
        const std::string folder = player.PathIn("BuiltIn");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/sdkConfig.json") << text;
        Engine::Resources::SetRoot(folder);
    }
};

TEST_F(SdkSettingsTest, ValuesComeFromTheResourceAndAbsentKeysAreEmpty) {
    WriteResource(R"({"appId":"0123456789abcd","appKey":"k3y-0f-19-characters","reportHost":"report.example.test",
                      "eventLogHost":"events.example.test","opIdWithoutSdk":"77",
                      "channelOpIds":{"SouthKorea":["3","4"]}})");
    auto values = SdkSettings::Current();
    EXPECT_EQ(values->appId, "0123456789abcd");
    EXPECT_EQ(values->appKey, "k3y-0f-19-characters");
    EXPECT_EQ(values->reportHost, "report.example.test");
    EXPECT_EQ(values->loginHost, "");
    EXPECT_EQ(values->eventLogHost, "events.example.test");
    EXPECT_EQ(values->opIdWithoutSdk, "77");
    EXPECT_EQ(values->ChannelOpIds("SouthKorea"), (std::vector<std::string>{"3", "4"}));
    EXPECT_TRUE(values->ChannelOpIds("Japan").empty());
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(SdkSettings::Current(), values) << "read once";
}

TEST_F(SdkSettingsTest, AWrongTypeIsAnErrorNamingTheKeyAndTheDefaultStays) {
    auto values = SdkSettings::Parse(R"({"appKey":12345,"gameId":"3001","channelOpIds":{"Japan":[2]},
                                         "loginHost":["x"]})");
    EXPECT_EQ(values.appKey, "");
    EXPECT_EQ(values.loginHost, "");
    EXPECT_EQ(values.gameId, "3001");
    EXPECT_TRUE(values.ChannelOpIds("Japan").empty());
    const auto errors = log.Messages(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("\"appKey\" must be a string"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("12345"), std::string::npos) << "the key's value is never logged";
    EXPECT_NE(errors[1].find("\"loginHost\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("\"Japan\""), std::string::npos) << errors[2];
}

TEST_F(SdkSettingsTest, WithoutTheResourceEverythingIsEmptyAndTestsMaySetValues) {
    Engine::Resources::SetRoot(player.PathIn("nothing-here"));
    EXPECT_EQ(SdkSettings::Current()->appId, "");
    VelkitV4::SdkSettingsValues v;
    v.opGameIdWithoutSdk = "9001";
    SdkSettings::Set(v);
    EXPECT_EQ(SdkSettings::Current()->opGameIdWithoutSdk, "9001");
    EXPECT_EQ(log.Count(), 0);
}

}  // namespace
