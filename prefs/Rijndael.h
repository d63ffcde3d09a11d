#pragma once
// AES-CBC with PKCS#7 padding over UTF-8 text, as the preferences file uses it: no header, no stored IV.
// The key size follows the key's length (16, 24 or 32 bytes); the block size is 128 bits.
// The public forms never throw: failures are logged as "Error: {0}" (the message only, never key or IV)
// and answered with no bytes (Encrypt) or the empty text (Decrypt).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Rijndael {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The IV text used when none is given; a setting of the preferences store overrides it (LocalPrefs).
    static constexpr std::string_view DefaultIVText = "8275019364728150";

    Rijndael() = default;

    // Encrypts the UTF-8 bytes of original with ASCII(key) and ASCII(iv). Nothing (std::nullopt) on error.
    std::optional<Bytes> Encrypt(const std::string& original, const std::string& key) const;
    std::optional<Bytes> Encrypt(const std::string& original, const std::string& key, const std::string& iv) const;

    // Decrypts soup and decodes it as UTF-8 (invalid sequences become U+FFFD). The empty text on error.
    std::string Decrypt(const Bytes& soup, const std::string& key) const;
    std::string Decrypt(const Bytes& soup, const std::string& key, const std::string& iv) const;

    // The bytes of text as the ASCII encoding gives them: every non-ASCII character becomes '?'.
    static Bytes Ascii(std::string_view text);

private:
    static Bytes EncryptStringToBytes(const std::string& plainText, const Bytes& Key, const Bytes& IV);
    static std::string DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV);
};
