#pragma once
// BinaryExtension: the version lists' own primitives on top of the engine's binary reader and writer:
// 7-bit encoded numbers with the framework's overflow rule, and short strings scrambled with a
// repeating 4-byte key (a one-byte length, then the UTF-8 bytes XORed with the key).
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class BinaryExtension {
public:
    // The longest scrambled string, in UTF-8 bytes.
    static constexpr int32_t CachedBytesLength = 255;

    // More than 5 (32-bit) or 10 (64-bit) bytes with the top bit set raise ResFrameworkException
    // "7 bit encoded int is invalid."; bits beyond the width are dropped, as the format always did.
    static int32_t Read7BitEncodedInt32(Engine::BinaryReader& reader) {
        return static_cast<int32_t>(Read7BitEncodedUInt32(reader));
    }
    static uint32_t Read7BitEncodedUInt32(Engine::BinaryReader& reader) {
        uint8_t b = reader.ReadByte();
        return b < 0x80 ? b : Read7BitEncodedUInt32Rest(reader, b);
    }
    static int64_t Read7BitEncodedInt64(Engine::BinaryReader& reader);
    static uint64_t Read7BitEncodedUInt64(Engine::BinaryReader& reader);
    static void Write7BitEncodedInt32(Engine::BinaryWriter& writer, int32_t value);
    static void Write7BitEncodedUInt32(Engine::BinaryWriter& writer, uint32_t value);
    static void Write7BitEncodedInt64(Engine::BinaryWriter& writer, int64_t value);
    static void Write7BitEncodedUInt64(Engine::BinaryWriter& writer, uint64_t value);

    // Reads a scrambled string into out (at least 255 bytes) and returns its length (0 for none).
    static size_t ReadEncryptedBytes(Engine::BinaryReader& reader, std::span<const uint8_t> encryptBytes, char* out);
    // A stored length of 0 reads as none.
    static std::optional<std::string> ReadEncryptedString(Engine::BinaryReader& reader,
                                                          std::span<const uint8_t> encryptBytes);
    // None and the empty string are both stored as the single byte 0. A value whose UTF-8 form is
    // longer than 255 bytes raises ResFrameworkException "String '{0}' is too long.".
    static void WriteEncryptedString(Engine::BinaryWriter& writer, std::string_view value,
                                     std::span<const uint8_t> encryptBytes);
    static void WriteEncryptedString(Engine::BinaryWriter& writer, const std::optional<std::string>& value,
                                     std::span<const uint8_t> encryptBytes);

private:
    static uint32_t Read7BitEncodedUInt32Rest(Engine::BinaryReader& reader, uint8_t first);

public:
    static void WriteEncryptedString(Engine::BinaryWriter& writer, const std::string& value,
                                     std::span<const uint8_t> encryptBytes) {
        WriteEncryptedString(writer, std::string_view(value), encryptBytes);
    }
    static void WriteEncryptedString(Engine::BinaryWriter& writer, const char* value,
                                     std::span<const uint8_t> encryptBytes) {
        WriteEncryptedString(writer, value ? std::string_view(value) : std::string_view(), encryptBytes);
    }
};
