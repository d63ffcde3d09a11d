/*
 * Interns names in one process-wide table: Of looks a name up under a shared lock and takes the
 * exclusive lock only to add it, while Name indexes the list by id.
 */
#include "engine/render/device/PropertyId.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace Engine {

namespace {
// Together with the transparent equal_to<>, this lets find take a string_view without building a
// string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// Names live in a deque so references handed out by Name stay valid as the table grows.
struct Table {
    std::shared_mutex lock;
    // Seeded with the empty name, so index equals id and the first real name gets 1.
    std::deque<std::string> names{std::string()};
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> ids;
};

Table& TheTable() {
    static Table* table = new Table();
    return *table;
}
}  // namespace

int32_t PropertyId::Of(std::string_view name) {
    if (name.empty()) return 0;
    Table& t = TheTable();
    {
        std::shared_lock read(t.lock);
        auto it = t.ids.find(name);
        if (it != t.ids.end()) return it->second;
    }
    std::unique_lock write(t.lock);
    // Another thread may have added the name between the two locks; without this second look it
    // would get two ids.
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    const auto id = static_cast<int32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& PropertyId::Name(int32_t id) {
    Table& t = TheTable();
    std::shared_lock read(t.lock);
    if (id <= 0 || static_cast<size_t>(id) >= t.names.size()) return t.names[0];
    return t.names[static_cast<size_t>(id)];
}

}  // namespace Engine
