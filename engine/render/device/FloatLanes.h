#pragma once
// Four float lanes for programs that shade or march four values at once. GCC and clang both lower these vector
// types to the target's registers; each helper does per lane exactly what the scalar code does.

#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Engine::Lanes {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 Splat(float v) { return F4{v, v, v, v}; }
// Lanes of a where the mask is all ones, of b where it is zero.
inline F4 Select(I4 mask, F4 a, F4 b) {
    return std::bit_cast<F4>((std::bit_cast<I4>(a) & mask) | (std::bit_cast<I4>(b) & ~mask));
}
inline I4 SelectInt(I4 mask, I4 a, I4 b) { return (a & mask) | (b & ~mask); }
inline F4 Abs(F4 v) {
    return std::bit_cast<F4>(std::bit_cast<I4>(v) & I4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}
inline F4 Sqrt(F4 v) {
#if defined(__SSE2__)
    return std::bit_cast<F4>(_mm_sqrt_ps(std::bit_cast<__m128>(v)));
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}
inline F4 Length(F4 x, F4 y, F4 z) { return Sqrt(x * x + y * y + z * z); }
inline bool Any(I4 mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }
// The sum in a fixed order, so a total does not depend on how the compiler pairs the lanes.
inline float Total(F4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

}  // namespace Engine::Lanes
