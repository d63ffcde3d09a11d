// The configuration as the build writes it and the launcher reads it, and what makes a resource unusable.
#include "launcher/support/AppConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/player/Application.h"
#include "testing/TestPlayer.h"

using Travok::Managers::ResourceManagement::AppConfig;
using Travok::Managers::ResourceManagement::AppConfigException;

namespace {

// Returned by value, so a test can erase or change one key without touching another test's copy.
// The ordered type keeps the keys as listed here. packagerResourceTypeIndex, which SetAppConfig
// writes, is left out, so the tests that read this object also show that the reader does without
// it.
nlohmann::ordered_json FullConfig() {
    return {{"bundleVersion", "1.0.0"},
            {"bundleVersionCode", 7},
            {"channel", "Dev"},
            {"isLog", true},
            {"isSDK", false},
            {"showDebugBtn", true},
            {"isUpdateResource", true},
            {"subPackage", "full"},
            {"isFirstPackage", false},
            {"versionControlUrl", "http://vc.example/"},
            {"secondaryVersionControlUrl1", "http://vc1.example/"},
            {"secondaryVersionControlUrl2", ""},
            {"serverListPath", "http://list.example/"},
            {"maintenanceUrl", "http://m.example/"},
            {"serverApiPath", "http://api.example/"},
            {"serverPath", "http://server.example/"}};
}

// Puts the text where the reader looks for it and replaces what an earlier call wrote. Removing
// appConfig.txt first leaves the JSON file as the only one of the two names, and removing an
// absent file is no error. The temporary stream closes at the end of its statement, so the text is
// on disk before the next getter runs.
void WriteResource(const std::string& text) {
    const std::filesystem::path dir = Engine::Application::DataPath() + "/Resources";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "appConfig.txt");
    std::ofstream(dir / "appConfig.json") << text;
}

// Gives each test its own player. The tests count on starting with no resource in place and
// nothing read yet, because most of them write a resource and then call a getter with no explicit
// load in between.
class AppConfigTest : public ::testing::Test {
protected:
    Testing::TestPlayer player;
};

TEST_F(AppConfigTest, NoResourceKeepsTheDefaults) {
    EXPECT_EQ(AppConfig::BundleVersion(), "");
    EXPECT_EQ(AppConfig::BundleVersionCode(), 0);
    EXPECT_FALSE(AppConfig::IsSDK());
    EXPECT_FALSE(AppConfig::IsUpdateResource());
    // The one flag checked here whose default is true.
    EXPECT_TRUE(AppConfig::LoginUpdateFullResource());
    EXPECT_EQ(AppConfig::SubPackage(), "");
    EXPECT_EQ(AppConfig::VersionControlUrl(), "");
    // The version is the bundle version, a dot and the version code, so an empty text and 0 give
    // ".0".
    EXPECT_EQ(AppConfig::Version(), ".0");
}

TEST_F(AppConfigTest, ReadsEveryKeyAndLeavesTheWriterOnlyKeysAlone) {
    WriteResource(FullConfig().dump());
    EXPECT_EQ(AppConfig::Version(), "1.0.0.7");
    EXPECT_EQ(AppConfig::Channel(), "Dev");
    EXPECT_TRUE(AppConfig::IsLog());
    EXPECT_TRUE(AppConfig::IsUpdateResource());
    EXPECT_EQ(AppConfig::SecondaryVersionControlUrl1(), "http://vc1.example/");
    EXPECT_EQ(AppConfig::ServerPath(), "http://server.example/");
    EXPECT_FALSE(AppConfig::IsShowGM()) << "showDebugBtn is the writer's, the reader ignores it";
    // The two getters are compared with each other, not with a fixed value, because the one is
    // expected to follow the other.
    EXPECT_EQ(AppConfig::IsUpdateWhilePlaying(), AppConfig::IsFirstPackage());
}

TEST_F(AppConfigTest, SetAppConfigRoundTripsThroughTheResource) {
    // The arguments are positional, and neighbours of the same type can be swapped without a
    // compile error. The single false among them has no counterpart in the written text below,
    // where every boolean is true.
    AppConfig::SetAppConfig("2.3.4", 45, "HotUpdate", true, true, false, true, 3, "", "http://vc/", "http://list/",
                            "http://maint/", true, "http://api/", "http://vc1/", "http://vc2/", "http://srv/", true);
    EXPECT_EQ(AppConfig::SubPackage(), "full") << "an empty sub-package is written as full";
    // This comes from memory, as the setter left it; after the Reset below the same file gives
    // false.
    EXPECT_TRUE(AppConfig::IsShowGM());

    std::ifstream in(AppConfig::AppconfigResourcePath());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The raw text is compared, since comparing parsed objects would hide a change in
    // spacing.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "{\"bundleVersion\":\"2.3.4\",\"bundleVersionCode\":45,\"channel\":\"HotUpdate\",\"isLog\":true,"
              "\"isSDK\":true,\"showDebugBtn\":true,\"isUpdateResource\":true,\"packagerResourceTypeIndex\":3,"
              "\"subPackage\":\"full\",\"isFirstPackage\":true,\"versionControlUrl\":\"http://vc/\","
              "\"secondaryVersionControlUrl1\":\"http://vc1/\",\"secondaryVersionControlUrl2\":\"http://vc2/\","
              "\"serverListPath\":\"http://list/\",\"maintenanceUrl\":\"http://maint/\",\"serverApiPath\":\"http://api/\","
              "\"serverPath\":\"http://srv/\"}")
        << "key order and compact form are what the build pipeline and older readers expect";

    AppConfig::Reset();  // a new process reads what was written
    EXPECT_EQ(AppConfig::Version(), "2.3.4.45");
    EXPECT_EQ(AppConfig::Channel(), "HotUpdate");
    EXPECT_TRUE(AppConfig::IsSDK());
    EXPECT_TRUE(AppConfig::IsFirstPackage());
    EXPECT_EQ(AppConfig::SecondaryVersionControlUrl2(), "http://vc2/");
    EXPECT_EQ(AppConfig::MaintenanceUrl(), "http://maint/");
    EXPECT_EQ(AppConfig::ServerApiPath(), "http://api/");
    EXPECT_FALSE(AppConfig::IsShowGM()) << "reading never sets the writer-only flag";
}

// Reload lays the resource's values over the current state and does not start from the defaults.
// The two values set here have no key in the resource, so nothing overwrites them.
TEST_F(AppConfigTest, ReloadTakesNewValuesAndKeepsUnreadOnes) {
    WriteResource(FullConfig().dump());
    EXPECT_EQ(AppConfig::Channel(), "Dev");
    AppConfig::SetReviewServerPath("http://review/");
    // The default is true, so only false can show that Reload kept the value.
    AppConfig::SetLoginUpdateFullResource(false);
    auto changed = FullConfig();
    changed["channel"] = "Prod";
    WriteResource(changed.dump());
    AppConfig::Reload();
    EXPECT_EQ(AppConfig::Channel(), "Prod");
    EXPECT_EQ(AppConfig::ReviewServerPath(), "http://review/");
    EXPECT_FALSE(AppConfig::LoginUpdateFullResource());
}

// The demo player's own addresses live in memory only: nothing is written, a Reload gives the resource's back.
TEST_F(AppConfigTest, DemoAddressesHoldUntilTheNextReload) {
    WriteResource(FullConfig().dump());
    // No getter has run yet, so the channel check below also shows that setting an address first
    // does not keep the rest of the resource from being read.
    AppConfig::SetVersionControlUrlsForDemo("http://127.0.0.1:1/vc1", "http://127.0.0.1:1/vc2", "");
    AppConfig::SetServerApiPathForDemo("http://127.0.0.1:1/");
    EXPECT_EQ(AppConfig::VersionControlUrl(), "http://127.0.0.1:1/vc1");
    EXPECT_EQ(AppConfig::ServerApiPath(), "http://127.0.0.1:1/");
    EXPECT_EQ(AppConfig::Channel(), "Dev") << "the rest stays as shipped";
    AppConfig::Reload();
    EXPECT_EQ(AppConfig::VersionControlUrl(), "http://vc.example/");
    EXPECT_EQ(AppConfig::ServerApiPath(), "http://api.example/");
}

TEST_F(AppConfigTest, ABadResourceIsUnusableOnEveryUseAndNamesTheKey) {
    struct Row {
        const char* what;
        std::string text;
        const char* key;
    };
    // Each row departs from a usable resource in one way, so a failure points at one rule. The key
    // is the name the exception's message has to contain.
    std::vector<Row> rows;
    for (const char* key : {"bundleVersion", "isSDK", "serverPath", "bundleVersionCode"}) {
        auto c = FullConfig();
        c.erase(key);
        rows.push_back({"missing", c.dump(), key});
    }
    // The copy is renewed before each change; otherwise an earlier bad key would still be there
    // and could be the one reported.
    auto c = FullConfig();
    c["isLog"] = "true";
    rows.push_back({"string for a boolean", c.dump(), "isLog"});
    c = FullConfig();
    c["channel"] = 5;
    rows.push_back({"number for a string", c.dump(), "channel"});
    c = FullConfig();
    // 4294967296 is 2 to the power 32; cut down to 32 bits it would become 0 and pass for a valid
    // code.
    c["bundleVersionCode"] = 4294967296LL;
    rows.push_back({"code beyond 32 bits", c.dump(), "bundleVersionCode"});
    c = FullConfig();
    c["bundleVersionCode"] = 1.5;
    rows.push_back({"fractional code", c.dump(), "bundleVersionCode"});
    // No single key is to blame in this row and the next, so the key is empty. An empty text is
    // found in every message, which leaves only the raised exception to check.
    rows.push_back({"not JSON", "{\"bundleVersion\":", ""});
    rows.push_back({"not an object", "[1,2]", ""});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this the state left by the previous row could answer in place of the new text.
        AppConfig::Reset();
        WriteResource(row.text);
        // The second use guards against a failed read being remembered as done, after which the
        // getter would quietly return a default.
        for (int use = 0; use < 2; ++use) {
            try {
                (void)AppConfig::IsSDK();
                ADD_FAILURE() << "use " << use << " did not raise";
            } catch (const AppConfigException& e) {
                EXPECT_NE(std::string(e.what()).find(row.key), std::string::npos) << e.what();
            }
        }
    }
}

}  // namespace

namespace {

// The demo ships the configuration the launcher reads.
TEST_F(AppConfigTest, TheDemoConfigurationIsUsable) {
    // Read from the source tree and then copied into the test's data path, so the demo file goes
    // through the same reader as any other resource.
    std::ifstream in(std::string(TRAVOK_SOURCE_DIR) + "/demo/Resources/appConfig.json");
    ASSERT_TRUE(in);
    WriteResource(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // Bundle version "1.0.0" with code 1; changing either in the demo file means changing this
    // line too.
    EXPECT_EQ(AppConfig::Version(), "1.0.0.1");
    EXPECT_EQ(AppConfig::SubPackage(), "full");
    EXPECT_FALSE(AppConfig::IsShowGM());
}

}  // namespace
