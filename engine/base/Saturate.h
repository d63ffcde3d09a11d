#pragma once
// Numeric conversions that never overflow: values outside the target range clamp to its ends, NaN becomes 0,
// fractions truncate toward zero. These stand where the system's code casts between numeric types.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace Engine {

// Converts between any arithmetic types into an integer type, clamping to its range.
template <class To, class From>
constexpr To SaturateCast(From v) noexcept {
    static_assert(std::is_integral_v<To> && !std::is_same_v<To, bool>, "the target must be an integer type");
    static_assert(std::is_arithmetic_v<From>, "the source must be a number");
    using L = std::numeric_limits<To>;
    if constexpr (std::is_floating_point_v<From>) {
        if (v != v) return 0;  // NaN
        // 2^digits is exact in every floating type, so the bounds compare without rounding.
        constexpr From upper = static_cast<From>(static_cast<long double>(L::max()) + 1.0L);
        if (v >= upper) return L::max();
        if constexpr (std::is_signed_v<To>) {
            if (v <= static_cast<From>(L::min())) return L::min();  // the minimum is -2^digits, also exact
        } else {
            if (v <= static_cast<From>(-1)) return 0;
        }
        return static_cast<To>(v);
    } else {
        if (std::cmp_greater(v, L::max())) return L::max();
        if (std::cmp_less(v, L::min())) return L::min();
        return static_cast<To>(v);
    }
}

inline int32_t SaturateToInt32(double v) noexcept { return SaturateCast<int32_t>(v); }
inline int64_t SaturateToInt64(double v) noexcept { return SaturateCast<int64_t>(v); }
inline int32_t SaturateToInt32(int64_t v) noexcept { return SaturateCast<int32_t>(v); }

// Rounding to int: RoundToInt sends halves to the even neighbour (2.5 -> 2, 3.5 -> 4), as the platform's
// rounding does; all three saturate.
inline int32_t RoundToInt(double v) noexcept { return SaturateCast<int32_t>(std::nearbyint(v)); }
inline int32_t FloorToInt(double v) noexcept { return SaturateCast<int32_t>(std::floor(v)); }
inline int32_t CeilToInt(double v) noexcept { return SaturateCast<int32_t>(std::ceil(v)); }

}  // namespace Engine
