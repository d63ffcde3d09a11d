/*
 * Rounds floats to the nearest value a texel format can hold and keeps the result as a float. The
 * small inline kernels in the unnamed namespace do the arithmetic; the Quantise functions expose
 * them, QuantiseColor picks one per channel, and QuantiseTexels applies them to an array in place.
 * RGBA8 and RGBA16F have SSE loops that repeat the kernels' steps, so a change to either kernel
 * needs the same change there. The rounding tricks need the default rounding mode and a compiler
 * that does not reorder float arithmetic. The sRGB path reads a table that is built on first use.
 */
#include "engine/render/device/GraphicsFormat.h"

#include <cmath>
#include <cstring>

#include <immintrin.h>
#include <limits>

namespace Engine {

namespace {
// Indexed by the numeric value of GraphicsFormat, so the order must follow the enum: entry 4 is
// R16F. A format added without a name would leave a null pointer here.
constexpr const char* kNames[kGraphicsFormatCount] = {"None",    "R8",         "RGBA8",   "RGBA8_SRGB", "R16F",
                                                      "RGBA16F", "R11G11B10F", "Depth16", "Depth24"};

// memcpy reads the bits without breaking the aliasing rules, which a pointer cast would do.
inline uint32_t Bits(float v) noexcept {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}
inline float FromBits(uint32_t u) noexcept {
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
// Round to nearest even for |x| < 2^22 without a library call (default rounding mode).
inline float RoundEven(float x) noexcept {
    // The sum lands where neighbouring floats are exactly 1 apart, so the addition itself rounds
    // and the subtraction brings the integer back. For 2.5 the sum is a tie that goes to 12582914,
    // giving 2. The 2^22 part keeps negative x in that same range.
    constexpr float kMagic = 12582912.0f;  // 2^23 + 2^22
    return (x + kMagic) - kMagic;
}
inline float Clamp01Nan0(float v) noexcept {
    v = v > 0.0f ? v : 0.0f;  // NaN compares false: 0
    return v < 1.0f ? v : 1.0f;
}
// 0.5 scales to 127.5, a tie that goes to the even 128, so the result is 128/255. Multiplying by
// the reciprocal can differ from a true division in the last bit.
inline float Unorm8Fast(float v) noexcept { return RoundEven(Clamp01Nan0(v) * 255.0f) * (1.0f / 255.0f); }

// Rounds a positive float to `mantissa` bits with exponents down to -14 (a fixed step of 2^(-14 - mantissa)
// below), as the small float formats do; overflow is the caller's. Branch-free so the loops vectorise.
template <int kMantissa>
inline uint32_t RoundSmallFloat(uint32_t absBits) noexcept {
    // One over the fixed step: 2^24 for 10 mantissa bits. Inputs below 2^-14 scale to less than
    // 2^kMantissa, well inside the range of RoundEven.
    constexpr float kScale = static_cast<float>(1u << (14 + kMantissa)) * 1.0f;
    constexpr int kDrop = 23 - kMantissa;
    // Adds just under half of the dropped part, plus one if the lowest kept bit is odd, then cuts
    // the dropped bits. With 10 bits, 1 + 1/2048 does not carry and gives 1, while 1 + 3/2048
    // carries and gives 1 + 2/1024. A carry out of the mantissa raises the exponent, which is the
    // right next value.
    const uint32_t normal = (absBits + ((1u << (kDrop - 1)) - 1u) + ((absBits >> kDrop) & 1u)) & ~((1u << kDrop) - 1u);
    // Computed for large inputs too, where the result is meaningless, but the select below then
    // takes the other value.
    const uint32_t small = Bits(RoundEven(FromBits(absBits) * kScale) * (1.0f / kScale));
    // 0x38800000 is 2^-14, the smallest normal value of these formats.
    return absBits < 0x38800000u ? small : normal;
}

// sRGB 8-bit encoding by table: the input goes to the nearest of 65536 steps in [0, 1] and the table gives the
// decoded value of that step's 8-bit code. The step is far finer than the codes (at least 3e-4 apart in linear
// terms), so this is the encode-round-decode of the input up to 1/131070 at code boundaries.
struct SrgbTable {
    float value[65536];
    SrgbTable() {
        for (int i = 0; i < 65536; ++i) {
            const float encoded = LinearToSrgb(static_cast<float>(i) / 65535.0f);
            // Both conversions return exact 0 and 1 at the ends, so the first and last entries are
            // exactly 0 and 1.
            value[i] = SrgbToLinear(static_cast<float>(std::nearbyint(encoded * 255.0f)) / 255.0f);
        }
    }
};
const SrgbTable& Srgb() {
    // Built once, on the first call, with the language guarding against concurrent initialisation.
    // It is never deleted, so it also stays valid while other statics are destroyed. It takes 256
    // KB.
    static const SrgbTable* t = new SrgbTable();
    return *t;
}
inline float Srgb8Fast(const SrgbTable& t, float v) noexcept {
    // The clamp keeps the index within 0 to 65535 and sends NaN to entry 0.
    return t.value[static_cast<int>(RoundEven(Clamp01Nan0(v) * 65535.0f))];
}

inline float HalfFast(float v) noexcept {
    const uint32_t x = Bits(v);
    const uint32_t sign = x & 0x80000000u, abs = x & 0x7FFFFFFFu;
    uint32_t r = RoundSmallFloat<10>(abs);
    r = abs >= 0x477FF000u ? 0x7F800000u : r;  // from 65520 up: overflow to infinity
    // Must follow the overflow step: the bits of a NaN also lie above that threshold and would
    // otherwise end as infinity.
    r = abs >= 0x7F800000u ? abs : r;          // infinity and NaN stay
    return FromBits(sign | r);
}

template <int kMantissa>
inline float UFloatFast(float v) noexcept {
    // The largest finite values with exponent 15: (2 - 1/64) * 2^15 = 65024 and (2 - 1/32) * 2^15
    // = 64512.
    constexpr float kMax = kMantissa == 6 ? 65024.0f : 64512.0f;
    // The sign is dropped for the rounding, so -1 becomes 1 here and the last line turns it into
    // 0.
    const float r = FromBits(RoundSmallFloat<kMantissa>(Bits(v) & 0x7FFFFFFFu));
    const float clamped = r < kMax ? r : kMax;  // also catches infinity; NaN input is caught below
    return v > 0.0f ? clamped : 0.0f;           // negative, zero and NaN
}

inline float Unorm16Fast(float v) noexcept { return RoundEven(Clamp01Nan0(v) * 65535.0f) * (1.0f / 65535.0f); }
inline float Unorm24Fast(float v) noexcept {
    // The 2^24 - 1 steps go beyond the range of RoundEven, so this works in double. An input of
    // 0.5 gives 8388607.5, which rounds to 8388608.
    constexpr double kMagic = 6755399441055744.0;  // 2^52 + 2^51: round to nearest even in double
    const double x = static_cast<double>(Clamp01Nan0(v)) * 16777215.0;
    return static_cast<float>(((x + kMagic) - kMagic) / 16777215.0);
}
}  // namespace

const char* GraphicsFormatName(GraphicsFormat format) noexcept {
    // Values cast from arbitrary integers are caught on both sides before the table is indexed.
    const auto i = static_cast<int32_t>(format);
    return i >= 0 && i < kGraphicsFormatCount ? kNames[i] : "Unknown";
}

int ChannelCount(GraphicsFormat format) noexcept {
    switch (format) {
        case GraphicsFormat::R8:
        case GraphicsFormat::R16F:
        case GraphicsFormat::Depth16:
        case GraphicsFormat::Depth24:
            return 1;
        case GraphicsFormat::R11G11B10F:
            return 3;
        case GraphicsFormat::None:
            return 0;
        // RGBA8, RGBA8_SRGB and RGBA16F end here, and so does a value outside the enum.
        default:
            return 4;
    }
}

bool IsDepthFormat(GraphicsFormat f) noexcept { return f == GraphicsFormat::Depth16 || f == GraphicsFormat::Depth24; }
bool IsSrgbFormat(GraphicsFormat f) noexcept { return f == GraphicsFormat::RGBA8_SRGB; }
bool IsHdrFormat(GraphicsFormat f) noexcept {
    return f == GraphicsFormat::R16F || f == GraphicsFormat::RGBA16F || f == GraphicsFormat::R11G11B10F;
}

namespace Quantise {
float Unorm8(float v) noexcept { return Unorm8Fast(v); }
float Unorm16(float v) noexcept { return Unorm16Fast(v); }
float Unorm24(float v) noexcept { return Unorm24Fast(v); }
float Half(float v) noexcept { return HalfFast(v); }
// Any count from 6 up is treated as 6, and any lower one as 5.
float UFloat(float v, int mantissaBits) noexcept { return mantissaBits >= 6 ? UFloatFast<6>(v) : UFloatFast<5>(v); }
float Srgb8(float linear) noexcept { return Srgb8Fast(Srgb(), linear); }
}  // namespace Quantise

float LinearToSrgb(float v) noexcept {
    // Written as a negated comparison so that NaN returns 0 along with zero and negatives.
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

float SrgbToLinear(float v) noexcept {
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    // The inverse of LinearToSrgb: 0.0031308 * 12.92 is about 0.04045, so both curves switch from
    // line to power at the same point.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

Color QuantiseColor(GraphicsFormat format, Color c) noexcept {
    using namespace Quantise;
    switch (format) {
        case GraphicsFormat::R8:
            return {Unorm8(c.r), 0, 0, 1};
        case GraphicsFormat::RGBA8:
            return {Unorm8(c.r), Unorm8(c.g), Unorm8(c.b), Unorm8(c.a)};
        case GraphicsFormat::RGBA8_SRGB:
            return {Srgb8(c.r), Srgb8(c.g), Srgb8(c.b), Unorm8(c.a)};
        case GraphicsFormat::R16F:
            return {Half(c.r), 0, 0, 1};
        case GraphicsFormat::RGBA16F:
            return {Half(c.r), Half(c.g), Half(c.b), Half(c.a)};
        case GraphicsFormat::R11G11B10F:
            return {UFloat(c.r, 6), UFloat(c.g, 6), UFloat(c.b, 5), 1};
        case GraphicsFormat::Depth16:
            return {Unorm16(c.r), 0, 0, 1};
        case GraphicsFormat::Depth24:
            return {Unorm24(c.r), 0, 0, 1};
        case GraphicsFormat::None:
            return {0, 0, 0, 1};
    }
    // Reached for values outside the enum, which store the same as None.
    return {0, 0, 0, 1};
}

void QuantiseTexels(GraphicsFormat format, float* t, size_t count) noexcept {
    const size_t n = count * 4;
    switch (format) {
        case GraphicsFormat::RGBA8: {
            // Four at a time; the same operations as Unorm8Fast, so results match it bit for bit.
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), steps = _mm_set1_ps(255.0f);
            const __m128 magic = _mm_set1_ps(12582912.0f), inv = _mm_set1_ps(1.0f / 255.0f);
            for (size_t i = 0; i < n; i += 4) {
                // zero has to be the second operand, because maxps returns that one when either is
                // NaN.
                __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(t + i), zero), one);  // maxps drops NaN to 0
                v = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(v, steps), magic), magic);
                _mm_storeu_ps(t + i, _mm_mul_ps(v, inv));
            }
            return;
        }
        case GraphicsFormat::R8:
            for (size_t i = 0; i < n; i += 4) {
                t[i] = Unorm8Fast(t[i]);
                t[i + 1] = t[i + 2] = 0;
                t[i + 3] = 1;
            }
            return;
        case GraphicsFormat::RGBA8_SRGB: {
            // Fetched once, so the loop does not repeat the check for first use on each channel.
            const SrgbTable& s = Srgb();
            for (size_t i = 0; i < n; i += 4) {
                t[i] = Srgb8Fast(s, t[i]);
                t[i + 1] = Srgb8Fast(s, t[i + 1]);
                t[i + 2] = Srgb8Fast(s, t[i + 2]);
                t[i + 3] = Unorm8Fast(t[i + 3]);
            }
            return;
        }
        case GraphicsFormat::RGBA16F: {
            // Four at a time; the same bit operations as HalfFast.
            const __m128i signMask = _mm_set1_epi32(static_cast<int>(0x80000000u)),
                          absMask = _mm_set1_epi32(0x7FFFFFFF);
            // SSE2 compares integers with signed greater or less only, so each "at or above" limit
            // is stored less one and tested with greater. Signed order is correct because the sign
            // bit has been masked off.
            const __m128i minNormal = _mm_set1_epi32(0x38800000), overflow = _mm_set1_epi32(0x477FF000 - 1);
            const __m128i infinity = _mm_set1_epi32(0x7F800000), infMinus1 = _mm_set1_epi32(0x7F800000 - 1);
            // These match RoundSmallFloat<10>: 13 bits are dropped, and 0xFFF is half of 2^13 less
            // one.
            const __m128i roundBias = _mm_set1_epi32(0xFFF), oneBit = _mm_set1_epi32(1);
            const __m128i keepMask = _mm_set1_epi32(static_cast<int>(~0x1FFFu));
            const __m128 scale = _mm_set1_ps(16777216.0f), invScale = _mm_set1_ps(1.0f / 16777216.0f);
            const __m128 magic = _mm_set1_ps(12582912.0f);
            auto select = [](__m128i mask, __m128i a, __m128i b) {  // mask ? a : b
                return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
            };
            for (size_t i = 0; i < n; i += 4) {
                const __m128i x = _mm_castps_si128(_mm_loadu_ps(t + i));
                const __m128i sign = _mm_and_si128(x, signMask), abs = _mm_and_si128(x, absMask);
                const __m128i normal = _mm_and_si128(
                    _mm_add_epi32(_mm_add_epi32(abs, roundBias), _mm_and_si128(_mm_srli_epi32(abs, 13), oneBit)),
                    keepMask);
                const __m128 smallF = _mm_mul_ps(
                    _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_castsi128_ps(abs), scale), magic), magic), invScale);
                // The selects keep the order of HalfFast: subnormal or normal first, then
                // overflow, then infinity and NaN restored from the input.
                __m128i r = select(_mm_cmplt_epi32(abs, minNormal), _mm_castps_si128(smallF), normal);
                r = select(_mm_cmpgt_epi32(abs, overflow), infinity, r);
                r = select(_mm_cmpgt_epi32(abs, infMinus1), abs, r);
                _mm_storeu_ps(t + i, _mm_castsi128_ps(_mm_or_si128(sign, r)));
            }
            return;
        }
        case GraphicsFormat::R16F:
            for (size_t i = 0; i < n; i += 4) {
                t[i] = HalfFast(t[i]);
                t[i + 1] = t[i + 2] = 0;
                t[i + 3] = 1;
            }
            return;
        case GraphicsFormat::R11G11B10F:
            for (size_t i = 0; i < n; i += 4) {
                t[i] = UFloatFast<6>(t[i]);
                t[i + 1] = UFloatFast<6>(t[i + 1]);
                t[i + 2] = UFloatFast<5>(t[i + 2]);
                t[i + 3] = 1;
            }
            return;
        case GraphicsFormat::Depth16:
            for (size_t i = 0; i < n; i += 4) {
                t[i] = Unorm16Fast(t[i]);
                t[i + 1] = t[i + 2] = 0;
                t[i + 3] = 1;
            }
            return;
        case GraphicsFormat::Depth24:
            for (size_t i = 0; i < n; i += 4) {
                t[i] = Unorm24Fast(t[i]);
                t[i + 1] = t[i + 2] = 0;
                t[i + 3] = 1;
            }
            return;
        // None and values outside the enum come here, and QuantiseColor turns each texel into 0,
        // 0, 0, 1.
        default:
            for (size_t i = 0; i < n; i += 4) {
                const Color c = QuantiseColor(format, {t[i], t[i + 1], t[i + 2], t[i + 3]});
                t[i] = c.r;
                t[i + 1] = c.g;
                t[i + 2] = c.b;
                t[i + 3] = c.a;
            }
    }
}

}  // namespace Engine
