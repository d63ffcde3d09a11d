#include "prefs/Rijndael.h"

#include <openssl/evp.h>

#include <bit>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TRAVOK_UTF8_AVX2 1
#endif

#include "engine/base/Exceptions.h"
#include "engine/log/Log.h"

namespace {

using Bytes = Rijndael::Bytes;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const EVP_CIPHER* CipherForKey(const Bytes& key) {
    switch (key.size()) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw Engine::CryptographicException("Specified key is not a valid size for this algorithm.");
    }
}

CipherCtx Begin(const Bytes& key, const Bytes& iv, bool encrypt) {
    const EVP_CIPHER* cipher = CipherForKey(key);
    if (iv.size() != 16)
        throw Engine::CryptographicException(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw Engine::CryptographicException();
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw Engine::CryptographicException();
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    return ctx;
}

// Runs the whole input through the context into out (bytes or text). EVP takes int lengths, so long inputs go
// in slices.
template <class Out>
Out Run(EVP_CIPHER_CTX* ctx, const std::uint8_t* data, std::size_t size, const char* finalError) {
    Out out(size + 16, typename Out::value_type{});
    std::size_t written = 0;
    constexpr std::size_t kSlice = 1u << 30;
    for (std::size_t offset = 0; offset < size;) {
        const int n = static_cast<int>(std::min(kSlice, size - offset));
        int produced = 0;
        if (EVP_CipherUpdate(ctx, reinterpret_cast<std::uint8_t*>(out.data()) + written, &produced, data + offset, n) !=
            1)
            throw Engine::CryptographicException();
        written += static_cast<std::size_t>(produced);
        offset += static_cast<std::size_t>(n);
    }
    int produced = 0;
    if (EVP_CipherFinal_ex(ctx, reinterpret_cast<std::uint8_t*>(out.data()) + written, &produced) != 1)
        throw Engine::CryptographicException(finalError);
    written += static_cast<std::size_t>(produced);
    out.resize(written);
    return out;
}

// Length of the well-formed UTF-8 character at i, or 0 when the bytes there do not start one.
std::size_t CharLength(const std::uint8_t* bytes, std::size_t n, std::size_t i) {
    auto cont = [&](std::size_t k) { return k < n && (bytes[k] & 0xC0) == 0x80; };
    const std::uint8_t b = bytes[i];
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const std::uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return i + 1 < n && bytes[i + 1] >= lo && bytes[i + 1] <= hi && cont(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const std::uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return i + 1 < n && bytes[i + 1] >= lo && bytes[i + 1] <= hi && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// The word as if loaded little-endian, so its lowest set bit belongs to its first byte.
std::uint64_t LittleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
    return word;
}

// Well-formed UTF-8 passes unchanged; each maximal invalid sequence becomes U+FFFD, as a decoder does.
// Valid text is handed back as it is; otherwise valid runs are copied whole. ASCII is skipped eight bytes at
// a time, straight to the next non-ASCII byte: a store is mostly ASCII.
std::string DecodeUtf8(std::string bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    std::size_t run = 0, i = 0;  // bytes [run, i) are valid and not yet copied
    while (i < n) {
        // Straight to the first non-ASCII byte: a word at a time, then its lowest high bit.
        for (;;) {
            if (i + 8 > n) {
                while (i < n && data[i] < 0x80) ++i;
                break;
            }
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t high = LittleEndian(word) & 0x8080808080808080ull;
            if (high != 0) {
                i += static_cast<std::size_t>(std::countr_zero(high)) >> 3;
                break;
            }
            i += 8;
        }
        if (i >= n) break;
        if (const std::size_t len = CharLength(data, n, i); len != 0) {
            i += len;
            continue;
        }
        if (out.empty()) out.reserve(n + 16);
        out.append(reinterpret_cast<const char*>(data + run), i - run);
        out += "\xEF\xBF\xBD";
        const std::uint8_t b = data[i++];
        // A truncated but well-started sequence is replaced once, not byte by byte.
        while (i < n && (data[i] & 0xC0) == 0x80 && b >= 0xC2 && b <= 0xF4) ++i;
        run = i;
    }
    if (run == 0) return bytes;
    out.append(reinterpret_cast<const char*>(data + run), n - run);
    return out;
}

#if TRAVOK_UTF8_AVX2
// Checks UTF-8 32 bytes at a time without branches, by the nibble lookups of Keiser and Lemire: each pair of
// adjacent bytes is classified by three 16-entry tables, and the bytes two and three after a 3- and 4-byte lead
// must be exactly the continuations that are not explained by the pair before them. Text is fed in pieces as it
// is decrypted, while it is still in cache; it only says whether everything was valid.
class Utf8Check {
public:
    static bool Available() {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2;
    }

    // Checks the whole 32-byte blocks of data[m_Done, n).
    __attribute__((target("avx2"))) void Feed(const char* data, std::size_t n) {
        __m256i prev = Load(m_Prev), error = Load(m_Error);
        for (; m_Done + 32 <= n; m_Done += 32) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + m_Done));
            error = _mm256_or_si256(error, Check(block, prev));
            prev = block;
        }
        Store(m_Prev, prev);
        Store(m_Error, error);
    }

    // Checks the rest of data[0, n) followed by zero bytes, which a sequence cut short at the end fails against.
    __attribute__((target("avx2"))) bool Finish(const char* data, std::size_t n) {
        Feed(data, n);
        alignas(32) char tail[32] = {};
        std::memcpy(tail, data + m_Done, n - m_Done);
        const __m256i error = _mm256_or_si256(Load(m_Error), Check(Load(tail), Load(m_Prev)));
        return _mm256_testz_si256(error, error) != 0;
    }

private:
    __attribute__((target("avx2"))) static __m256i Load(const void* p) {
        return _mm256_load_si256(static_cast<const __m256i*>(p));
    }
    __attribute__((target("avx2"))) static void Store(void* p, __m256i v) {
        _mm256_store_si256(static_cast<__m256i*>(p), v);
    }
    __attribute__((target("avx2"))) static __m256i Table(const std::uint8_t (&t)[16]) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
    }

    // Error bits for each byte of block, given the block before it.
    __attribute__((target("avx2"))) static __m256i Check(__m256i block, __m256i prev) {
        // Bits of the pair (byte before, byte): a pair is bad when all three lookups agree on one bit.
        constexpr std::uint8_t kTooShort = 1 << 0;   // lead, then no continuation
        constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation
        constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
        constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5.. 90..BF
        constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0..BF
        constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0, C1
        constexpr std::uint8_t kLarge1000 = 1 << 6;  // F5.. 80..8F, and F0 80..8F (overlong)
        constexpr std::uint8_t kTwoConts = 1 << 7;   // a continuation after a continuation
        constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
        static const std::uint8_t kFirstHigh[16] = {
            kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
            kTwoConts, kTwoConts, kTwoConts, kTwoConts,
            kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
            kTooShort | kTooLarge | kLarge1000};
        static const std::uint8_t kFirstLow[16] = {
            kCarry | kOverlong3 | kOverlong2 | kLarge1000, kCarry | kOverlong2, kCarry, kCarry,
            kCarry | kTooLarge, kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000,
            kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000,
            kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000,
            kCarry | kTooLarge | kLarge1000 | kSurrogate, kCarry | kTooLarge | kLarge1000,
            kCarry | kTooLarge | kLarge1000};
        static const std::uint8_t kSecondHigh[16] = {
            kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kLarge1000,
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
            kTooShort, kTooShort, kTooShort, kTooShort};
        const __m256i low4 = _mm256_set1_epi8(0x0F);
        // The bytes one, two and three places before each byte, the first ones taken from prev.
        const __m256i joined = _mm256_permute2x128_si256(prev, block, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(block, joined, 15);
        const __m256i prev2 = _mm256_alignr_epi8(block, joined, 14);
        const __m256i prev3 = _mm256_alignr_epi8(block, joined, 13);
        const __m256i firstHigh =
            _mm256_shuffle_epi8(Table(kFirstHigh), _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low4));
        const __m256i firstLow = _mm256_shuffle_epi8(Table(kFirstLow), _mm256_and_si256(prev1, low4));
        const __m256i secondHigh =
            _mm256_shuffle_epi8(Table(kSecondHigh), _mm256_and_si256(_mm256_srli_epi16(block, 4), low4));
        const __m256i pairs = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
        // Third and fourth bytes of a sequence must be continuations, found above as two in a row.
        const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
        const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
        const __m256i mustContinue =
            _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
        return _mm256_xor_si256(mustContinue, pairs);
    }

    alignas(32) char m_Prev[32] = {};
    alignas(32) char m_Error[32] = {};
    std::size_t m_Done = 0;
};
#endif

// Decrypts into text, checking it as it goes while the pieces are still in cache; text that is not valid
// UTF-8 goes through the replacing decoder.
std::string DecryptText(EVP_CIPHER_CTX* ctx, const std::uint8_t* data, std::size_t size) {
#if TRAVOK_UTF8_AVX2
    if (Utf8Check::Available()) {
        std::string out(size + 16, '\0');
        auto* dest = reinterpret_cast<std::uint8_t*>(out.data());
        Utf8Check check;
        constexpr std::size_t kPiece = 16 * 1024;
        std::size_t written = 0;
        for (std::size_t offset = 0; offset < size;) {
            const int n = static_cast<int>(std::min(kPiece, size - offset));
            int produced = 0;
            if (EVP_CipherUpdate(ctx, dest + written, &produced, data + offset, n) != 1)
                throw Engine::CryptographicException();
            written += static_cast<std::size_t>(produced);
            offset += static_cast<std::size_t>(n);
            check.Feed(out.data(), written);
        }
        int produced = 0;
        if (EVP_CipherFinal_ex(ctx, dest + written, &produced) != 1)
            throw Engine::CryptographicException("Padding is invalid and cannot be removed.");
        written += static_cast<std::size_t>(produced);
        out.resize(written);
        if (check.Finish(out.data(), written)) return out;
        return DecodeUtf8(std::move(out));
    }
#endif
    return DecodeUtf8(Run<std::string>(ctx, data, size, "Padding is invalid and cannot be removed."));
}

}  // namespace

Bytes Rijndael::Ascii(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        const bool stray = (c & 0xC0) == 0x80 && (i == 0 || static_cast<std::uint8_t>(text[i - 1]) < 0x80);
        if (c < 0x80)
            out.push_back(c);
        else if (c >= 0xC0 || stray)
            out.push_back('?');  // one '?' per character: its lead byte stands for it
    }
    return out;
}

Bytes Rijndael::EncryptStringToBytes(const std::string& plainText, const Bytes& Key, const Bytes& IV) {
    if (plainText.empty()) throw Engine::ArgumentNullException("plainText");
    if (Key.empty()) throw Engine::ArgumentNullException("Key");
    if (IV.empty()) throw Engine::ArgumentNullException("IV");
    CipherCtx ctx = Begin(Key, IV, true);
    return Run<Bytes>(ctx.get(), reinterpret_cast<const std::uint8_t*>(plainText.data()), plainText.size(),
               "Error occurred during a cryptographic operation.");
}

std::string Rijndael::DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV) {
    if (cipherText.empty()) throw Engine::ArgumentNullException("cipherText");
    if (Key.empty()) throw Engine::ArgumentNullException("Key");
    if (IV.empty()) throw Engine::ArgumentNullException("IV");
    CipherCtx ctx = Begin(Key, IV, false);
    if (cipherText.size() % 16 != 0) throw Engine::CryptographicException("The input data is not a complete block.");
    return DecryptText(ctx.get(), cipherText.data(), cipherText.size());
}

std::optional<Bytes> Rijndael::Encrypt(const std::string& original, const std::string& key) const {
    return Encrypt(original, key, std::string(DefaultIVText));
}

std::optional<Bytes> Rijndael::Encrypt(const std::string& original, const std::string& key,
                                       const std::string& iv) const {
    try {
        return EncryptStringToBytes(original, Ascii(key), Ascii(iv));
    } catch (const std::exception& e) {
        Engine::Log::Info("Error: " + std::string(e.what()));
        return std::nullopt;
    }
}

std::string Rijndael::Decrypt(const Bytes& soup, const std::string& key) const {
    return Decrypt(soup, key, std::string(DefaultIVText));
}

std::string Rijndael::Decrypt(const Bytes& soup, const std::string& key, const std::string& iv) const {
    try {
        return DecryptStringFromBytes(soup, Ascii(key), Ascii(iv));
    } catch (const std::exception& e) {
        Engine::Log::Info("Error: " + std::string(e.what()));
        return std::string();
    }
}
