/*
 * Declares the static compression calls and the interface a helper implements to do the actual
 * work. Each operation comes in forms for a byte span, a range of a span and a stream, with the
 * output either returned as bytes or written to a stream the caller supplies.
 */
#pragma once
// Utility::ZipUtil: compression through the installed helper (the base component installs the gzip
// helper). Decompression may be given the length the caller expects; output beyond it fails, so hostile
// data cannot exhaust memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// A qualified definition like this needs ZipUtil to be declared inside Utility already, which is
// why Utility.h is included above.
class Utility::ZipUtil {
public:
    // No bound on the decompressed length.
    static constexpr int64_t NoExpectedLength = -1;

    // Implementations are reached through the static calls below, which reject null streams and
    // ranges outside the span beforehand. Returning false declines the work; throwing reports a
    // failure.
    class IZipHelper {
    public:
        virtual ~IZipHelper() = default;
        // The span arrives whole, not cut down to the range, so an implementation has to start
        // reading at offset and stop after length bytes.
        virtual bool Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                              Engine::Stream* compressedStream) = 0;
        virtual bool Compress(Engine::Stream* stream, Engine::Stream* compressedStream) = 0;
        // Default arguments of virtual functions come from the static type of the call, so an
        // override does not inherit this one and must repeat it if it is to be called directly
        // with the length left out.
        virtual bool Decompress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                                Engine::Stream* decompressedStream, int64_t expectedLength = NoExpectedLength) = 0;
        virtual bool Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream,
                                int64_t expectedLength = NoExpectedLength) = 0;
    };

    static void SetZipHelper(std::shared_ptr<IZipHelper> zipHelper);
    static std::shared_ptr<IZipHelper> ZipHelper();

    // The compressed bytes, or none when the helper declines.
    static std::optional<std::vector<uint8_t>> Compress(std::span<const uint8_t> bytes);
    static std::optional<std::vector<uint8_t>> Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length);
    static std::optional<std::vector<uint8_t>> Compress(Engine::Stream* stream);
    static bool Compress(std::span<const uint8_t> bytes, Engine::Stream* compressedStream);
    static bool Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length, Engine::Stream* compressedStream);
    static bool Compress(Engine::Stream* stream, Engine::Stream* compressedStream);

    // The second argument is the expected length, not an offset: Decompress(bytes, 100) takes the
    // whole span and expects 100 bytes, while Decompress(bytes, 0, 100) reads the first 100
    // compressed bytes with no bound on the output.
    static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> bytes,
                                                          int64_t expectedLength = NoExpectedLength);
    static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> bytes, int32_t offset,
                                                          int32_t length, int64_t expectedLength = NoExpectedLength);
    static std::optional<std::vector<uint8_t>> Decompress(Engine::Stream* stream,
                                                          int64_t expectedLength = NoExpectedLength);
    static bool Decompress(std::span<const uint8_t> bytes, Engine::Stream* decompressedStream,
                           int64_t expectedLength = NoExpectedLength);
    static bool Decompress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                           Engine::Stream* decompressedStream, int64_t expectedLength = NoExpectedLength);
    static bool Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream,
                           int64_t expectedLength = NoExpectedLength);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
