#pragma once
// CodeManifest: the signed list of downloadable code payloads.
//
// The build writes it beside version.dat (hotdll/codemanifest.dat); the launcher reads it before any payload
// runs. It names the resource version the code was built for and, per code payload, its name and the SHA-256 of
// its unscrambled bytes; an Ed25519 signature covers everything before the signature line.
//
//   travok-code-manifest 1
//   resource-version <version>
//   payload <sha256 hex, lower case> <name>        (one line per payload, in the order added)
//   signature <128 hex digits>
//
// Writer (build side):  CodeManifest m("12"); m.Add("Game.dll", bytes); file = m.Write(privateKeyPem);
// Reader (launcher):    CodeManifest::Read(file, publicKeyHex, m) == CodeManifestError::None, then
//                       m.CheckVersion(packageVersion) and m.CheckPayload(name, bytes) for each payload.
// Keys: the private key is a PEM (PKCS#8) Ed25519 key, as `openssl genpkey -algorithm ed25519` writes it or
// GenerateKeyPair makes it; the public key is the raw 32 bytes as 64 hex digits (PublicKeyHexOf).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Why a manifest or a payload was refused; None when it passed.
enum class CodeManifestError {
    None,
    Missing,       // no manifest file
    Malformed,     // not a manifest of this format
    BadKey,        // the public key given is not a 32-byte Ed25519 key
    BadSignature,  // the signature does not match the manifest and key
    Older,         // built for an older resource version than the package's
    Unlisted,      // a payload the manifest does not name
    Mismatch,      // a payload whose SHA-256 differs from the listed one
};
// A short English reason ("bad signature", ...), for logs and reports.
const char* CodeManifestErrorText(CodeManifestError error) noexcept;

class CodeManifest {
public:
    static constexpr const char* kFileName = "codemanifest.dat";

    struct Entry {
        std::string name;
        std::string sha256;  // lower-case hex
    };
    struct KeyPair {
        std::string privateKeyPem;
        std::string publicKeyHex;
    };

    CodeManifest() = default;
    explicit CodeManifest(std::string resourceVersion);

    // Lists a payload by its unscrambled bytes (or by a known hash). Raises ArgumentException for a name that is
    // empty, holds a control character, or is listed already, and for a hash that is not 64 hex digits.
    void Add(const std::string& name, std::span<const uint8_t> bytes);
    void AddHash(const std::string& name, std::string_view sha256Hex);

    const std::string& ResourceVersion() const noexcept { return m_ResourceVersion; }
    const std::vector<Entry>& Payloads() const noexcept { return m_Payloads; }
    const Entry* Find(const std::string& name) const noexcept;

    // The signed file. Raises ArgumentException when the key is not a PEM Ed25519 private key.
    std::string Write(std::string_view privateKeyPem) const;

    // Parses and checks the signature; fills `out` only on None. `detail` (optional) receives a longer reason.
    static CodeManifestError Read(std::span<const uint8_t> file, std::string_view publicKeyHex, CodeManifest& out,
                                  std::string* detail = nullptr);
    // Older when the manifest's version sorts before the package's (CompareVersions).
    CodeManifestError CheckVersion(std::string_view packageResourceVersion) const;
    // Unlisted or Mismatch, else None. The listed hash (for CodeModules::Load) is given in *sha256 when asked.
    CodeManifestError CheckPayload(const std::string& name, std::span<const uint8_t> bytes,
                                   std::string* sha256 = nullptr) const;

    // Versions compared part by part at '.': digit runs by value, other parts as text; missing parts count as
    // empty. Negative, zero or positive.
    static int CompareVersions(std::string_view a, std::string_view b);

    static KeyPair GenerateKeyPair();
    // Raises ArgumentException when the key is not a PEM Ed25519 private key.
    static std::string PublicKeyHexOf(std::string_view privateKeyPem);

private:
    std::string Body() const;

    std::string m_ResourceVersion;
    std::vector<Entry> m_Payloads;
};

}  // namespace Engine
