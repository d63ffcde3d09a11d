/*
 * Moves the module switches between the by-name dictionary that Switch changes and the list that
 * is serialised. ToJson writes only the list, so OnSave has to run before it; FromJson fills only
 * the list, so OnRevert has to follow before the dictionary holds the stored switches.
 */
#include "log/LogLocalState.h"

#include "engine/serial/JsonUtility.h"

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

std::string LogLocalState::ToJson() { return Engine::JsonUtility::ToJson(*this); }

LogLocalState LogLocalState::FromJson(std::string_view text) {
    LogLocalState state;
    Engine::JsonUtility::FromJsonOverwrite(text, state);
    return state;
}

}  // namespace LogSystem
