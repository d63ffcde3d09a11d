/*
 * Keeps one process-wide table of 32 layer names and answers lookups in both directions. Reads,
 * renames and resets reach it through Names() and hold its mutex while they touch it, whereas the
 * built-in check reads only a constant list and needs no lock. A reset refills the table through
 * the same Fill() that first built it.
 */
#include "engine/reflect/LayerMask.h"

#include <array>
#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"

namespace Engine {
namespace {

struct BuiltIn {
    int layer;
    const char* name;
};
constexpr BuiltIn kBuiltIn[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

struct LayerNames {
    std::mutex lock;
    std::array<std::string, LayerMask::kLayerCount> names;
    LayerNames() { Fill(); }
    // Clears before writing, so names given by the game vanish too. Once the table is shared, the
    // caller must hold the lock.
    void Fill() {
        for (auto& n : names) n.clear();
        for (const BuiltIn& b : kBuiltIn) names[static_cast<std::size_t>(b.layer)] = b.name;
    }
};

LayerNames& Names() {
    // Created on first use and never deleted, so it works during static initialization and is
    // still there for code running at exit.
    static LayerNames* names = new LayerNames();
    return *names;
}

bool InRange(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&LayerMask::ResetLayerNames);

std::string LayerMask::LayerToName(int layer) {
    if (!InRange(layer)) return {};
    LayerNames& n = Names();
    std::lock_guard<std::mutex> guard(n.lock);
    return n.names[static_cast<std::size_t>(layer)];
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test the loop would report layer 3 in a
    // fresh table.
    if (name.empty()) return -1;
    LayerNames& n = Names();
    std::lock_guard<std::mutex> guard(n.lock);
    for (int i = 0; i < kLayerCount; ++i)
        if (n.names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

bool LayerMask::IsBuiltInLayer(int layer) noexcept {
    for (const BuiltIn& b : kBuiltIn)
        if (b.layer == layer) return true;
    return false;
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (!InRange(layer)) throw ArgumentOutOfRangeException("layer", "A layer index must be from 0 to 31.");
    if (IsBuiltInLayer(layer))
        throw InvalidOperationException("Layer " + std::to_string(layer) + " is a built-in layer and keeps its name.");
    LayerNames& n = Names();
    std::lock_guard<std::mutex> guard(n.lock);
    n.names[static_cast<std::size_t>(layer)] = std::string(name);
}

void LayerMask::ResetLayerNames() {
    LayerNames& n = Names();
    std::lock_guard<std::mutex> guard(n.lock);
    n.Fill();
}

}  // namespace Engine
