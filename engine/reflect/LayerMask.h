#pragma once
// A set of layers as a 32-bit mask: bit n stands for layer n; and the engine's table of layer names.
//
// There are 32 layers. Layers 0, 1, 2, 4 and 5 are built in ("Default", "TransparentFX", "Ignore Raycast",
// "Water", "UI") and keep their names; every other layer has no name until the game gives it one.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int32_t value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t bits) : value(bits) {}
    constexpr operator int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer & 1u) != 0;
    }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

    // ---- layer names (safe from any thread) ----

    // The layer's name; empty for a layer without one and for an index outside 0 to 31.
    static std::string LayerToName(int layer);
    // The lowest layer with exactly this name (case matters); -1 when none has it (and for the empty name).
    static int NameToLayer(std::string_view name);
    // Names (or, with an empty name, unnames) a layer. An index outside 0 to 31 raises
    // ArgumentOutOfRangeException; renaming a built-in layer raises InvalidOperationException.
    static void SetLayerName(int layer, std::string_view name);
    static bool IsBuiltInLayer(int layer) noexcept;
    // Back to the built-in names only (also run by the test fixture as a process reset).
    static void ResetLayerNames();
};

}  // namespace Engine
