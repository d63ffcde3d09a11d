/*
 * Turns stored texels into lists of colours, 8-bit RGBA pictures, and PNG or TGA bytes. The
 * overloads that take a texture first look up its image with ReadableImage; both encoders then
 * share ToRgba8, which lays out the slices and converts each texel through PutTexel. Rows stay
 * bottom first on the whole path. Without readable pixels the reads and ToRgba8 return something
 * empty, while the encoders that take a texture throw.
 */
#include "engine/render/device/ImageEncoding.h"

#include <cmath>

#include "engine/assets/PngCodec.h"
#include "engine/base/Exceptions.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/device/Texture3D.h"

namespace Engine {

namespace {
// Unorm8 clamps and removes NaN, but its result times 255 can fall a hair below the whole number.
// Rounding before the cast keeps 128 from being cut to 127.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::nearbyint(Quantise::Unorm8(v) * 255.0f)); }

void PutTexel(const PixelImage& img, Color c, uint8_t* out) {
    const GraphicsFormat f = img.Format();
    if (ChannelCount(f) == 1) c = {c.r, c.r, c.r, 1};
    // sRGB formats store linear values, so colour is encoded again here; alpha is not.
    if (IsSrgbFormat(f)) c = {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a};
    out[0] = Byte(c.r);
    out[1] = Byte(c.g);
    out[2] = Byte(c.b);
    out[3] = Byte(c.a);
}

const PixelImage* ReadableImage(const Texture* texture) {
    // A created depth render texture hands out its image directly; everything else is left to
    // ImageOf. The result may be null, so callers test it.
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture); rt && rt->IsCreated() && rt->IsDepthFormat())
        return &rt->Image();
    return ImageOf(texture);
}
}  // namespace

std::vector<Color> ImageEncoding::ReadPixels(const PixelImage& img, int32_t slice) {
    std::vector<Color> out;
    if (img.Empty() || slice < 0 || slice >= img.Slices()) return out;
    out.reserve(static_cast<size_t>(img.Width()) * static_cast<size_t>(img.Height()));
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x)
            out.push_back(img.Read(x, y, slice));
    return out;
}

std::vector<Color> ImageEncoding::ReadPixels(const Texture* texture, int32_t slice) {
    const PixelImage* img = ReadableImage(texture);
    return img ? ReadPixels(*img, slice) : std::vector<Color>();
}

EncodedPixels ImageEncoding::ToRgba8(const PixelImage& img, bool cube) {
    EncodedPixels e;
    if (img.Empty()) return e;
    const int32_t w = img.Width(), h = img.Height(), slices = img.Slices();
    // The 1e-9 keeps a square root that comes out slightly high from adding a column: 4 slices
    // give 2, and 5 give 3. A cube has a fixed grid of six cells, so its image must not have more
    // slices than that.
    const int32_t cols = cube ? 3 : static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(slices)) - 1e-9));
    const int32_t rows = cube ? 2 : (slices + cols - 1) / cols;
    e.width = w * cols;
    e.height = h * rows;
    // Starts at zero so that cells without a slice stay transparent black.
    e.rgba.assign(static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4, 0);
    for (int32_t s = 0; s < slices; ++s) {
        const int32_t cx = s % cols, cy = s / cols;
        // With 2 rows of height 2, slice 0 gets oy = 2 and slice 3 gets oy = 0.
        const int32_t ox = cx * w, oy = (rows - 1 - cy) * h;  // cell row 0 is the top of the picture
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* px =
                    &e.rgba[(static_cast<size_t>(oy + y) * static_cast<size_t>(e.width) + static_cast<size_t>(ox + x)) *
                            4];
                PutTexel(img, img.Read(x, y, s), px);
            }
    }
    return e;
}

EncodedPixels ImageEncoding::ToRgba8(const Texture* texture) {
    const PixelImage* img = ReadableImage(texture);
    if (!img) return {};
    const bool cube = dynamic_cast<const Cubemap*>(texture) != nullptr ||
                      (dynamic_cast<const RenderTexture*>(texture) &&
                       static_cast<const RenderTexture*>(texture)->Descriptor().dimension == TextureDimension::Cube);
    return ToRgba8(*img, cube);
}

std::vector<uint8_t> ImageEncoding::EncodeToPNG(const Texture* texture) {
    const EncodedPixels e = ToRgba8(texture);
    if (e.rgba.empty())
        throw InvalidOperationException("The texture '" + (texture ? texture->Name() : std::string()) +
                                        "' has no readable pixels to encode.");
    return PngCodec::Encode(e.width, e.height, e.rgba);
}

std::vector<uint8_t> ImageEncoding::EncodeToTGA(const EncodedPixels& e) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Sizes are 16 bits, low byte first: a width of 300 is stored as 0x2C, 0x01.
    out[12] = static_cast<uint8_t>(e.width & 0xFF);
    out[13] = static_cast<uint8_t>((e.width >> 8) & 0xFF);
    out[14] = static_cast<uint8_t>(e.height & 0xFF);
    out[15] = static_cast<uint8_t>((e.height >> 8) & 0xFF);
    out[16] = 32;
    out[17] = 8;  // eight alpha bits, origin bottom-left (our row order)
    out.reserve(out.size() + e.rgba.size());
    // TGA wants blue, green, red, alpha. Testing i + 3 stops before an incomplete last pixel and
    // also handles an empty buffer.
    for (size_t i = 0; i + 3 < e.rgba.size(); i += 4) {
        out.push_back(e.rgba[i + 2]);
        out.push_back(e.rgba[i + 1]);
        out.push_back(e.rgba[i]);
        out.push_back(e.rgba[i + 3]);
    }
    return out;
}

std::vector<uint8_t> ImageEncoding::EncodeToTGA(const Texture* texture) {
    const EncodedPixels e = ToRgba8(texture);
    if (e.rgba.empty())
        throw InvalidOperationException("The texture '" + (texture ? texture->Name() : std::string()) +
                                        "' has no readable pixels to encode.");
    return EncodeToTGA(e);
}

}  // namespace Engine
