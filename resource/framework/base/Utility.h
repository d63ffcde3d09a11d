#pragma once
// The resource framework's static tool box.
//
//   Utility::Text        composite formatting ("{0}", "{1:x8}", "{0:F2}")
//   Utility::Path        path normalisation and empty-folder removal
//   Utility::Verifier    CRC-32 of buffers and streams
//   Utility::Encryption  the repeating-key byte XOR that resource files and list strings are scrambled with
//   Utility::Converter   little-endian value conversion, screen DPI conversions
//   Utility::Marshal     raw copies of fixed-layout records through one scratch buffer
//   Utility::Random      the shared pseudo-random generator
//   Utility::Nullable / Utility::Profiler   small helpers offered to game code
//   load statistics      counters offered to game code
// Utility::Assembly (types by name) and Utility::ZipUtil (compression through a pluggable helper) live in
// UtilityAssembly.h and UtilityZipUtil.h.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "resource/framework/base/ResFrameworkException.h"
#include "engine/base/Format.h"

namespace Engine {
class Stream;
}

namespace Travok::Managers::ResourceManagerV2::Framework {

class TaskBase;

class Utility {
public:
    class Text;
    class Path;
    class Verifier;
    class Encryption;
    class Converter;
    class Marshal;
    class Random;
    class Assembly;  // UtilityAssembly.h
    class ZipUtil;   // UtilityZipUtil.h
    class Nullable;
    class Profiler;

    // Load statistics, offered to game code; the framework's own loading code does not call them.
    static int32_t TotalAssetTask();
    static void SetTotalAssetTask(int32_t value);
    static int32_t TotalDependencyAssetTask();
    static void SetTotalDependencyAssetTask(int32_t value);
    static int32_t TotalAssetObject();
    static void SetTotalAssetObject(int32_t value);
    static int32_t TotalLoadAssetCompleted();
    static void SetTotalLoadAssetCompleted(int32_t value);
    static int32_t TotalResourceObject();
    static void SetTotalResourceObject(int32_t value);
    static int32_t TotalLoadResourceCompleted();
    static void SetTotalLoadResourceCompleted(int32_t value);
    static int64_t TotalAssetTaskUsedFrame();
    static void SetTotalAssetTaskUsedFrame(int64_t value);
    static int32_t LastAssetTaskUsedFrame();
    static void SetLastAssetTaskUsedFrame(int32_t value);
    static std::vector<std::string>& CollectAutoGCs();

    static void OnCreateAssetTask(const TaskBase* task, bool depend);
    static void OnCreateAssetObject(const void* assetObject);
    static void OnLoadAssetCompleted();
    static void OnCreateResourceObject(const void* resourceObject);
    static void OnLoadResourceCompleted();
    // Counts the frames in which asset tasks ran, given the engine's current frame number.
    static void OnAssetTaskUpdate(int32_t frameCount);
};

// ---------------------------------------------------------------------------------------------------------
// Text: composite formatting through the engine's formatter (invariant culture).
class Utility::Text {
public:
    template <typename... Args>
    static std::string Format(const char* format, const Args&... args) {
        if (format == nullptr) throw ResFrameworkException("Format is invalid.");
        return Engine::Format(format, args...);
    }
    template <typename... Args>
    static std::string Format(const std::string& format, const Args&... args) {
        return Engine::Format(format, args...);
    }
};

// ---------------------------------------------------------------------------------------------------------
class Utility::Path {
public:
    // Every backslash becomes a slash.
    static std::string GetRegularPath(const std::string& path);
    // The regular path as a URI: "file:///" in front unless it already names a scheme.
    static std::string GetRemotePath(const std::string& path);
    // Deletes the folder (and its ".meta" companion) when nothing but empty folders is inside it.
    static bool RemoveEmptyDirectory(const std::string& directoryName);
};

// ---------------------------------------------------------------------------------------------------------
class Utility::Verifier {
public:
    static constexpr int32_t CachedBytesLength = 4096;

    // One CRC-32 computation; reflected polynomial, as zlib computes it for the default polynomial.
    class Crc32 {
    public:
        static constexpr uint32_t DefaultPolynomial = 0xEDB88320u;
        static constexpr uint32_t DefaultSeed = 0xFFFFFFFFu;
        static constexpr int32_t TableLength = 256;

        Crc32();
        Crc32(uint32_t polynomial, uint32_t seed);

        void Initialize();
        void HashCore(std::span<const uint8_t> bytes, int32_t offset, int32_t length);
        void HashCore(const uint8_t* bytes, size_t length);
        uint32_t HashFinal() const;

    private:
        uint32_t m_Seed;
        uint32_t m_Hash;
        // Only other polynomials need the table; the default one runs on the accelerated routine.
        std::vector<uint32_t> m_Table;
    };

    static int32_t GetCrc32(std::span<const uint8_t> bytes);
    static int32_t GetCrc32(std::span<const uint8_t> bytes, int32_t offset, int32_t length);
    // The rest of the stream, read in blocks of 4096 bytes.
    static int32_t GetCrc32(Engine::Stream* stream);
    // The rest of the stream after its first `length` bytes (all of it when length is negative or beyond
    // the stream) have been XORed with the code, as the quick and full decryption leave a file.
    static int32_t GetCrc32(Engine::Stream* stream, std::span<const uint8_t> code, int32_t length);
    // The value most significant byte first.
    static std::vector<uint8_t> GetCrc32Bytes(int32_t crc32);
    static void GetCrc32Bytes(int32_t crc32, std::span<uint8_t> bytes);
    static void GetCrc32Bytes(int32_t crc32, std::span<uint8_t> bytes, int32_t offset);
};

// ---------------------------------------------------------------------------------------------------------
// Position p of the data is XORed with code[p mod code length]; applying it twice restores the data.
class Utility::Encryption {
public:
    static constexpr int32_t QuickEncryptLength = 220;

    static void GetSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code);
    static void GetSelfXorBytes(std::span<uint8_t> bytes, int32_t startIndex, int32_t length,
                                std::span<const uint8_t> code);
    // Covers the first 220 bytes, or all of them when there are fewer.
    static void GetQuickSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code);

    static std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code);
    static std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, int32_t startIndex, int32_t length,
                                            std::span<const uint8_t> code);
    static std::vector<uint8_t> GetQuickXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code);
};

// ---------------------------------------------------------------------------------------------------------
// Little-endian conversions (the framework's files are little-endian on every machine).
class Utility::Converter {
public:
    static constexpr float InchesToCentimeters = 2.54f;
    static constexpr float CentimetersToInches = 0.3937007784843445f;

    static bool IsLittleEndian() { return true; }
    static float ScreenDpi();
    static void SetScreenDpi(float value);
    static float GetCentimetersFromPixels(float pixels);
    static float GetPixelsFromCentimeters(float centimeters);
    static float GetInchesFromPixels(float pixels);
    static float GetPixelsFromInches(float inches);

#define TRAVOK_CONVERTER_VALUE(Type, Getter)                                                   \
    static std::vector<uint8_t> GetBytes(Type value) { return ToBytes(value); }                \
    static void GetBytes(Type value, std::span<uint8_t> buffer) { Put(value, buffer, 0); }     \
    static void GetBytes(Type value, std::span<uint8_t> buffer, int32_t startIndex) {          \
        Put(value, buffer, startIndex);                                                        \
    }                                                                                          \
    static Type Getter(std::span<const uint8_t> value) { return Take<Type>(value, 0); }        \
    static Type Getter(std::span<const uint8_t> value, int32_t startIndex) {                   \
        return Take<Type>(value, startIndex);                                                  \
    }
    TRAVOK_CONVERTER_VALUE(bool, GetBoolean)
    TRAVOK_CONVERTER_VALUE(char16_t, GetChar)
    TRAVOK_CONVERTER_VALUE(int16_t, GetInt16)
    TRAVOK_CONVERTER_VALUE(uint16_t, GetUInt16)
    TRAVOK_CONVERTER_VALUE(int32_t, GetInt32)
    TRAVOK_CONVERTER_VALUE(uint32_t, GetUInt32)
    TRAVOK_CONVERTER_VALUE(int64_t, GetInt64)
    TRAVOK_CONVERTER_VALUE(uint64_t, GetUInt64)
    TRAVOK_CONVERTER_VALUE(float, GetSingle)
    TRAVOK_CONVERTER_VALUE(double, GetDouble)
#undef TRAVOK_CONVERTER_VALUE

    // UTF-8 text.
    static std::vector<uint8_t> GetBytes(const std::string& value);
    static int32_t GetBytes(const std::string& value, std::span<uint8_t> buffer);
    static int32_t GetBytes(const std::string& value, std::span<uint8_t> buffer, int32_t startIndex);
    static std::string GetString(std::span<const uint8_t> value);
    static std::string GetString(std::span<const uint8_t> value, int32_t startIndex, int32_t length);

private:
    template <typename T>
    static constexpr size_t WidthOf() {
        return std::is_same_v<T, bool> ? 1 : sizeof(T);
    }
    template <typename T>
    static void Encode(T value, uint8_t* out) {
        if constexpr (std::is_same_v<T, bool>) {
            out[0] = value ? 1 : 0;
        } else {
            using U = std::conditional_t<sizeof(T) == 2, uint16_t,
                                         std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
            U bits;
            std::memcpy(&bits, &value, sizeof(T));
            for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    template <typename T>
    static T Decode(const uint8_t* in) {
        if constexpr (std::is_same_v<T, bool>) {
            return in[0] != 0;
        } else {
            using U = std::conditional_t<sizeof(T) == 2, uint16_t,
                                         std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
            U bits = 0;
            for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
            T value;
            std::memcpy(&value, &bits, sizeof(T));
            return value;
        }
    }
    template <typename T>
    static std::vector<uint8_t> ToBytes(T value) {
        std::vector<uint8_t> bytes(WidthOf<T>());
        Encode(value, bytes.data());
        return bytes;
    }
    template <typename T>
    static void Put(T value, std::span<uint8_t> buffer, int32_t startIndex) {
        if (buffer.data() == nullptr) throw ResFrameworkException("Buffer is invalid.");
        if (startIndex < 0 || static_cast<size_t>(startIndex) + WidthOf<T>() > buffer.size())
            throw ResFrameworkException("Start index is invalid.");
        Encode(value, buffer.data() + startIndex);
    }
    template <typename T>
    static T Take(std::span<const uint8_t> value, int32_t startIndex) {
        if (value.data() == nullptr) throw ResFrameworkException("Value is invalid.");
        if (startIndex < 0 || static_cast<size_t>(startIndex) + WidthOf<T>() > value.size())
            throw ResFrameworkException("Start index is invalid.");
        return Decode<T>(value.data() + startIndex);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Raw copies of fixed-layout records (the file-pack records) through one scratch buffer that grows in
// 4096-byte blocks. Main thread only, like the file packs that use it.
class Utility::Marshal {
public:
    static constexpr int32_t BlockSize = 4096;

    static uint8_t* CachedHGlobalPtr();
    static int32_t CachedHGlobalSize();
    static void EnsureCachedHGlobalSize(int32_t ensureSize);
    static void FreeCachedHGlobal();

    template <typename T>
    static std::vector<uint8_t> StructureToBytes(const T& structure) {
        return StructureToBytes(structure, static_cast<int32_t>(sizeof(T)));
    }
    template <typename T>
    static std::vector<uint8_t> StructureToBytes(const T& structure, int32_t structureSize) {
        CheckRecord<T>();
        if (structureSize < 0) throw ResFrameworkException("Structure size is invalid.");
        std::vector<uint8_t> result(static_cast<size_t>(structureSize));
        CopyOut(&structure, sizeof(T), structureSize, result.data());
        return result;
    }
    template <typename T>
    static void StructureToBytes(const T& structure, std::span<uint8_t> result) {
        StructureToBytes(structure, static_cast<int32_t>(sizeof(T)), result, 0);
    }
    template <typename T>
    static void StructureToBytes(const T& structure, int32_t structureSize, std::span<uint8_t> result) {
        StructureToBytes(structure, structureSize, result, 0);
    }
    template <typename T>
    static void StructureToBytes(const T& structure, std::span<uint8_t> result, int32_t startIndex) {
        StructureToBytes(structure, static_cast<int32_t>(sizeof(T)), result, startIndex);
    }
    template <typename T>
    static void StructureToBytes(const T& structure, int32_t structureSize, std::span<uint8_t> result,
                                 int32_t startIndex) {
        CheckRecord<T>();
        if (structureSize < 0) throw ResFrameworkException("Structure size is invalid.");
        if (result.data() == nullptr) throw ResFrameworkException("Result is invalid.");
        if (startIndex < 0) throw ResFrameworkException("Start index is invalid.");
        if (static_cast<size_t>(startIndex) + static_cast<size_t>(structureSize) > result.size())
            throw ResFrameworkException("Result length is not enough.");
        CopyOut(&structure, sizeof(T), structureSize, result.data() + startIndex);
    }

    template <typename T>
    static T BytesToStructure(std::span<const uint8_t> buffer) {
        return BytesToStructure<T>(static_cast<int32_t>(sizeof(T)), buffer, 0);
    }
    template <typename T>
    static T BytesToStructure(std::span<const uint8_t> buffer, int32_t startIndex) {
        return BytesToStructure<T>(static_cast<int32_t>(sizeof(T)), buffer, startIndex);
    }
    template <typename T>
    static T BytesToStructure(int32_t structureSize, std::span<const uint8_t> buffer) {
        return BytesToStructure<T>(structureSize, buffer, 0);
    }
    template <typename T>
    static T BytesToStructure(int32_t structureSize, std::span<const uint8_t> buffer, int32_t startIndex) {
        CheckRecord<T>();
        if (structureSize < 0) throw ResFrameworkException("Structure size is invalid.");
        if (buffer.data() == nullptr) throw ResFrameworkException("Buffer is invalid.");
        if (startIndex < 0) throw ResFrameworkException("Start index is invalid.");
        if (static_cast<size_t>(startIndex) + static_cast<size_t>(structureSize) > buffer.size())
            throw ResFrameworkException("Buffer length is not enough.");
        T structure{};
        CopyIn(buffer.data() + startIndex, structureSize, &structure, sizeof(T));
        return structure;
    }

private:
    template <typename T>
    static constexpr void CheckRecord() {
        static_assert(std::is_trivially_copyable_v<T>, "records copied as raw bytes must be trivially copyable");
    }
    // A size other than the record's own copies only the bytes both sides have and zero-fills the rest,
    // so no byte outside the record or the array is ever read.
    static void CopyOut(const void* structure, size_t structureBytes, int32_t structureSize, uint8_t* out);
    static void CopyIn(const uint8_t* in, int32_t structureSize, void* structure, size_t structureBytes);
};

// ---------------------------------------------------------------------------------------------------------
class Utility::Random {
public:
    static void SetSeed(int32_t seed);
    // 0 <= r < 2147483647.
    static int32_t GetRandom();
    // 0 <= r < maxValue (0 when maxValue is 0).
    static int32_t GetRandom(int32_t maxValue);
    // minValue <= r < maxValue (minValue when they are equal).
    static int32_t GetRandom(int32_t minValue, int32_t maxValue);
    static double GetRandomDouble();
    static void GetRandomBytes(std::span<uint8_t> buffer);
};

// ---------------------------------------------------------------------------------------------------------
class Utility::Nullable {
public:
    template <typename T>
    static bool IsNullable(const T&) {
        return false;
    }
    template <typename T>
    static bool IsNullable(const std::optional<T>&) {
        return true;
    }
};

class Utility::Profiler {
public:
    static void BeginSample(const std::string&) {}
    static void EndSample() {}
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
