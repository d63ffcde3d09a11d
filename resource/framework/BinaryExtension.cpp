#include "resource/framework/BinaryExtension.h"

#include "resource/framework/ResFrameworkException.h"
#include "resource/framework/Utility.h"

using Travok::Managers::ResourceManagerV2::Framework::ResFrameworkException;
using Travok::Managers::ResourceManagerV2::Framework::Utility;

namespace {

[[noreturn]] void ThrowInvalid7Bit() { throw ResFrameworkException("7 bit encoded int is invalid."); }

}  // namespace

uint32_t BinaryExtension::Read7BitEncodedUInt32(Engine::BinaryReader& reader) {
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 34) ThrowInvalid7Bit();
        uint8_t b = reader.ReadByte();
        value |= static_cast<uint32_t>(b & 0x7F) << (shift % 32);
        if ((b & 0x80) == 0) return value;
    }
}

int32_t BinaryExtension::Read7BitEncodedInt32(Engine::BinaryReader& reader) {
    return static_cast<int32_t>(Read7BitEncodedUInt32(reader));
}

uint64_t BinaryExtension::Read7BitEncodedUInt64(Engine::BinaryReader& reader) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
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

std::optional<std::string> BinaryExtension::ReadEncryptedString(Engine::BinaryReader& reader,
                                                                std::span<const uint8_t> encryptBytes) {
    uint8_t length = reader.ReadByte();
    if (length == 0) return std::nullopt;
    if (encryptBytes.empty()) throw ResFrameworkException("Code length is invalid.");
    std::string value(length, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(value.data());
    reader.ReadExact(bytes, length);
    size_t keyLength = encryptBytes.size();
    for (size_t i = 0; i < length; ++i) bytes[i] ^= encryptBytes[i % keyLength];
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
    uint8_t buffer[CachedBytesLength + 1];
    buffer[0] = static_cast<uint8_t>(value.size());
    size_t keyLength = encryptBytes.size();
    for (size_t i = 0; i < value.size(); ++i)
        buffer[i + 1] = static_cast<uint8_t>(value[i]) ^ encryptBytes[i % keyLength];
    writer.WriteBytes(buffer, value.size() + 1);
}

void BinaryExtension::WriteEncryptedString(Engine::BinaryWriter& writer, const std::optional<std::string>& value,
                                           std::span<const uint8_t> encryptBytes) {
    WriteEncryptedString(writer, value ? std::string_view(*value) : std::string_view(), encryptBytes);
}
