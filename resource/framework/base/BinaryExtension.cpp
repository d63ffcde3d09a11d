/*
 * Reads and writes 7-bit encoded integers and short XOR-scrambled strings over the engine's reader
 * and writer. Both decoders refuse an over-long number before touching the byte after the limit. A
 * string is one length byte followed by the text combined with a repeating key; since XOR undoes
 * itself, XorInto serves both directions. String reads use the reader's memory directly when it
 * offers it and otherwise copy first.
 */
#include "resource/framework/base/BinaryExtension.h"

#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <cstring>

using Travok::Managers::ResourceManagerV2::Framework::ResFrameworkException;
using Travok::Managers::ResourceManagerV2::Framework::Utility;

namespace {

[[noreturn]] void ThrowInvalid7Bit() { throw ResFrameworkException("7 bit encoded int is invalid."); }

// out[i] = in[i] ^ key[i mod key length]; the usual 4-byte key goes eight bytes at a time.
void XorInto(uint8_t* out, const uint8_t* in, size_t n, std::span<const uint8_t> key) {
    size_t i = 0;
    if (key.size() == 4) {
        // Two copies of the key fill one 64-bit word. Loading key and data with memcpy makes byte
        // order and alignment irrelevant, and reading each word before storing it lets in and out
        // be the same buffer.
        uint8_t pattern[8] = {key[0], key[1], key[2], key[3], key[0], key[1], key[2], key[3]};
        uint64_t k;
        std::memcpy(&k, pattern, 8);
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, in + i, 8);
            v ^= k;
            std::memcpy(out + i, &v, 8);
        }
        // i is a multiple of 8 here, so i & 3 carries on at the right key byte: for n = 13, bytes
        // 8 to 12 use key[0] to key[3] and then key[0].
        for (; i < n; ++i) out[i] = in[i] ^ key[i & 3];
        return;
    }
    // The key must not be empty when n is above 0; the callers check this first.
    for (; i < n; ++i) out[i] = in[i] ^ key[i % key.size()];
}

}  // namespace

uint32_t BinaryExtension::Read7BitEncodedUInt32Rest(Engine::BinaryReader& reader, uint8_t first) {
    uint32_t value = first & 0x7F;
    // In memory with all four further bytes present: decode in place.
    size_t available = 0;
    if (const uint8_t* p = reader.PeekInPlace(available); p && available >= 4) {
        for (size_t i = 0; i < 4; ++i) {
            // The shifts are 7, 14, 21 and 28. For AC 02, first gives 0x2C and p[0] adds 2 << 7,
            // so 44 + 256 = 300. At shift 28 only the low four bits of the byte fit.
            value |= static_cast<uint32_t>(p[i] & 0x7F) << ((7 * (i + 1)) % 32);
            if ((p[i] & 0x80) == 0) {
                reader.TakeInPlace(i + 1);
                return value;
            }
        }
        // Taking all four leaves the reader where the byte-by-byte loop below would stop.
        reader.TakeInPlace(4);
        ThrowInvalid7Bit();
    }
    for (int shift = 7;; shift += 7) {
        // Shift 35 would mean a sixth byte, so the error comes before reading it.
        if (shift > 34) ThrowInvalid7Bit();
        uint8_t b = reader.ReadByte();
        value |= static_cast<uint32_t>(b & 0x7F) << (shift % 32);
        if ((b & 0x80) == 0) return value;
    }
}

uint64_t BinaryExtension::Read7BitEncodedUInt64(Engine::BinaryReader& reader) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        // Ten bytes use shifts 0 to 63, the tenth supplying just bit 63; shift 70 stops the loop
        // before an eleventh read.
        if (shift > 69) ThrowInvalid7Bit();
        uint8_t b = reader.ReadByte();
        value |= static_cast<uint64_t>(b & 0x7F) << (shift % 64);
        if ((b & 0x80) == 0) return value;
    }
}

int64_t BinaryExtension::Read7BitEncodedInt64(Engine::BinaryReader& reader) {
    return static_cast<int64_t>(Read7BitEncodedUInt64(reader));
}

void BinaryExtension::Write7BitEncodedUInt32(Engine::BinaryWriter& writer, uint32_t value) {
    writer.Write7BitEncodedInt(static_cast<int32_t>(value));
}

void BinaryExtension::Write7BitEncodedInt32(Engine::BinaryWriter& writer, int32_t value) {
    writer.Write7BitEncodedInt(value);
}

void BinaryExtension::Write7BitEncodedUInt64(Engine::BinaryWriter& writer, uint64_t value) {
    writer.Write7BitEncodedInt64(static_cast<int64_t>(value));
}

void BinaryExtension::Write7BitEncodedInt64(Engine::BinaryWriter& writer, int64_t value) {
    writer.Write7BitEncodedInt64(value);
}

size_t BinaryExtension::ReadEncryptedBytes(Engine::BinaryReader& reader, std::span<const uint8_t> encryptBytes,
                                           char* out) {
    uint8_t length = reader.ReadByte();
    // Zero returns before the key is looked at, so an absent string can be read with an empty key.
    if (length == 0) return 0;
    if (encryptBytes.empty()) throw ResFrameworkException("Code length is invalid.");
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    if (const uint8_t* stored = reader.TakeInPlace(length)) {
        XorInto(bytes, stored, length, encryptBytes);
    } else {
        reader.ReadExact(bytes, length);
        XorInto(bytes, bytes, length, encryptBytes);
    }
    return length;
}

std::optional<std::string> BinaryExtension::ReadEncryptedString(Engine::BinaryReader& reader,
                                                                std::span<const uint8_t> encryptBytes) {
    uint8_t length = reader.ReadByte();
    if (length == 0) return std::nullopt;
    if (encryptBytes.empty()) throw ResFrameworkException("Code length is invalid.");
    std::string value(length, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(value.data());
    if (const uint8_t* stored = reader.TakeInPlace(length)) {
        XorInto(bytes, stored, length, encryptBytes);
    } else {
        reader.ReadExact(bytes, length);
        XorInto(bytes, bytes, length, encryptBytes);
    }
    return value;
}

void BinaryExtension::WriteEncryptedString(Engine::BinaryWriter& writer, std::string_view value,
                                           std::span<const uint8_t> encryptBytes) {
    if (value.empty()) {
        writer.WriteByte(0);
        return;
    }
    // 256 or more UTF-16 units always exceed 255 UTF-8 bytes, so one check covers both limits.
    if (value.size() > static_cast<size_t>(CachedBytesLength))
        throw ResFrameworkException(Utility::Text::Format("String '{0}' is too long.", value));
    if (encryptBytes.empty()) throw ResFrameworkException("Code length is invalid.");
    // Room for the length byte and the longest text. Building the whole record first means the
    // checks have passed before the single write.
    uint8_t buffer[CachedBytesLength + 1];
    buffer[0] = static_cast<uint8_t>(value.size());
    XorInto(buffer + 1, reinterpret_cast<const uint8_t*>(value.data()), value.size(), encryptBytes);
    writer.WriteBytes(buffer, value.size() + 1);
}

void BinaryExtension::WriteEncryptedString(Engine::BinaryWriter& writer, const std::optional<std::string>& value,
                                           std::span<const uint8_t> encryptBytes) {
    WriteEncryptedString(writer, value ? std::string_view(*value) : std::string_view(), encryptBytes);
}
