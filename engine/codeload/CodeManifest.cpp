#include "engine/codeload/CodeManifest.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>

#include "engine/base/Exceptions.h"
#include "engine/codeload/CodeModule.h"

namespace Engine {

namespace {

constexpr std::string_view kHeader = "travok-code-manifest 1\n";
constexpr std::string_view kVersionTag = "resource-version ";
constexpr std::string_view kPayloadTag = "payload ";
constexpr std::string_view kSignatureTag = "signature ";
constexpr std::size_t kSignatureSize = 64;
constexpr std::size_t kPublicKeySize = 32;
// A manifest names a handful of payloads; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 1u << 20;

struct KeyFree {
    void operator()(EVP_PKEY* k) const noexcept { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const noexcept { EVP_MD_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const noexcept { EVP_PKEY_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const noexcept { BIO_free(b); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

std::string Hex(const uint8_t* data, std::size_t size) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unhex(std::string_view hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool IsLowerHex(std::string_view s, std::size_t size) noexcept {
    if (s.size() != size) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string LowerHex(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasControl(std::string_view s) noexcept {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

KeyPtr PrivateKey(std::string_view pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(std::min<std::size_t>(
                                                                      pem.size(), 0x7fffffff))));
    if (!bio) throw CryptographicException("Could not read the signing key.");
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        throw ArgumentException("The signing key is not a PEM Ed25519 private key.");
    return key;
}

std::string RawPublicHex(EVP_PKEY* key) {
    uint8_t raw[kPublicKeySize];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != kPublicKeySize)
        throw CryptographicException("Could not read the public key.");
    return Hex(raw, size);
}

// The next line of text (without its '\n') from pos; false when no complete line is left.
bool NextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return false;
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

CodeManifestError Fail(CodeManifestError error, std::string* detail, std::string_view why) {
    if (detail) *detail = std::string(why);
    return error;
}

}  // namespace

const char* CodeManifestErrorText(CodeManifestError error) noexcept {
    switch (error) {
        case CodeManifestError::None: return "verified";
        case CodeManifestError::Missing: return "missing code manifest";
        case CodeManifestError::Malformed: return "malformed code manifest";
        case CodeManifestError::BadKey: return "bad code signing key";
        case CodeManifestError::BadSignature: return "bad code manifest signature";
        case CodeManifestError::Older: return "code manifest older than the resources";
        case CodeManifestError::Unlisted: return "code payload not in the manifest";
        case CodeManifestError::Mismatch: return "code payload hash mismatch";
    }
    return "unknown";
}

CodeManifest::CodeManifest(std::string resourceVersion) : m_ResourceVersion(std::move(resourceVersion)) {
    if (m_ResourceVersion.empty() || HasControl(m_ResourceVersion))
        throw ArgumentException("The resource version of a code manifest must be a non-empty line of text.");
}

void CodeManifest::Add(const std::string& name, std::span<const uint8_t> bytes) {
    AddHash(name, CodeModules::Sha256Hex(bytes));
}

void CodeManifest::AddHash(const std::string& name, std::string_view sha256Hex) {
    if (name.empty() || HasControl(name))
        throw ArgumentException("A code payload name must be a non-empty line of text.");
    if (Find(name)) throw ArgumentException("The code payload '" + name + "' is listed already.");
    std::string hash = LowerHex(sha256Hex);
    if (!IsLowerHex(hash, 64)) throw ArgumentException("A SHA-256 is 64 hex digits.");
    m_Payloads.push_back({name, std::move(hash)});
}

const CodeManifest::Entry* CodeManifest::Find(const std::string& name) const noexcept {
    for (const Entry& e : m_Payloads)
        if (e.name == name) return &e;
    return nullptr;
}

std::string CodeManifest::Body() const {
    std::string body(kHeader);
    body += kVersionTag;
    body += m_ResourceVersion;
    body += '\n';
    for (const Entry& e : m_Payloads) {
        body += kPayloadTag;
        body += e.sha256;
        body += ' ';
        body += e.name;
        body += '\n';
    }
    return body;
}

std::string CodeManifest::Write(std::string_view privateKeyPem) const {
    if (m_ResourceVersion.empty()) throw InvalidOperationException("A code manifest needs a resource version.");
    KeyPtr key = PrivateKey(privateKeyPem);
    const std::string body = Body();
    MdCtxPtr ctx(EVP_MD_CTX_new());
    uint8_t signature[kSignatureSize];
    std::size_t size = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &size, reinterpret_cast<const uint8_t*>(body.data()), body.size()) !=
            1 ||
        size != kSignatureSize)
        throw CryptographicException("Signing the code manifest failed.");
    std::string file = body;
    file += kSignatureTag;
    file += Hex(signature, size);
    file += '\n';
    return file;
}

CodeManifestError CodeManifest::Read(std::span<const uint8_t> file, std::string_view publicKeyHex, CodeManifest& out,
                                     std::string* detail) {
    if (file.empty()) return Fail(CodeManifestError::Missing, detail, "the code manifest is empty");
    std::vector<uint8_t> rawKey;
    if (!Unhex(publicKeyHex, rawKey) || rawKey.size() != kPublicKeySize)
        return Fail(CodeManifestError::BadKey, detail, "the public key is not 64 hex digits");
    if (file.size() > kMaxFileSize) return Fail(CodeManifestError::Malformed, detail, "the code manifest is too large");

    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    if (text.substr(0, kHeader.size()) != kHeader)
        return Fail(CodeManifestError::Malformed, detail, "the code manifest has no header line");
    std::size_t pos = kHeader.size();
    std::string_view line;
    if (!NextLine(text, pos, line) || line.substr(0, kVersionTag.size()) != kVersionTag ||
        line.size() == kVersionTag.size() || HasControl(line))
        return Fail(CodeManifestError::Malformed, detail, "the code manifest has no resource version line");
    CodeManifest parsed;
    parsed.m_ResourceVersion = std::string(line.substr(kVersionTag.size()));

    std::size_t bodyEnd = 0;
    std::string_view signatureHex;
    for (;;) {
        const std::size_t lineStart = pos;
        if (!NextLine(text, pos, line))
            return Fail(CodeManifestError::Malformed, detail, "the code manifest has no signature line");
        if (line.substr(0, kSignatureTag.size()) == kSignatureTag) {
            bodyEnd = lineStart;
            signatureHex = line.substr(kSignatureTag.size());
            break;
        }
        if (line.substr(0, kPayloadTag.size()) != kPayloadTag || HasControl(line))
            return Fail(CodeManifestError::Malformed, detail, "the code manifest has an unknown line");
        const std::string_view rest = line.substr(kPayloadTag.size());
        if (rest.size() < 66 || rest[64] != ' ' || !IsLowerHex(rest.substr(0, 64), 64))
            return Fail(CodeManifestError::Malformed, detail, "a payload line of the code manifest is malformed");
        std::string name(rest.substr(65));
        if (parsed.Find(name))
            return Fail(CodeManifestError::Malformed, detail, "the code manifest lists '" + name + "' twice");
        parsed.m_Payloads.push_back({std::move(name), std::string(rest.substr(0, 64))});
    }
    if (pos != text.size())
        return Fail(CodeManifestError::Malformed, detail, "the code manifest has bytes after its signature");
    std::vector<uint8_t> signature;
    if (!Unhex(signatureHex, signature) || signature.size() != kSignatureSize)
        return Fail(CodeManifestError::Malformed, detail, "the code manifest's signature is not 128 hex digits");

    KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawKey.data(), rawKey.size()));
    if (!key) return Fail(CodeManifestError::BadKey, detail, "the public key is not an Ed25519 key");
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Fail(CodeManifestError::BadKey, detail, "the public key cannot verify");
    if (EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), file.data(), bodyEnd) != 1)
        return Fail(CodeManifestError::BadSignature, detail, "the code manifest's signature does not match");
    out = std::move(parsed);
    if (detail) detail->clear();
    return CodeManifestError::None;
}

CodeManifestError CodeManifest::CheckVersion(std::string_view packageResourceVersion) const {
    return CompareVersions(m_ResourceVersion, packageResourceVersion) < 0 ? CodeManifestError::Older
                                                                           : CodeManifestError::None;
}

CodeManifestError CodeManifest::CheckPayload(const std::string& name, std::span<const uint8_t> bytes,
                                             std::string* sha256) const {
    const Entry* entry = Find(name);
    if (!entry) return CodeManifestError::Unlisted;
    if (CodeModules::Sha256Hex(bytes) != entry->sha256) return CodeManifestError::Mismatch;
    if (sha256) *sha256 = entry->sha256;
    return CodeManifestError::None;
}

int CodeManifest::CompareVersions(std::string_view a, std::string_view b) {
    auto isDigits = [](std::string_view s) {
        if (s.empty()) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    auto stripZeros = [](std::string_view s) {
        while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
        return s;
    };
    std::size_t pa = 0;
    std::size_t pb = 0;
    while (pa <= a.size() || pb <= b.size()) {
        const std::size_t ea = pa <= a.size() ? std::min(a.find('.', pa), a.size()) : a.size();
        const std::size_t eb = pb <= b.size() ? std::min(b.find('.', pb), b.size()) : b.size();
        const std::string_view partA = pa <= a.size() ? a.substr(pa, ea - pa) : std::string_view{};
        const std::string_view partB = pb <= b.size() ? b.substr(pb, eb - pb) : std::string_view{};
        int c = 0;
        if (isDigits(partA) && isDigits(partB)) {
            const std::string_view na = stripZeros(partA);
            const std::string_view nb = stripZeros(partB);
            c = na.size() != nb.size() ? (na.size() < nb.size() ? -1 : 1) : na.compare(nb);
        } else {
            c = partA.compare(partB);
        }
        if (c != 0) return c < 0 ? -1 : 1;
        pa = ea + 1;
        pb = eb + 1;
    }
    return 0;
}

CodeManifest::KeyPair CodeManifest::GenerateKeyPair() {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        throw CryptographicException("Making an Ed25519 key failed.");
    KeyPtr key(raw);
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw CryptographicException("Writing an Ed25519 key failed.");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair;
    pair.privateKeyPem.assign(data, size > 0 ? static_cast<std::size_t>(size) : 0);
    pair.publicKeyHex = RawPublicHex(key.get());
    return pair;
}

std::string CodeManifest::PublicKeyHexOf(std::string_view privateKeyPem) {
    KeyPtr key = PrivateKey(privateKeyPem);
    return RawPublicHex(key.get());
}

}  // namespace Engine
