/*
 * Keeps one process-wide list of marker names and counts: Record adds to it, Count and Markers
 * read it, and the registered reset hook empties it.
 */
#include "engine/ui/widgets/UIProfiler.h"

#include "engine/base/ProcessResetHooks.h"

namespace Engine {
namespace {

// Allocated once and never deleted, so it stays usable while other statics are destroyed at exit.
std::vector<std::pair<std::string, int64_t>>& List() {
    static auto* list = new std::vector<std::pair<std::string, int64_t>>();
    return *list;
}

}  // namespace

void UIProfiler::Record(std::string_view marker) {
    for (auto& [name, count] : List())
        if (name == marker) {
            ++count;
            return;
        }
    List().emplace_back(std::string(marker), 1);
}

int64_t UIProfiler::Count(std::string_view marker) {
    for (const auto& [name, count] : List())
        if (name == marker) return count;
    return 0;
}

const std::vector<std::pair<std::string, int64_t>>& UIProfiler::Markers() { return List(); }
void UIProfiler::Clear() { List().clear(); }

ENGINE_PROCESS_RESET_HOOK(&UIProfiler::Clear);

}  // namespace Engine
