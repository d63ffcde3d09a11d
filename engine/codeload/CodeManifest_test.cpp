#include "engine/codeload/CodeManifest.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/codeload/CodeModule.h"

namespace Engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class CodeManifestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keys = CodeManifest::GenerateKeyPair();
        other = CodeManifest::GenerateKeyPair();
    }
    static std::string Signed() {
        CodeManifest m("1.0.12");
        m.Add("Game.dll", Bytes("game code"));
        m.Add("Extra Module.dll", Bytes("extra"));
        return m.Write(keys.privateKeyPem);
    }
    static CodeManifestError ReadText(const std::string& text, CodeManifest& out, std::string_view key = {}) {
        const std::vector<uint8_t> file = Bytes(text);
        return CodeManifest::Read(file, key.empty() ? keys.publicKeyHex : key, out);
    }
    static inline CodeManifest::KeyPair keys;
    static inline CodeManifest::KeyPair other;
};

TEST_F(CodeManifestTest, RoundTripKeepsVersionPayloadsAndOrder) {
    EXPECT_EQ(keys.publicKeyHex.size(), 64u);
    EXPECT_EQ(CodeManifest::PublicKeyHexOf(keys.privateKeyPem), keys.publicKeyHex);
    CodeManifest read;
    ASSERT_EQ(ReadText(Signed(), read), CodeManifestError::None);
    EXPECT_EQ(read.ResourceVersion(), "1.0.12");
    ASSERT_EQ(read.Payloads().size(), 2u);
    EXPECT_EQ(read.Payloads()[0].name, "Game.dll");
    EXPECT_EQ(read.Payloads()[1].name, "Extra Module.dll");
    EXPECT_EQ(read.Payloads()[0].sha256, CodeModules::Sha256Hex(Bytes("game code")));

    std::string sha;
    EXPECT_EQ(read.CheckPayload("Game.dll", Bytes("game code"), &sha), CodeManifestError::None);
    EXPECT_EQ(sha, read.Payloads()[0].sha256);
    EXPECT_EQ(read.CheckPayload("Game.dll", Bytes("game codE")), CodeManifestError::Mismatch);
    EXPECT_EQ(read.CheckPayload("Other.dll", Bytes("game code")), CodeManifestError::Unlisted);
    EXPECT_EQ(read.CheckVersion("1.0.12"), CodeManifestError::None);
    EXPECT_EQ(read.CheckVersion("1.0.9"), CodeManifestError::None);
    EXPECT_EQ(read.CheckVersion("1.0.13"), CodeManifestError::Older);
}

TEST_F(CodeManifestTest, RefusedFilesNameTheirReason) {
    const std::string good = Signed();
    std::string flippedBody = good;
    char& digit = flippedBody[flippedBody.find("payload ") + 8];  // a hash digit changed after signing
    digit = digit == '0' ? '1' : '0';
    std::string flippedSignature = good;
    char& last = flippedSignature[flippedSignature.size() - 2];
    last = last == '0' ? '1' : '0';
    const struct {
        const char* what;
        std::string text;
        std::string key;
        CodeManifestError expected;
    } cases[] = {
        {"empty", "", "", CodeManifestError::Missing},
        {"other key", good, other.publicKeyHex, CodeManifestError::BadSignature},
        {"body changed", flippedBody, "", CodeManifestError::BadSignature},
        {"signature changed", flippedSignature, "", CodeManifestError::BadSignature},
        {"key not hex", good, std::string(64, 'x'), CodeManifestError::BadKey},
        {"key short", good, "abcd", CodeManifestError::BadKey},
        {"no header", good.substr(1), "", CodeManifestError::Malformed},
        {"no signature", good.substr(0, good.find("signature ")), "", CodeManifestError::Malformed},
        {"after signature", good + "x\n", "", CodeManifestError::Malformed},
        {"unknown line", "travok-code-manifest 1\nresource-version 1\nextra\nsignature 00\n", "",
         CodeManifestError::Malformed},
        {"twice", "travok-code-manifest 1\nresource-version 1\npayload " + std::string(64, 'a') + " A\npayload " +
                      std::string(64, 'b') + " A\nsignature " + std::string(128, '0') + "\n",
         "", CodeManifestError::Malformed},
        {"short signature", "travok-code-manifest 1\nresource-version 1\nsignature 00\n", "",
         CodeManifestError::Malformed},
    };
    for (const auto& c : cases) {
        CodeManifest out("untouched");
        EXPECT_EQ(ReadText(c.text, out, c.key), c.expected) << c.what;
        EXPECT_EQ(out.ResourceVersion(), "untouched") << c.what;
    }
}

TEST_F(CodeManifestTest, WriterRefusesBadNamesAndKeys) {
    CodeManifest m("3");
    m.AddHash("A", std::string(64, 'A'));
    EXPECT_EQ(m.Payloads()[0].sha256, std::string(64, 'a'));
    EXPECT_THROW(m.AddHash("A", std::string(64, 'b')), ArgumentException);
    EXPECT_THROW(m.AddHash("B", "abc"), ArgumentException);
    EXPECT_THROW(m.AddHash("line\nbreak", std::string(64, 'b')), ArgumentException);
    EXPECT_THROW(m.AddHash("", std::string(64, 'b')), ArgumentException);
    EXPECT_THROW(CodeManifest("1\n2"), ArgumentException);
    EXPECT_THROW(m.Write("not a key"), ArgumentException);
    EXPECT_THROW(CodeManifest::PublicKeyHexOf(""), ArgumentException);
}

TEST(CodeManifestVersions, ComparePartByPart) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.0.9", "1.0.10", -1}, {"1.0.10", "1.0.9", 1}, {"2", "2", 0},     {"002", "2", 0},
        {"10", "9", 1},          {"1.2", "1.2.0", -1},   {"1.a", "1.b", -1}, {"99999999999999999999", "1", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeManifest::CompareVersions(c.a, c.b), c.expected) << c.a << " " << c.b;
}

}  // namespace
}  // namespace Engine
