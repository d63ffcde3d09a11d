/*
 * Holds the framework's shared helpers: load counters, path rewriting and empty-folder cleanup,
 * CRC-32, XOR with a repeating code, unit and text conversion, a reusable native buffer and random
 * numbers. The groups do not call each other. The counters, the screen DPI, the native buffer and
 * the random engine are process-wide statics, and of these only the random engine is guarded by a
 * lock. The screen DPI has to be set before a pixel conversion is asked for, while the buffer and
 * the random engine set themselves up on first use.
 */
#include "resource/framework/base/Utility.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include <libdeflate.h>

#include "engine/base/Exceptions.h"
#include "engine/io/Stream.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// ---------------------------------------------------------------------------------------------------------
// Load statistics

namespace {
// Plain statics without atomics: an increment is a separate read and write, so two threads must
// not update them at once.
int32_t s_TotalAssetTask = 0;
int32_t s_TotalDependencyAssetTask = 0;
int32_t s_TotalAssetObject = 0;
int32_t s_TotalLoadAssetCompleted = 0;
int32_t s_TotalResourceObject = 0;
int32_t s_TotalLoadResourceCompleted = 0;
int64_t s_TotalAssetTaskUsedFrame = 0;
// Frame number seen by the last OnAssetTaskUpdate; it is what keeps several updates in one frame
// from being counted twice.
int32_t s_LastAssetTaskUsedFrame = 0;

// Counters wrap like the original's unchecked ints instead of overflowing.
int32_t Inc(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }
}  // namespace

// The setters overwrite a counter outright, so they serve to reset it; later On... calls count on
// from the value set.
int32_t Utility::TotalAssetTask() { return s_TotalAssetTask; }
void Utility::SetTotalAssetTask(int32_t value) { s_TotalAssetTask = value; }
int32_t Utility::TotalDependencyAssetTask() { return s_TotalDependencyAssetTask; }
void Utility::SetTotalDependencyAssetTask(int32_t value) { s_TotalDependencyAssetTask = value; }
int32_t Utility::TotalAssetObject() { return s_TotalAssetObject; }
void Utility::SetTotalAssetObject(int32_t value) { s_TotalAssetObject = value; }
int32_t Utility::TotalLoadAssetCompleted() { return s_TotalLoadAssetCompleted; }
void Utility::SetTotalLoadAssetCompleted(int32_t value) { s_TotalLoadAssetCompleted = value; }
int32_t Utility::TotalResourceObject() { return s_TotalResourceObject; }
void Utility::SetTotalResourceObject(int32_t value) { s_TotalResourceObject = value; }
int32_t Utility::TotalLoadResourceCompleted() { return s_TotalLoadResourceCompleted; }
void Utility::SetTotalLoadResourceCompleted(int32_t value) { s_TotalLoadResourceCompleted = value; }
int64_t Utility::TotalAssetTaskUsedFrame() { return s_TotalAssetTaskUsedFrame; }
void Utility::SetTotalAssetTaskUsedFrame(int64_t value) { s_TotalAssetTaskUsedFrame = value; }
int32_t Utility::LastAssetTaskUsedFrame() { return s_LastAssetTaskUsedFrame; }
void Utility::SetLastAssetTaskUsedFrame(int32_t value) { s_LastAssetTaskUsedFrame = value; }
// Hands out the one list itself, built on the first call and kept until exit, so changes made by
// one caller are seen by the next.
std::vector<std::string>& Utility::CollectAutoGCs() {
    static std::vector<std::string> s_CollectAutoGCs;
    return s_CollectAutoGCs;
}

// A dependency task counts in both totals: three tasks of which one is a dependency give 3 and 1.
void Utility::OnCreateAssetTask(const TaskBase*, bool depend) {
    s_TotalAssetTask = Inc(s_TotalAssetTask);
    if (depend) s_TotalDependencyAssetTask = Inc(s_TotalDependencyAssetTask);
}
void Utility::OnCreateAssetObject(const void*) { s_TotalAssetObject = Inc(s_TotalAssetObject); }
void Utility::OnLoadAssetCompleted() { s_TotalLoadAssetCompleted = Inc(s_TotalLoadAssetCompleted); }
void Utility::OnCreateResourceObject(const void*) { s_TotalResourceObject = Inc(s_TotalResourceObject); }
void Utility::OnLoadResourceCompleted() { s_TotalLoadResourceCompleted = Inc(s_TotalLoadResourceCompleted); }
// Counts distinct consecutive frame numbers, not calls. Starting from the initial 0, updates in
// frames 5, 5 and 6 add 2 in total; an update in frame 0 would add nothing.
void Utility::OnAssetTaskUpdate(int32_t frameCount) {
    if (frameCount != s_LastAssetTaskUsedFrame) {
        s_LastAssetTaskUsedFrame = frameCount;
        ++s_TotalAssetTaskUsedFrame;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Path

std::string Utility::Path::GetRegularPath(const std::string& path) {
    std::string result = path;
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string Utility::Path::GetRemotePath(const std::string& path) {
    // Backslashes are turned first, so the scheme test and the slash clean-up below deal with
    // forward slashes alone.
    std::string result = GetRegularPath(path);
    if (result.find("://") != std::string::npos) return result;
    result = "file:///" + result;
    const std::string four = "file:////";
    for (size_t at = result.find(four); at != std::string::npos; at = result.find(four, at))
        result.replace(at, four.size(), "file:///");
    return result;
}

// Works depth first: empty subfolders are removed even when this folder has to stay. True means
// this folder itself is gone; a file system error gives false, while an empty name throws.
bool Utility::Path::RemoveEmptyDirectory(const std::string& directoryName) {
    namespace fs = std::filesystem;
    if (directoryName.empty()) throw ResFrameworkException("Directory name is invalid.");
    std::error_code ec;
    const fs::path dir(directoryName);
    // A link is never followed: only what really lies inside the folder may be removed.
    const fs::file_status st = fs::symlink_status(dir, ec);
    if (ec || !fs::is_directory(st)) return false;

    // Subfolders are gathered first and removed after the scan, so the directory is not changed
    // while it is being iterated.
    std::vector<fs::path> subdirectories;
    bool hasFile = false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status s = it->symlink_status(ec);
        if (ec) return false;
        // The status is that of the entry itself, so a link to a folder counts as a file and keeps
        // this folder in place.
        if (fs::is_directory(s)) subdirectories.push_back(it->path());
        else hasFile = true;
    }
    if (ec) return false;

    size_t remaining = subdirectories.size();
    // Each successful removal lowers the count: with three subfolders of which two go, remaining
    // is 1 and this folder stays.
    for (const fs::path& sub : subdirectories)
        if (RemoveEmptyDirectory(sub.string())) --remaining;
    if (remaining > 0 || hasFile) return false;

    if (!fs::remove(dir, ec) || ec) return false;
    // The companion file lies beside the folder, so "a/b" has "a/b.meta". It goes only after the
    // folder has gone, and a failure to delete it does not change the result.
    const fs::path meta(directoryName + ".meta");
    if (fs::exists(fs::symlink_status(meta, ec))) fs::remove(meta, ec);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Verifier

Utility::Verifier::Crc32::Crc32() : Crc32(DefaultPolynomial, DefaultSeed) {}

// The seed is kept apart from the running register so that Initialize can start over without
// rebuilding the table.
Utility::Verifier::Crc32::Crc32(uint32_t polynomial, uint32_t seed) : m_Seed(seed), m_Hash(seed) {
    // libdeflate computes a single fixed polynomial, so another one needs its own table. An empty
    // table is also the sign by which HashCore picks the library routine.
    if (polynomial != DefaultPolynomial) {
        m_Table.resize(TableLength);
        for (uint32_t n = 0; n < static_cast<uint32_t>(TableLength); ++n) {
            uint32_t v = n;
            // Eight shift steps, low bit first, so the polynomial must be given in bit-reversed
            // form. For n = 128, seven shifts bring v to 1 and the eighth makes the entry equal
            // the polynomial itself.
            for (int k = 0; k < 8; ++k) v = (v & 1u) ? (polynomial ^ (v >> 1)) : (v >> 1);
            m_Table[n] = v;
        }
    }
}

void Utility::Verifier::Crc32::Initialize() { m_Hash = m_Seed; }

void Utility::Verifier::Crc32::HashCore(const uint8_t* bytes, size_t length) {
    // libdeflate returns 0 for a null buffer whatever the running value, so without this exit an
    // empty span could wipe the state built up so far.
    if (length == 0) return;
    if (m_Table.empty()) {
        // The accelerated routine takes and gives the inverted register; it is linear, so any seed works.
        m_Hash = ~libdeflate_crc32(~m_Hash, bytes, length);
        return;
    }
    uint32_t value = m_Hash;
    // The low byte of the register, mixed with the input byte, picks the table entry; the other
    // three bytes move down. The state carries over between calls, so data may be fed in pieces of
    // any size.
    for (size_t i = 0; i < length; ++i) value = m_Table[(value ^ bytes[i]) & 0xFFu] ^ (value >> 8);
    m_Hash = value;
}

void Utility::Verifier::Crc32::HashCore(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
    // The sum is made in size_t because two large int32 values added as int32 could overflow and
    // slip past the test.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        throw ResFrameworkException("Offset or length is invalid.");
    HashCore(bytes.data() + offset, static_cast<size_t>(length));
}

// Inverts a copy of the register and leaves the state alone, so more bytes can be hashed
// afterwards.
uint32_t Utility::Verifier::Crc32::HashFinal() const { return ~m_Hash; }

// An empty span is accepted and gives 0. The 32 bits are kept as they are in a signed result, so a
// checksum of 0xFFFFFFFF is returned as -1.
int32_t Utility::Verifier::GetCrc32(std::span<const uint8_t> bytes) {
    if (bytes.data() == nullptr && !bytes.empty()) throw ResFrameworkException("Bytes is invalid.");
    return static_cast<int32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
}

int32_t Utility::Verifier::GetCrc32(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
    if (bytes.data() == nullptr && !bytes.empty()) throw ResFrameworkException("Bytes is invalid.");
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        throw ResFrameworkException("Offset or length is invalid.");
    return static_cast<int32_t>(libdeflate_crc32(0, bytes.data() + offset, static_cast<size_t>(length)));
}

int32_t Utility::Verifier::GetCrc32(Engine::Stream* stream) {
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    std::array<uint8_t, CachedBytesLength> block{};
    uint32_t crc = 0;
    // Reads from the stream's present position until Read gives 0, passing the checksum so far
    // back in, so the block size has no effect on the result. The stream is not rewound.
    for (size_t n; (n = stream->Read(block.data(), block.size())) > 0;) crc = libdeflate_crc32(crc, block.data(), n);
    block.fill(0);
    return static_cast<int32_t>(crc);
}

// Checksum of the stream as it would be with its first length bytes XORed with the repeating code.
// The stream's own content is not changed; only the block in memory is.
int32_t Utility::Verifier::GetCrc32(Engine::Stream* stream, std::span<const uint8_t> code, int32_t length) {
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (code.data() == nullptr && code.empty()) throw ResFrameworkException("Code is invalid.");
    if (code.empty()) throw ResFrameworkException("Code length is invalid.");
    const int64_t streamLength = stream->Length();
    // A negative length, or one beyond the stream, means the whole stream; 0 means that nothing is
    // XORed and the plain checksum results.
    int64_t remaining = (length >= 0 && length <= streamLength) ? length : streamLength;
    std::array<uint8_t, CachedBytesLength> block{};
    uint32_t crc = 0;
    // Kept outside the read loop so that the code goes on where the previous block stopped;
    // restarting it per block would make the result depend on how much each Read returns.
    size_t codeIndex = 0;
    for (size_t n; (n = stream->Read(block.data(), block.size())) > 0;) {
        if (remaining > 0) {
            const size_t scramble = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(n)));
            for (size_t i = 0; i < scramble; ++i) {
                block[i] ^= code[codeIndex];
                if (++codeIndex == code.size()) codeIndex = 0;
            }
            // May drop below zero on the block where the XORed part ends: with 6 left and 10 bytes
            // read, 6 are XORed and remaining becomes -4, so later blocks are hashed as they are.
            remaining -= static_cast<int64_t>(n);
        }
        crc = libdeflate_crc32(crc, block.data(), n);
    }
    block.fill(0);
    return static_cast<int32_t>(crc);
}

std::vector<uint8_t> Utility::Verifier::GetCrc32Bytes(int32_t crc32) {
    std::vector<uint8_t> result(4);
    GetCrc32Bytes(crc32, result, 0);
    return result;
}

void Utility::Verifier::GetCrc32Bytes(int32_t crc32, std::span<uint8_t> bytes) { GetCrc32Bytes(crc32, bytes, 0); }

// Writes the most significant byte first, whatever the machine's byte order: 0x12345678 is stored
// as 12 34 56 78. Exactly four bytes from offset on are touched, and they must fit in the span.
void Utility::Verifier::GetCrc32Bytes(int32_t crc32, std::span<uint8_t> bytes, int32_t offset) {
    if (bytes.data() == nullptr) throw ResFrameworkException("Result is invalid.");
    if (offset < 0 || static_cast<size_t>(offset) + 4 > bytes.size())
        throw ResFrameworkException("Offset or length is invalid.");
    const uint32_t v = static_cast<uint32_t>(crc32);
    bytes[offset] = static_cast<uint8_t>(v >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(v >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(v);
}

// ---------------------------------------------------------------------------------------------------------
// Encryption

namespace {

// Tells a missing code (null data) from one that is present but empty. XorRange relies on this
// check, since it takes a remainder by the code's length.
void CheckCode(std::span<const uint8_t> code) {
    if (code.data() == nullptr && code.empty()) throw ResFrameworkException("Code is invalid.");
    if (code.empty()) throw ResFrameworkException("Code length is invalid.");
}

// A range of length 0 passes, even when it starts right at the end of the data.
void CheckRange(size_t size, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > size)
        throw ResFrameworkException("Start index or length is invalid.");
}

// XOR of [start, start + length) with code[p mod code length], eight bytes at a time when the code's
// length divides eight (the 4-byte keys of resources, lists and packs).
void XorRange(uint8_t* data, size_t start, size_t length, const uint8_t* code, size_t codeLength) {
    uint8_t* p = data + start;
    // The code is lined up with the start of the data, not of the range. With start 6 and a 4-byte
    // code the first byte uses code[2], so XORing a part gives the same bytes as XORing the whole.
    size_t phase = start % codeLength;
    // True for code lengths 1, 2, 4 and 8, where eight pattern bytes hold whole repeats and one
    // word fits at each step.
    if (8 % codeLength == 0 && length >= 8) {
        uint8_t patternBytes[8];
        // A 4-byte code A B C D entered at phase 2 gives the pattern C D A B C D A B.
        for (size_t k = 0; k < 8; ++k) patternBytes[k] = code[(phase + k) % codeLength];
        uint64_t pattern;
        // Pattern and data are both loaded by memcpy, so p needs no alignment and the result does
        // not depend on byte order.
        std::memcpy(&pattern, patternBytes, 8);
        size_t i = 0;
        // A range of 45 bytes takes one round of 32, one of 8, and leaves 5 for the byte loop.
        for (; i + 32 <= length; i += 32) {
            uint64_t w[4];
            std::memcpy(w, p + i, 32);
            w[0] ^= pattern;
            w[1] ^= pattern;
            w[2] ^= pattern;
            w[3] ^= pattern;
            std::memcpy(p + i, w, 32);
        }
        for (; i + 8 <= length; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            w ^= pattern;
            std::memcpy(p + i, &w, 8);
        }
        // Here i starts at a multiple of 8, so i % 8 picks up the pattern at its beginning.
        for (; i < length; ++i) p[i] ^= patternBytes[i % 8];
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        p[i] ^= code[phase];
        if (++phase == codeLength) phase = 0;
    }
}

}  // namespace

// XOR undoes itself, so a second call with the same code restores the data. Null data returns
// before the code is checked, so a bad code goes unreported in that case.
void Utility::Encryption::GetSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return;
    CheckCode(code);
    XorRange(bytes.data(), 0, bytes.size(), code.data(), code.size());
}

void Utility::Encryption::GetSelfXorBytes(std::span<uint8_t> bytes, int32_t startIndex, int32_t length,
                                          std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return;
    CheckCode(code);
    CheckRange(bytes.size(), startIndex, length);
    XorRange(bytes.data(), static_cast<size_t>(startIndex), static_cast<size_t>(length), code.data(), code.size());
}

void Utility::Encryption::GetQuickSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return;
    CheckCode(code);
    // Only the leading QuickEncryptLength bytes are changed; shorter data is changed in full.
    const size_t length = std::min(bytes.size(), static_cast<size_t>(QuickEncryptLength));
    XorRange(bytes.data(), 0, length, code.data(), code.size());
}

std::vector<uint8_t> Utility::Encryption::GetXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return {};
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    GetSelfXorBytes(copy, code);
    return copy;
}

// Returns a copy of all the bytes, not just of the range; those outside the range are copied
// unchanged. The checks come before the copy, so a bad range costs no allocation.
std::vector<uint8_t> Utility::Encryption::GetXorBytes(std::span<const uint8_t> bytes, int32_t startIndex,
                                                      int32_t length, std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return {};
    CheckCode(code);
    CheckRange(bytes.size(), startIndex, length);
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    XorRange(copy.data(), static_cast<size_t>(startIndex), static_cast<size_t>(length), code.data(), code.size());
    return copy;
}

std::vector<uint8_t> Utility::Encryption::GetQuickXorBytes(std::span<const uint8_t> bytes,
                                                           std::span<const uint8_t> code) {
    if (bytes.data() == nullptr) return {};
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    GetQuickSelfXorBytes(copy, code);
    return copy;
}

// ---------------------------------------------------------------------------------------------------------
// Converter

namespace {
float s_ScreenDpi = 0.0f;

void CheckDpi() {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // SetScreenDpi accepts any value, and a bad one shows up only here.
    if (!(s_ScreenDpi > 0.0f)) throw ResFrameworkException("You must set screen DPI first.");
}
}  // namespace

float Utility::Converter::ScreenDpi() { return s_ScreenDpi; }
void Utility::Converter::SetScreenDpi(float value) { s_ScreenDpi = value; }

float Utility::Converter::GetCentimetersFromPixels(float pixels) {
    CheckDpi();
    return InchesToCentimeters * pixels / s_ScreenDpi;
}
float Utility::Converter::GetPixelsFromCentimeters(float centimeters) {
    CheckDpi();
    return CentimetersToInches * centimeters * s_ScreenDpi;
}
// At 96 DPI, 192 pixels are 2 inches, and GetPixelsFromInches turns 2 back into 192.
float Utility::Converter::GetInchesFromPixels(float pixels) {
    CheckDpi();
    return pixels / s_ScreenDpi;
}
float Utility::Converter::GetPixelsFromInches(float inches) {
    CheckDpi();
    return inches * s_ScreenDpi;
}

// Copies the string's bytes as they are, with no conversion and no terminating zero.
std::vector<uint8_t> Utility::Converter::GetBytes(const std::string& value) {
    return std::vector<uint8_t>(value.begin(), value.end());
}

int32_t Utility::Converter::GetBytes(const std::string& value, std::span<uint8_t> buffer) {
    return GetBytes(value, buffer, 0);
}

int32_t Utility::Converter::GetBytes(const std::string& value, std::span<uint8_t> buffer, int32_t startIndex) {
    if (buffer.data() == nullptr) throw ResFrameworkException("Buffer is invalid.");
    // A start equal to the buffer's size is allowed, but then only an empty string fits.
    if (startIndex < 0 || static_cast<size_t>(startIndex) > buffer.size())
        throw ResFrameworkException("Start index is invalid.");
    // The subtraction cannot wrap, because the start was checked just above. With a buffer of 10
    // and a start of 7, a 4-byte string exceeds the 3 bytes left and throws before anything is
    // written.
    if (value.size() > buffer.size() - static_cast<size_t>(startIndex))
        throw Engine::ArgumentException(
            "The output byte buffer is too small to contain the encoded data, encoding 'Unicode (UTF-8)'. "
            "(Parameter 'bytes')");
    std::memcpy(buffer.data() + startIndex, value.data(), value.size());
    return static_cast<int32_t>(value.size());
}

std::string Utility::Converter::GetString(std::span<const uint8_t> value) {
    if (value.data() == nullptr && !value.empty()) throw ResFrameworkException("Value is invalid.");
    // The length is passed explicitly, so zero bytes inside the data stay in the string.
    return std::string(reinterpret_cast<const char*>(value.data()), value.size());
}

std::string Utility::Converter::GetString(std::span<const uint8_t> value, int32_t startIndex, int32_t length) {
    if (value.data() == nullptr && !value.empty()) throw ResFrameworkException("Value is invalid.");
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > value.size())
        throw Engine::ArgumentOutOfRangeException("index", "Index and count must refer to a location within the buffer.");
    return std::string(reinterpret_cast<const char*>(value.data()) + startIndex, static_cast<size_t>(length));
}

// ---------------------------------------------------------------------------------------------------------
// Marshal

namespace {
// One scratch buffer shared by CopyOut and CopyIn. A pointer obtained from CachedHGlobalPtr is
// stale once the buffer grows or is freed.
uint8_t* s_CachedHGlobalPtr = nullptr;
int32_t s_CachedHGlobalSize = 0;
}  // namespace

uint8_t* Utility::Marshal::CachedHGlobalPtr() { return s_CachedHGlobalPtr; }
int32_t Utility::Marshal::CachedHGlobalSize() { return s_CachedHGlobalSize; }

// Grows but never shrinks the buffer, and does nothing when it is already large enough. Growing
// discards the old content.
void Utility::Marshal::EnsureCachedHGlobalSize(int32_t ensureSize) {
    if (ensureSize < 0) throw ResFrameworkException("Ensure size is invalid.");
    if (s_CachedHGlobalPtr == nullptr || s_CachedHGlobalSize < ensureSize) {
        // The old buffer goes first, so if the new size is refused or the allocation fails, the
        // cache is left empty with size 0 and a later call can try again.
        FreeCachedHGlobal();
        // Rounds up to whole blocks in 64 bits, so sizes near INT32_MAX do not overflow: one byte
        // more than a block gives two blocks. A request for 0 rounds to 0 and is raised to one
        // block on the next line.
        const int64_t size = (static_cast<int64_t>(ensureSize) - 1 + BlockSize) / BlockSize * BlockSize;
        const int64_t allocated = size > 0 ? size : BlockSize;
        if (allocated > INT32_MAX) throw ResFrameworkException("Ensure size is invalid.");
        s_CachedHGlobalPtr = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(allocated), 1));
        if (s_CachedHGlobalPtr == nullptr) throw std::bad_alloc();
        s_CachedHGlobalSize = static_cast<int32_t>(allocated);
    }
}

void Utility::Marshal::FreeCachedHGlobal() {
    std::free(s_CachedHGlobalPtr);
    s_CachedHGlobalPtr = nullptr;
    s_CachedHGlobalSize = 0;
}

void Utility::Marshal::CopyOut(const void* structure, size_t structureBytes, int32_t structureSize, uint8_t* out) {
    const size_t size = static_cast<size_t>(structureSize);
    EnsureCachedHGlobalSize(static_cast<int32_t>(std::max(size, structureBytes)));
    // Clearing the larger of the two sizes removes what an earlier copy left behind. If
    // structureSize exceeds structureBytes, the extra output bytes are zero; if it is smaller, the
    // output is cut short.
    std::memset(s_CachedHGlobalPtr, 0, std::max(size, structureBytes));
    std::memcpy(s_CachedHGlobalPtr, structure, structureBytes);
    if (size > 0) std::memcpy(out, s_CachedHGlobalPtr, size);
}

void Utility::Marshal::CopyIn(const uint8_t* in, int32_t structureSize, void* structure, size_t structureBytes) {
    const size_t size = static_cast<size_t>(structureSize);
    EnsureCachedHGlobalSize(static_cast<int32_t>(std::max(size, structureBytes)));
    std::memset(s_CachedHGlobalPtr, 0, std::max(size, structureBytes));
    if (size > 0) std::memcpy(s_CachedHGlobalPtr, in, size);
    // Overwrites the whole structure: when the input is shorter, the bytes past its end become
    // zero instead of keeping their old values.
    std::memcpy(structure, s_CachedHGlobalPtr, structureBytes);
}

// ---------------------------------------------------------------------------------------------------------
// Random

namespace {

// Function-local, so the mutex is built safely on first use, even by code that runs during static
// initialization.
std::mutex& RandomLock() {
    static std::mutex s_Lock;
    return s_Lock;
}

// Each draw changes the engine's state, so callers hold RandomLock for as long as they use the
// reference.
std::mt19937& Generator() {
    // Seeded like the original: the low 32 bits of the local clock in 100 ns ticks.
    static std::mt19937 s_Random(static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() /
        100));
    return s_Random;
}

}  // namespace

// Restarts the sequence, so equal seeds give equal draws within one build. The engine's raw output
// is fixed by the C++ standard, but the way uniform_int_distribution maps it is not, so GetRandom
// may differ between standard libraries.
void Utility::Random::SetSeed(int32_t seed) {
    std::lock_guard<std::mutex> lock(RandomLock());
    Generator().seed(static_cast<uint32_t>(seed));
}

// The upper bound is exclusive, so the largest result is INT32_MAX - 1. The lock is left to the
// two-argument overload, as std::mutex must not be locked twice by one thread.
int32_t Utility::Random::GetRandom() { return GetRandom(0, INT32_MAX); }

int32_t Utility::Random::GetRandom(int32_t maxValue) {
    if (maxValue < 0) throw Engine::ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
    return GetRandom(0, maxValue);
}

int32_t Utility::Random::GetRandom(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue)
        throw Engine::ArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
    // An empty range returns its bound without drawing, so the sequence does not advance.
    if (minValue == maxValue) return minValue;
    std::lock_guard<std::mutex> lock(RandomLock());
    // The distribution includes both ends, hence the - 1: bounds 3 and 6 give 3, 4 or 5.
    std::uniform_int_distribution<int64_t> dist(minValue, static_cast<int64_t>(maxValue) - 1);
    return static_cast<int32_t>(dist(Generator()));
}

double Utility::Random::GetRandomDouble() {
    std::lock_guard<std::mutex> lock(RandomLock());
    // 53 random bits over 2^53: uniform in [0, 1) and never 1.
    const uint64_t hi = Generator()();
    // Two separate statements fix the order of the draws; inside one expression it would be
    // unspecified, and a seeded sequence could vary.
    const uint64_t lo = Generator()();
    const uint64_t bits = ((hi << 32) | lo) >> 11;
    return static_cast<double>(bits) * (1.0 / 9007199254740992.0);
}

void Utility::Random::GetRandomBytes(std::span<uint8_t> buffer) {
    if (buffer.data() == nullptr && !buffer.empty()) throw Engine::ArgumentNullException("buffer");
    std::lock_guard<std::mutex> lock(RandomLock());
    // Takes the top 8 bits of one draw per byte, so filling 4 bytes advances the sequence by 4
    // draws.
    for (uint8_t& b : buffer) b = static_cast<uint8_t>(Generator()() >> 24);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
