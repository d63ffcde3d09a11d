/*
 * Reads an optional JSON file of developer overrides into the agent's members. Load passes a
 * series of gates (the override switch, an existing regular file, the size limit, a non-empty
 * text) before it parses, and sets _isValid only after every listed key has been taken. The text
 * getters depend on _isValid and answer empty without it, while the flag getters return the stored
 * members. The switch is process-wide and shared by all agents.
 */
#include "launcher/support/DebugAgent.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/base/ProcessResetHooks.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"

#ifndef TRAVOK_DEVELOPER_OVERRIDES_DEFAULT
// Used only when the build does not define the macro itself.
#define TRAVOK_DEVELOPER_OVERRIDES_DEFAULT 1
#endif

namespace Travok::Gameplay::Managers {
namespace {

bool& Allowed() {
    static bool allowed = TRAVOK_DEVELOPER_OVERRIDES_DEFAULT != 0;
    return allowed;
}
// Goes back to the build's default, dropping what SetOverridesAllowed had set.
void ResetAllowed() { Allowed() = TRAVOK_DEVELOPER_OVERRIDES_DEFAULT != 0; }
ENGINE_PROCESS_RESET_HOOK(&ResetAllowed);

// A value's text form: a string as it is, a number as written, a boolean as "True" / "False".
std::string TextOf(const std::string& key, const nlohmann::json& v) {
    std::string text;
    if (v.is_string()) text = v.get<std::string>();
    else if (v.is_boolean()) text = v.get<bool>() ? "True" : "False";
    else if (v.is_number()) text = v.dump();
    else if (v.is_null()) text.clear();
    else throw std::runtime_error("the value of \"" + key + "\" is " + v.type_name() + ", not a text, number or boolean");
    // Counted in bytes, not characters; a value of exactly 4096 bytes is still accepted.
    if (text.size() > DebugAgent::kMaxValueLength)
        throw std::runtime_error("the value of \"" + key + "\" is longer than " +
                                 std::to_string(DebugAgent::kMaxValueLength) + " bytes");
    return text;
}

}  // namespace

bool DebugAgent::OverridesAllowed() noexcept { return Allowed(); }
void DebugAgent::SetOverridesAllowed(bool allowed) noexcept { Allowed() = allowed; }

std::string DebugAgent::FilesPath() const { return Engine::Application::PersistentDataPath() + "/"; }

void DebugAgent::Load() {
    if (!OverridesAllowed()) {
        _isValid = false;
        Engine::Log::Info("Developer overrides are off in this build: " + defaultFileName + filesExtension +
                          " is not read.");
        return;
    }
    const std::string path = FilesPath() + defaultFileName + filesExtension;
    std::error_code ec;
    // With the error code a failing check does not throw. A missing file is the ordinary case and
    // is not logged.
    if (!std::filesystem::is_regular_file(path, ec)) {
        _isValid = false;
        return;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before the file is read into memory; 1048576 bytes is the largest
    // accepted.
    if (ec || size > kMaxFileLength) {
        _isValid = false;
        Engine::Log::Error("DebugAgent: " + path + " is unreadable or larger than " + std::to_string(kMaxFileLength) +
                           " bytes; it is ignored.");
        return;
    }
    const std::string text = Decrypt(path);
    if (text.empty()) {
        _isValid = false;
        return;
    }
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        if (!root.is_object()) throw std::runtime_error("the text is not a JSON object");
        const struct {
            const char* key;
            std::string* text;
        } texts[] = {{"version_control_url", &_versionControlUrl}, {"server_ip", &_serverIp}, {"op_id", &_opId},
                     {"op_game_id", &_opGameId}, {"role_type", &_roleType}, {"campaign", &_campaign},
                     {"ab_type", &_abType}};
        // A key that is absent leaves its member as it was, so a second Load on the same agent
        // keeps the earlier value.
        for (const auto& entry : texts)
            if (auto it = root.find(entry.key); it != root.end()) *entry.text = TextOf(entry.key, *it);
        const struct {
            const char* key;
            bool* flag;
        } flags[] = {{"is_debug_mode", &_isDebugMode}, {"is_debug_user", &_isDebugUser}, {"is_open_gm", &_isOpenGm},
                     {"is_unlock_all", &_isUnlockAll}, {"is_skip_guide", &_isSkipGuide}};
        // JSON true and the text "True" both set the flag; "true" in quotes or the number 1 clears
        // it.
        for (const auto& entry : flags)
            if (auto it = root.find(entry.key); it != root.end()) *entry.flag = TextOf(entry.key, *it) == "True";
        // Must stay last: an exception from any value above skips it.
        _isValid = true;
    } catch (const std::exception& e) {
        _isValid = false;
        Engine::Log::Error(std::string("DebugAgent: ") + path + " is ignored: " + e.what());
    }
}

std::string DebugAgent::Decrypt(const std::string& filePath) const {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DebugAgent::SaveFile(const std::string& json, const std::string& filePath) const {
    Engine::File::WriteAllTextAtomic(filePath, json);
}

}  // namespace Travok::Gameplay::Managers
