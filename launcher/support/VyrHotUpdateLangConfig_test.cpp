// The launcher text table's shape, a few exact rows, and the language choice.
#include "launcher/support/VyrHotUpdateLangConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "prefs/LocalPrefs.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/ScriptedSdk.h"

using Halvorn::LocalPreferences::LocalPrefs;
using Travok::Gameplay::Modules::Update::VyrHotUpdateLangConfig;
using Travok::Modules::Update::DependencyInjection;

namespace {

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex placeholder(R"(\{\d+\})");
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) out.insert(it->str());
    return out;
}

void SetSdkEnabled(bool on) {
    Travok::Managers::ResourceManagement::AppConfig::SetAppConfig("1.0.0", 1, "Dev", on, false, false, false, 0, "",
                                                                  "", "", "", false, "", "", "", "", false);
}

class DeviceAgentStub : public Travok::Modules::Update::IDeviceAgent {
public:
    explicit DeviceAgentStub(std::string lang) : m_Lang(std::move(lang)) {}
    int32_t getAvgFps() override { return 0; }
    int32_t getMinFps() override { return 0; }
    void resetCalulateFps() override {}
    bool IsDevicesGradingInited() override { return false; }
    int32_t GetRecommondDeviceGrade() override { return 0; }
    int32_t GetDeviceQuality() override { return 0; }
    int32_t getTargetFps() override { return 0; }
    int32_t getCurrentFps() override { return 0; }
    std::string GetSystemLang() override { return m_Lang; }
    std::string GetDeviceId() override { return {}; }
    int32_t getPeriodFps() override { return 0; }

private:
    std::string m_Lang;
};

class LangTest : public ::testing::Test {
protected:
    Testing::TestPlayer player;
};

TEST_F(LangTest, EveryKeyHasAllSixLanguagesWithTheSamePlaceholders) {
    const auto& rows = VyrHotUpdateLangConfig::Rows();
    EXPECT_EQ(rows.size(), 26u);
    for (const auto& [key, row] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(row.size(), 8u) << "six languages plus lang_id and length";
        EXPECT_EQ(row.at("lang_id"), key);
        EXPECT_EQ(row.at("length"), "None");
        const std::set<std::string> english = Placeholders(row.at("en"));
        for (const auto& [code, unit] : VyrHotUpdateLangConfig::Languages()) {
            ASSERT_TRUE(row.count(code)) << code;
            EXPECT_EQ(Placeholders(row.at(code)), english) << code << ": a caller passes the same arguments";
        }
    }
}

TEST_F(LangTest, ExactRowsKeepTheirSpecialCharacters) {
    const auto& rows = VyrHotUpdateLangConfig::Rows();
    EXPECT_EQ(rows.at("hotupdate_versioncontrol_noexist").at("fr"),
              "L'adresse de version de contrôle n'existe pas.\nRéessayer\u00a0?");
    EXPECT_EQ(rows.at("hotupdate_version_noexist").at("fr"),
              "Nombre de version non existant local\u00a0: {0} à distance\u00a0: {1}");
    EXPECT_EQ(rows.at("hotupdate_versioninfo_failure").at("en"),
              "Version info request error, Code E1002\nTry again？") << "full-width question mark";
    EXPECT_EQ(rows.at("hotupdate_wifi_to_carrier").at("es"),
              "La red actual es {0}\n   ¿Quieres descargar esta actualización? El tamaño del archivo es de {1}.");
    EXPECT_EQ(rows.at("hotupdate_download_speed").at("jp"), "ダウンロード速度：{0}/秒 [{1}]");
    EXPECT_EQ(rows.at("hotupdate_wifi_to_carrier").at("zh_cn"),
              "您当前使用的是{0}，继续更新会产生流量({1})，是否继续？");
    EXPECT_EQ(rows.at("hotupdate_update_check").at("es"), "Orvandel se está actualizando en este momento");
}

TEST_F(LangTest, FormatsTheChosenTextAndNamesAnUnknownKey) {
    EXPECT_EQ(VyrHotUpdateLangConfig::GetLang("hotupdate_version_code", "1.2.3"), "v 1.2.3");
    EXPECT_EQ(VyrHotUpdateLangConfig::GetLang("hotupdate_download_speed", "1.00 MB", "12.00 MB/24.00 MB 3/6"),
              "Download Speed: 1.00 MB/s [12.00 MB/24.00 MB 3/6]");
    EXPECT_EQ(VyrHotUpdateLangConfig::GetLang("no_such_key"), "未找到多语言:key=no_such_key lang=en");
    EXPECT_THROW(VyrHotUpdateLangConfig::GetLang("hotupdate_version_code"), Engine::FormatException);
}

TEST_F(LangTest, LanguageChoice) {
    using Engine::SystemLanguage;
    const struct {
        const char* what;
        const char* stored;  // null: no stored choice
        bool sdk;
        bool sdkInitialised;
        const char* sdkLanguage;
        const char* deviceAgent;  // null: none injected
        SystemLanguage engine;
        const char* expected;
    } rows[] = {
        {"stored 12 beats everything", R"({"languageId":12})", true, true, "fr", "German", SystemLanguage::French, "zh_cn"},
        {"stored 4 names nobody: device decides", R"({"languageId":4})", false, false, "", nullptr, SystemLanguage::German, "de"},
        {"bad stored text is skipped", "{languageId:", false, false, "", nullptr, SystemLanguage::Japanese, "jp"},
        {"SDK before its init keeps en", nullptr, true, false, "fr", nullptr, SystemLanguage::German, "en"},
        {"SDK language after init", nullptr, true, true, "zh-CHS", nullptr, SystemLanguage::German, "zh_cn"},
        {"SDK on ignores the device", nullptr, true, true, "xx", "French", SystemLanguage::French, "en"},
        {"device agent over engine language", nullptr, false, false, "", "Spanish", SystemLanguage::German, "es"},
        {"traditional Chinese falls back", nullptr, false, false, "", nullptr, SystemLanguage::ChineseTraditional, "en"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        player.Restart();
        if (row.stored) LocalPrefs::SetString(VyrHotUpdateLangConfig::kStoredChoiceKey, std::string(row.stored));
        SetSdkEnabled(row.sdk);
        auto sdk = Testing::ScriptedSdk::Install();
        sdk->languageAfterInit = row.sdkLanguage;
        if (row.sdkInitialised) sdk->RaiseInitSuccess();
        if (row.deviceAgent) DependencyInjection::DeviceAgent = std::make_shared<DeviceAgentStub>(row.deviceAgent);
        Engine::Application::SetSystemLanguage(row.engine);
        VyrHotUpdateLangConfig::GetLang("hotupdate_tip");
        EXPECT_EQ(VyrHotUpdateLangConfig::CurrentLang(), row.expected);
    }
}

TEST_F(LangTest, TheChoiceStaysAndReadingStoresNothing) {
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::German);
    EXPECT_EQ(VyrHotUpdateLangConfig::GetLang("hotupdate_tip"), "Hinweis");
    EXPECT_FALSE(LocalPrefs::HasKey<std::string>(VyrHotUpdateLangConfig::kStoredChoiceKey))
        << "asking for the stored choice must not create it";
    LocalPrefs::SetString(VyrHotUpdateLangConfig::kStoredChoiceKey, std::string(R"({"languageId":12})"));
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::French);
    EXPECT_EQ(VyrHotUpdateLangConfig::GetLang("hotupdate_tip"), "Hinweis") << "chosen once per process";
}

}  // namespace
