#pragma once
// VyrHotUpdateLangConfig: the launcher's built-in six-language text table and the language choice.
//
//   LangUnit / IdGlobal      a supported language; the stored choice ("id_global", {"languageId": n})
//   GetLang(key, args...)    the key's text in the chosen language, composite-formatted with the arguments;
//                            an unknown key or language gives "未找到多语言:key=<key> lang=<lang>"
//   Initialize()             the choice, made once at the first text: stored choice, else the SDK's language
//                            (when the SDK is on), else the device language, else English
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Format.h"

namespace Travok::Gameplay::Modules::Update {

struct LangUnit {
    int id = 0;
    std::string lang;
    std::string language_sdk_id;
    std::string language_engine_id;
};

// The stored language choice, read with the fixed-record JSON utility (exact member name).
struct IdGlobal {
    int languageId = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("languageId", languageId);
    }
};

class VyrHotUpdateLangConfig {
public:
    static constexpr const char* kStoredChoiceKey = "id_global";

    template <class... A>
    static std::string GetLang(const std::string& key, const A&... args) {
        const Engine::FormatArg list[] = {Engine::FormatArg(), Engine::FormatArg(args)...};
        return GetLangArgs(key, std::span<const Engine::FormatArg>(list + 1, sizeof...(A)));
    }
    static std::string GetLangArgs(const std::string& key, std::span<const Engine::FormatArg> args);

    static void Initialize();
    // The chosen code ("en", "zh_cn", ...); empty until chosen.
    static const std::string& CurrentLang() noexcept;

    // The languages in table order, and the rows: key -> (code -> text), each row also holding "lang_id"
    // (its own key) and "length" ("None").
    static const std::vector<std::pair<std::string, LangUnit>>& Languages();
    static const std::map<std::string, std::map<std::string, std::string>>& Rows();

    // Forgets the choice (a simulated new process).
    static void Reset();
};

}  // namespace Travok::Gameplay::Modules::Update
