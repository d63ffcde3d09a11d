#include "log/LogLocalState.h"

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"

namespace LogSystem {

LogLocalState::LogLocalState() = default;

void LogLocalState::Switch(const std::string& moduleName, bool open) {
    if (moduleName.empty()) return;
    LogStates.Set(moduleName, SubLogLocalState(moduleName, open ? 1 : 0));
}

void LogLocalState::OnSave() {
    std::vector<SubLogLocalState> list;
    list.reserve(LogStates.Size());
    for (const auto& entry : LogStates) list.push_back(entry.second);
    LocalStateList = std::move(list);
}

void LogLocalState::OnRevert() {
    for (const SubLogLocalState& entry : LocalStateList) LogStates.Set(entry.moduleName, entry);
}

namespace {

void WriteString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

std::string LogLocalState::ToJson() const {
    std::string out = "{\"LocalStateList\":[";
    for (std::size_t i = 0; i < LocalStateList.size(); ++i) {
        if (i) out += ',';
        out += "{\"moduleName\":";
        WriteString(out, LocalStateList[i].moduleName);
        out += ",\"state\":";
        out += std::to_string(LocalStateList[i].state);
        out += '}';
    }
    out += "]}";
    return out;
}

LogLocalState LogLocalState::FromJson(std::string_view text) {
    LogLocalState state;
    try {
        const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end());
        if (!root.is_object()) throw Engine::ArgumentException("JSON parse error: not an object");
        if (auto it = root.find("LocalStateList"); it != root.end() && !it->is_null()) {
            for (const auto& e : it->get_ref<const nlohmann::json::array_t&>()) {
                SubLogLocalState entry;
                if (auto n = e.find("moduleName"); n != e.end() && !n->is_null()) entry.moduleName = n->get<std::string>();
                if (auto s = e.find("state"); s != e.end()) entry.state = s->get<std::int32_t>();
                state.LocalStateList.push_back(std::move(entry));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        throw Engine::ArgumentException(std::string("JSON parse error: ") + e.what());
    }
    return state;
}

}  // namespace LogSystem
