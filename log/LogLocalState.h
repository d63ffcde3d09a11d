#pragma once
// The persisted module switches: a list for storage, a dictionary as the working copy.
// Stored form (the engine preference "BRUMM_LOG_LOCAL_STATE"):
//   {"LocalStateList":[{"moduleName":"SDK","state":0},{"moduleName":"Login","state":1}]}
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/FieldVisitor.h"
#include "log/NameMap.h"

namespace LogSystem {

// One module's switch: 1 on, any other value off.
class SubLogLocalState {
public:
    SubLogLocalState() = default;
    SubLogLocalState(std::string name, std::int32_t state) : moduleName(std::move(name)), state(state) {}
    std::string moduleName;
    std::int32_t state = 0;

    template <class V>
    void VisitFields(V& v) {
        v.Field("moduleName", moduleName);
        v.Field("state", state);
    }
};

class LogLocalState {
public:
    // Serialised: the only member of the stored text.
    std::vector<SubLogLocalState> LocalStateList;

    // Not serialised: module name -> switch, in insertion order.
    NameMap<SubLogLocalState> LogStates{200};

    LogLocalState();

    template <class V>
    void VisitFields(V& v) {
        v.Field("LocalStateList", LocalStateList);
    }

    // Sets the entry to 1 or 0, adding one when the name has none; nothing for an empty name.
    void Switch(const std::string& moduleName, bool open);
    // The list becomes the dictionary's values, in the dictionary's order.
    void OnSave();
    // The dictionary takes every stored entry in list order (a later duplicate replaces an earlier one).
    void OnRevert();

    std::string ToJson();
    // Reads the stored text into a new state (dictionary empty, list as stored). Raises on any malformed text.
    static LogLocalState FromJson(std::string_view text);
};

}  // namespace LogSystem
