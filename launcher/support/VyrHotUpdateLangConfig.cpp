#include "launcher/support/VyrHotUpdateLangConfig.h"

#include <exception>

#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/serial/JsonUtility.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/LangTexts.h"
#include "launcher/support/LauncherSdk.h"
#include "prefs/LocalPrefs.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

std::string& Chosen() {
    static std::string lang;
    return lang;
}

void ForgetChoice() { Chosen().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetChoice);

const LangUnit* UnitWhere(bool (*match)(const LangUnit&, const std::string&), const std::string& value) {
    for (const auto& [code, unit] : VyrHotUpdateLangConfig::Languages())
        if (match(unit, value)) return &unit;
    return nullptr;
}

const LangUnit& English() { return VyrHotUpdateLangConfig::Languages().front().second; }

// The stored choice; none when absent, unreadable or naming no language.
const LangUnit* StoredChoice() {
    using Halvorn::LocalPreferences::LocalPrefs;
    // Asking for a missing key would store the default: only read a key that is there.
    if (!LocalPrefs::HasKey<std::string>(VyrHotUpdateLangConfig::kStoredChoiceKey)) return nullptr;
    const std::string text = LocalPrefs::GetString(VyrHotUpdateLangConfig::kStoredChoiceKey).value_or(std::string());
    if (text.empty()) return nullptr;
    IdGlobal stored;
    try {
        stored = Engine::JsonUtility::FromJson<IdGlobal>(text);
    } catch (const std::exception& e) {
        Engine::Log::Warning(e.what());
        return nullptr;
    }
    const int id = stored.languageId;
    for (const auto& [code, unit] : VyrHotUpdateLangConfig::Languages())
        if (unit.id == id) return &unit;
    return nullptr;
}

}  // namespace

const std::vector<std::pair<std::string, LangUnit>>& VyrHotUpdateLangConfig::Languages() {
    static const std::vector<std::pair<std::string, LangUnit>> units = {
        {"en", {1, "en", "en", "English"}},
        {"fr", {2, "fr", "fr", "French"}},
        {"de", {3, "de", "de", "German"}},
        {"jp", {5, "jp", "jp", "Japanese"}},
        {"zh_cn", {12, "zh_cn", "zh-CHS", "ChineseSimplified"}},
        {"es", {7, "es", "es", "Spanish"}},
    };
    return units;
}

const std::map<std::string, std::map<std::string, std::string>>& VyrHotUpdateLangConfig::Rows() {
    static const std::map<std::string, std::map<std::string, std::string>> rows = [] {
        std::map<std::string, std::map<std::string, std::string>> built;
        for (const LangTexts::TextRow& row : LangTexts::TextRows()) {
            std::map<std::string, std::string>& entry = built[row.key];
            for (std::size_t i = 0; i < LangTexts::kCodes.size(); ++i) entry[LangTexts::kCodes[i]] = row.texts[i];
            entry["lang_id"] = row.key;
            entry["length"] = "None";
        }
        return built;
    }();
    return rows;
}

void VyrHotUpdateLangConfig::Initialize() {
    if (const LangUnit* stored = StoredChoice()) {
        Chosen() = stored->lang;
        return;
    }
    if (Travok::Managers::ResourceManagement::AppConfig::IsSDK()) {
        const std::string sdkLanguage = Travok::Gameplay::Managers::LauncherSdk::Get().GetLanguage();
        const LangUnit* unit = UnitWhere([](const LangUnit& u, const std::string& v) { return u.language_sdk_id == v; },
                                         sdkLanguage);
        Chosen() = (unit ? *unit : English()).lang;
        return;
    }
    const auto& agent = Travok::Modules::Update::DependencyInjection::DeviceAgent;
    const std::string device =
        agent ? agent->GetSystemLang() : Engine::SystemLanguageName(Engine::Application::GetSystemLanguage());
    const LangUnit* unit =
        UnitWhere([](const LangUnit& u, const std::string& v) { return u.language_engine_id == v; }, device);
    Chosen() = (unit ? *unit : English()).lang;
}

const std::string& VyrHotUpdateLangConfig::CurrentLang() noexcept { return Chosen(); }

std::string VyrHotUpdateLangConfig::GetLangArgs(const std::string& key, std::span<const Engine::FormatArg> args) {
    if (Chosen().empty()) Initialize();
    const auto& rows = Rows();
    if (auto row = rows.find(key); row != rows.end())
        if (auto text = row->second.find(Chosen()); text != row->second.end()) {
            std::string out;
            Engine::AppendFormatArgs(out, text->second, args);
            return out;
        }
    return "未找到多语言:key=" + key + " lang=" + Chosen();
}

void VyrHotUpdateLangConfig::Reset() { ForgetChoice(); }

}  // namespace Travok::Gameplay::Modules::Update
