#pragma once
// A set of layers as a 32-bit mask: bit n stands for layer n.
#include <cstdint>

namespace Engine {

struct LayerMask {
    int32_t value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t bits) : value(bits) {}
    constexpr operator int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer & 1u) != 0;
    }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

}  // namespace Engine
