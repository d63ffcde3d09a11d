/*
 * Converts between PNG bytes and tightly packed RGBA pixels whose first row is the bottom of the
 * picture, using libpng's simplified API. Decode checks the signature, reads the header, limits
 * the size and only then allocates and reads the pixels. Encode asks libpng for the output size
 * before it writes. Failures become exceptions that carry libpng's message, after the png_image is
 * released.
 */
#include "engine/assets/PngCodec.h"

#include <png.h>

#include <cstring>
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

bool PngCodec::LooksLikePng(std::span<const uint8_t> bytes) noexcept {
    return bytes.size() >= sizeof(kSignature) && std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

DecodedImage PngCodec::Decode(std::span<const uint8_t> bytes) {
    if (!LooksLikePng(bytes)) throw FormatException("The data is not a PNG image.");
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the dimensions are known before any pixel memory is allocated.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw FormatException("The PNG image cannot be read: " + why);
    }
    // Must come before the resize below, since the file's own numbers decide how much is
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<uint32_t>(kMaxSide) ||
        image.height > static_cast<uint32_t>(kMaxSide)) {
        std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
        png_image_free(&image);
        throw FormatException("The PNG image is " + size + " pixels; the largest side allowed is " +
                              std::to_string(kMaxSide) + ".");
    }
    // Asks libpng to convert whatever the file holds, palette or grey included, to four 8-bit
    // channels. That is why the stride is width times 4: a 2x3 picture has 8-byte rows and 24
    // bytes in all.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    const size_t stride = static_cast<size_t>(image.width) * 4;
    out.rgba.resize(stride * image.height);
    // A negative stride writes the rows bottom up.
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), -static_cast<png_int_32>(stride), nullptr) == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw FormatException("The PNG image cannot be read: " + why);
    }
    png_image_free(&image);
    return out;
}

std::vector<uint8_t> PngCodec::Encode(int32_t width, int32_t height, std::span<const uint8_t> rgba) {
    // The product is taken in size_t after the side limits, so it is not computed in int.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw ArgumentException("The pixels do not match a " + std::to_string(width) + "x" + std::to_string(height) +
                                " RGBA image.");
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Negative as in Decode, so encoding and decoding again keeps the row order.
    const png_int_32 stride = -static_cast<png_int_32>(width * 4);
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes no data and only stores the needed size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), stride, nullptr) == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw ArgumentException("The PNG image cannot be written: " + why);
    }
    std::vector<uint8_t> out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), stride, nullptr) == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw ArgumentException("The PNG image cannot be written: " + why);
    }
    // The second call sets size to the bytes really written, so the buffer is trimmed to that.
    out.resize(size);
    png_image_free(&image);
    return out;
}

}  // namespace Engine
