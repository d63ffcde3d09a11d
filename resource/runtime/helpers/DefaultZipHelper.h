#pragma once
// DefaultZipHelper: the gzip back end of Utility::ZipUtil. Everything it writes carries the same
// modification time in its gzip header (the bytes 19 86 02 20), so the same input always gives the same
// bytes. Streams go through zlib; whole buffers are unpacked with libdeflate, which is several times faster.
//
// Corrupt or truncated gzip data, output beyond an expected length and failing streams raise
// Engine::IOException (which ZipUtil reports as its "Can not decompress" failure). Each call works on
// its own buffers, so calls from different threads do not disturb each other.
#include <cstdint>
#include <span>
#include <vector>

#include "resource/framework/base/UtilityZipUtil.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultZipHelper final : public Framework::Utility::ZipUtil::IZipHelper {
public:
    static constexpr int32_t CachedBytesLength = 4096;
    // The modification time every output stores, as its four header bytes.
    static constexpr uint8_t HeaderTimeBytes[4] = {0x19, 0x86, 0x02, 0x20};

    // One gzip member of a whole buffer with the fixed header time, made by libdeflate at `level` (0 stores,
    // 1 is fastest, 12 smallest), for tools that pack much at once; its bytes differ from Compress's. Safe to
    // call from several threads.
    static std::vector<uint8_t> GzipWhole(std::span<const uint8_t> bytes, int level);

    using Framework::Utility::ZipUtil::IZipHelper::Compress;
    using Framework::Utility::ZipUtil::IZipHelper::Decompress;

    bool Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                  Engine::Stream* compressedStream) override;
    bool Compress(Engine::Stream* stream, Engine::Stream* compressedStream) override;
    bool Decompress(std::span<const uint8_t> bytes, int32_t offset, int32_t length, Engine::Stream* decompressedStream,
                    int64_t expectedLength = Framework::Utility::ZipUtil::NoExpectedLength) override;
    bool Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream,
                    int64_t expectedLength = Framework::Utility::ZipUtil::NoExpectedLength) override;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
