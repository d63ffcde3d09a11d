#include "prefs/Rijndael.h"

#include <openssl/evp.h>

#include <bit>
#include <cstring>
#include <memory>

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
    return DecodeUtf8(
        Run<std::string>(ctx.get(), cipherText.data(), cipherText.size(), "Padding is invalid and cannot be removed."));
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
