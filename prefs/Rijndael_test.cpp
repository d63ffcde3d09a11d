/*
 * Pins down the cipher's observable behaviour: the exact bytes it produces, what it answers and
 * logs on failure, and how text that is not valid UTF-8 comes back. For the byte format, plain and
 * cipher text travel through files in a temporary directory, so that the openssl command can read
 * what Rijndael wrote and the other way round. The tests on damaged text encrypt, decrypt and
 * compare with an expected string built alongside the input.
 */
#include "prefs/Rijndael.h"

#include "engine/log/Log.h"
#include "prefs/CipherTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;
using Bytes = Rijndael::Bytes;

using PrefsTest::Hex;
using PrefsTest::kIV;
using PrefsTest::kKey;

// A directory that lives as long as the object. It is also removed when a failed ASSERT leaves the
// test early, because that is an ordinary return and runs the destructor.
struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("rijndael-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as no bytes, so it shows up as a failed comparison in the
// caller.
Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const fs::path& p, const void* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Mode is "-e" or "-d"; 0 means success. Passing the key with -K skips openssl's password
// derivation, so its output carries no salt header and can be compared byte for byte with ours.
int OpenSsl(const std::string& mode, const fs::path& in, const fs::path& out) {
    const std::string cmd = "openssl enc " + mode + " -aes-256-cbc -K " + Hex(kKey) + " -iv " + Hex(kIV) + " -in '" +
                            in.string() + "' -out '" + out.string() + "' 2>/dev/null";
    return std::system(cmd.c_str());
}

// The file format is only as good as its agreement with a second, independent implementation.
TEST(Rijndael, AgreesWithTheOpensslCommandBothWays) {
    TempDir dir;
    const std::vector<std::string> texts = {
        "{}",
        "exactly sixteen!",  // a whole block: PKCS#7 adds a full block of padding
        std::string("{\"strings\":{\"keys\":[\"n\"],\"values\":[\"h\xC3\xA9llo \xE2\x82\xAC\"]}}"),
        std::string(100000, 'x'),
    };
    const Rijndael crypto;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        auto ours = crypto.Encrypt(text, kKey, kIV);
        ASSERT_TRUE(ours.has_value());
        EXPECT_EQ(ours->size() % 16, 0u);
        // Padding adds 1 to 16 bytes, never 0: 2 bytes of text give 16, 16 give 32, and 100000
        // give 100016.
        EXPECT_EQ(ours->size(), (text.size() / 16 + 1) * 16);

        WriteFile(dir.path / "plain", text.data(), text.size());
        // Has to stop the test on failure: the file names are reused for each text, so going on
        // could compare against the output of the previous round.
        ASSERT_EQ(OpenSsl("-e", dir.path / "plain", dir.path / "theirs"), 0);
        EXPECT_EQ(*ours, ReadFile(dir.path / "theirs")) << "same key and IV must give the same bytes";

        WriteFile(dir.path / "ours", ours->data(), ours->size());
        ASSERT_EQ(OpenSsl("-d", dir.path / "ours", dir.path / "back"), 0);
        const Bytes back = ReadFile(dir.path / "back");
        EXPECT_EQ(std::string(back.begin(), back.end()), text);

        EXPECT_EQ(crypto.Decrypt(ReadFile(dir.path / "theirs"), kKey, kIV), text);
    }
}

// Holds only while kIV has the same value as the built-in IV: in CBC another IV would change the
// first block, and "abc" fills just that one.
TEST(Rijndael, TwoArgumentFormsUseTheBuiltInIV) {
    const Rijndael crypto;
    EXPECT_EQ(crypto.Encrypt("abc", kKey), crypto.Encrypt("abc", kKey, kIV));
    EXPECT_EQ(crypto.Decrypt(*crypto.Encrypt("abc", kKey, kIV), kKey), "abc");
}

// The cipher reports on the informational channel, as "Error: <message>", and never names key or IV.
void ExpectOneErrorLineWithoutSecrets(const Engine::LogCapture& log) {
    const auto lines = log.Messages(Engine::LogType::Log);
    // ASSERT leaves only this helper, not the calling test. The callers therefore read the line
    // with at(0), which throws on an empty list where [0] would be undefined.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u) << lines[0];
    // Searching for the first eight characters also catches a message that quotes only the
    // beginning of the key.
    EXPECT_EQ(lines[0].find(kKey.substr(0, 8)), std::string::npos);
    EXPECT_EQ(lines[0].find(kIV.substr(0, 8)), std::string::npos);
    EXPECT_EQ(log.Count(), 1);
}

TEST(Rijndael, FailuresAnswerNothingInsteadOfThrowing) {
    const Rijndael crypto;
    const Bytes good = *crypto.Encrypt("some text", kKey, kIV);
    struct EncryptCase {
        const char* what;
        std::string text, key, iv;
        const char* named;  // the parameter an empty argument is reported under, checked in this order
    };
    // Rows with several empty arguments fix the order of the checks: text, then key, then IV.
    // Where named is nullptr the arguments are present but of the wrong length, and only the
    // "Error: " prefix is checked, not the wording.
    for (const auto& c : std::vector<EncryptCase>{{"empty text", "", kKey, kIV, "plainText"},
                                                  {"empty key", "x", "", kIV, "Key"},
                                                  {"empty IV", "x", kKey, "", "IV"},
                                                  {"all empty", "", "", "", "plainText"},
                                                  {"key and IV empty", "x", "", "", "Key"},
                                                  {"key of 31 bytes", "x", kKey.substr(1), kIV, nullptr},
                                                  {"IV of 15 bytes", "x", kKey, kIV.substr(1), nullptr}}) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so that the count of one line refers to this call alone.
        Engine::LogCapture log;
        EXPECT_FALSE(crypto.Encrypt(c.text, c.key, c.iv).has_value());
        ExpectOneErrorLineWithoutSecrets(log);
        if (c.named) {
            EXPECT_EQ(log.Messages(Engine::LogType::Log).at(0),
                      "Error: Value cannot be null. (Parameter '" + std::string(c.named) + "')");
        }
    }
    // "some text" is 9 bytes and encrypts to one block of 16; dropping a byte leaves 15, which is
    // not a multiple of the block size.
    Bytes shortened(good.begin(), good.end() - 1);
    Bytes flipped = good;
    // Changing one cipher byte scrambles the whole decrypted block. Garbage can end in valid
    // padding by chance, roughly once in 256, so a new key, IV or text here may need another mask.
    flipped.back() ^= 0x5A;
    struct DecryptCase {
        const char* what;
        Bytes soup;
        std::string key, iv;
        const char* named;
    };
    for (const auto& c : std::vector<DecryptCase>{{"empty input", {}, kKey, kIV, "cipherText"},
                                                  {"empty input and key", {}, "", kIV, "cipherText"},
                                                  {"not a whole block", shortened, kKey, kIV, nullptr},
                                                  {"bad padding", flipped, kKey, kIV, nullptr},
                                                  {"empty key", good, "", kIV, "Key"},
                                                  {"empty IV", good, kKey, "", "IV"}}) {
        SCOPED_TRACE(c.what);
        Engine::LogCapture log;
        EXPECT_EQ(crypto.Decrypt(c.soup, c.key, c.iv), "");
        ExpectOneErrorLineWithoutSecrets(log);
        if (c.named) {
            EXPECT_EQ(log.Messages(Engine::LogType::Log).at(0),
                      "Error: Value cannot be null. (Parameter '" + std::string(c.named) + "')");
        }
    }
}

TEST(Rijndael, KeySizeFollowsKeyLength) {
    const Rijndael crypto;
    for (std::size_t n : {16u, 24u, 32u}) {
        const std::string key = kKey.substr(0, n);
        auto soup = crypto.Encrypt("payload", key, kIV);
        ASSERT_TRUE(soup.has_value()) << n;
        EXPECT_EQ(crypto.Decrypt(*soup, key, kIV), "payload");
    }
}

TEST(Rijndael, AsciiReplacesEachNonAsciiCharacterWithOneQuestionMark) {
    // The literals are split because a hex escape takes every hex digit that follows: "\xA9b"
    // would be read as a single escape. The 8 input bytes hold 5 characters, hence 5 bytes out.
    EXPECT_EQ(Rijndael::Ascii("a\xC3\xA9" "b\xE2\x82\xAC" "c"), (Bytes{'a', '?', 'b', '?', 'c'}));
}

TEST(Rijndael, InvalidUtf8InThePlainTextIsReplaced) {
    const Rijndael crypto;
    auto soup = crypto.Encrypt(std::string("a\xFF" "b"), kKey, kIV);
    ASSERT_TRUE(soup.has_value());
    EXPECT_EQ(crypto.Decrypt(*soup, kKey, kIV), "a\xEF\xBF\xBD" "b");
}

}  // namespace

// Long texts go through the word-at-a-time path: multi-byte characters and bad bytes at every alignment.
TEST(Rijndael, LongTextsKeepMultiByteCharactersAndReplaceBadBytesAtAnyAlignment) {
    const Rijndael crypto;
    std::string text;
    // Entries are 21, 22 and 23 bytes long as the number grows to three digits, which shifts the
    // multi-byte characters across the alignments; from 1000 on they are 24 bytes and keep theirs.
    for (int i = 0; i < 3000; ++i) text += "key." + std::to_string(i) + "=caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\xA0;";
    auto soup = crypto.Encrypt(text, kKey, kIV);
    ASSERT_TRUE(soup.has_value());
    EXPECT_EQ(crypto.Decrypt(*soup, kKey, kIV), text);
    // Offsets 7, 8 and 9 lie around an eight-byte boundary; the last two lie before and after an
    // '=' further in. Each falls between characters, so the insertion splits none.
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{9}, text.find('=', 1000),
                           text.find('=', 1000) + 1}) {
        // The cut must not split a character either. Entry 50 starts at 10*21 + 40*22 = 1090, so
        // byte 1100 comes right after its "caf".
        std::string bad = text.substr(0, 1100);
        bad.insert(at, "\xFF\xE2\x82");  // a stray byte, then a cut-short euro sign
        std::string expected = text.substr(0, 1100);
        // Three bad bytes become two replacements: one for 0xFF, one for the unfinished sequence
        // as a whole.
        expected.insert(at, "\xEF\xBF\xBD\xEF\xBF\xBD");
        auto badSoup = crypto.Encrypt(bad, kKey, kIV);
        ASSERT_TRUE(badSoup.has_value());
        EXPECT_EQ(crypto.Decrypt(*badSoup, kKey, kIV), expected) << at;
    }
}

// Every kind of bad sequence (and the valid ones at the edges of the ranges) at every offset of a block, around
// the point where the decrypted text is checked in pieces, and at the very end, where a sequence is cut short.
TEST(Rijndael, EachKindOfBadSequenceIsReplacedWhereverItFalls) {
    const Rijndael crypto;
    std::string text;
    for (int i = 0; text.size() < 16500; ++i) text += "k." + std::to_string(i) + "=caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\xA0;";
    const std::string kBad = "\xEF\xBF\xBD";
    // The rule behind the table: a possible lead byte (C2 to F4) takes the continuation bytes it
    // asks for, and if the result is invalid the group becomes one U+FFFD, so E0 80 80 gives one,
    // not three. An impossible lead such as C0 or F5 is replaced alone, and so is each stray
    // continuation after it. The last row holds valid characters at the range limits, U+0080 to
    // U+10FFFF, and must come back unchanged.
    const struct {
        const char* insert;
        std::string expected;
    } cases[] = {
        {"\xFF", kBad},
        {"\x80", kBad},
        {"\xC0\x80", kBad + kBad},               // never a lead byte, then a stray continuation
        {"\xC1\xBF", kBad + kBad},
        {"\xE0\x80\x80", kBad},                  // overlong forms
        {"\xF0\x80\x80\x80", kBad},
        {"\xED\xA0\x80", kBad},                  // a surrogate
        {"\xF4\x90\x80\x80", kBad},              // past U+10FFFF
        {"\xF5\x80", kBad + kBad},
        {"\xC3" "a", kBad + "a"},                // cut short by ASCII
        {"\xE2\x82" "a", kBad + "a"},
        {"\xF0\x9F\x8F" "a", kBad + "a"},
        {"\xC3\xA9\xA9", "\xC3\xA9" + kBad},     // one continuation too many
        {"\xE2\x82\xAC\x80\x80", "\xE2\x82\xAC" + kBad + kBad},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    };
    // The loop below tries 0 to 70, then jumps to 16340 and runs to 16419, on both sides of 16384.
    // Bytes of the form 10xxxxxx are skipped as the inside of a character.
    std::vector<std::size_t> offsets;
    // Only between characters, so that the text around stays valid.
    for (std::size_t at = 0; at < 16420; at = at == 70 ? 16340 : at + 1)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) offsets.push_back(at);
    for (const auto& c : cases)
        for (std::size_t at : offsets) {
            std::string bad = text.substr(0, at) + c.insert + text.substr(at);
            std::string expected = text.substr(0, at) + c.expected + text.substr(at);
            auto soup = crypto.Encrypt(bad, kKey, kIV);
            ASSERT_TRUE(soup.has_value());
            // ASSERT ends the test at the first mismatch; otherwise one broken rule would print
            // strings of over 16000 bytes for each offset.
            ASSERT_EQ(crypto.Decrypt(*soup, kKey, kIV), expected) << Hex(c.insert) << " at " << at;
        }
    for (const char* cut : {"\xC3", "\xE2\x82", "\xF0\x9F\x8F", "\xF0", "\xED"})
        for (std::size_t keep : {std::size_t{40}, std::size_t{63}, std::size_t{64}, std::size_t{16383}, std::size_t{16400}}) {
            // The loop below strips trailing non-ASCII bytes, so the head may end up to four bytes
            // short of keep. A character cut in half there would add a replacement of its own to
            // the result.
            std::string head = text.substr(0, keep);
            while (static_cast<unsigned char>(head.back()) >= 0x80) head.pop_back();
            auto soup = crypto.Encrypt(head + cut, kKey, kIV);
            ASSERT_TRUE(soup.has_value());
            ASSERT_EQ(crypto.Decrypt(*soup, kKey, kIV), head + kBad) << Hex(cut) << " after " << keep;
        }
}
