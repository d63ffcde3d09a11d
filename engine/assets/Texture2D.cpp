/*
 * Builds, reads and writes 2D textures whose pixels live in one of two buffers, bytes or floats,
 * with four channels per pixel. The constructor chosen decides which buffer is filled, and the
 * bulk accessors then pick their path by testing whether the float buffer is empty. Single-pixel
 * access and PNG encoding work on the byte buffer alone. Nothing here touches the update count, so
 * pixel changes reach a device that already took the texture only after Apply.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>

#include "engine/assets/PngCodec.h"
#include "engine/base/Exceptions.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(Engine::Texture, "Engine.Texture", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Object>()
    .Abstract();
ENGINE_REGISTER_TYPE(Engine::Texture2D, "Engine.Texture2D", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Texture>();

namespace Engine {

namespace {
// Each sized constructor calls this before it multiplies the sides. A negative side cast to size_t
// would become a huge count, so the lower bound has to be tested while the values are still
// signed.
void CheckSize(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > PngCodec::kMaxSide || height > PngCodec::kMaxSide)
        throw ArgumentException("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is out of range.");
}
}  // namespace

Texture2D::Texture2D(std::string name, int32_t width, int32_t height) : Texture(std::move(name), width, height) {
    CheckSize(width, height);
    // Each factor is widened before multiplying, so the product is not computed in 32-bit int.
    m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Texture2D::Texture2D(std::string name, int32_t width, int32_t height, std::vector<uint8_t> rgba)
    : Texture(std::move(name), width, height), m_Pixels(std::move(rgba)) {
    CheckSize(width, height);
    // The buffer has to match exactly, since the accessors index it from the width and height
    // without further checks: a 2x3 texture needs 2 * 3 * 4 = 24 bytes.
    if (m_Pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw ArgumentException("The pixels do not match the texture size.");
}

Texture2D::Texture2D(std::string name, int32_t width, int32_t height, int32_t formatCode)
    : Texture(std::move(name), width, height), m_FormatCode(formatCode) {
    CheckSize(width, height);
    if (formatCode <= 0 || formatCode == kRgba32FormatCode)
        throw ArgumentException("A float texture needs a float format; byte pixels use the plain constructor.");
    // The size check guarantees at least one pixel, so this buffer is never empty here. That
    // matters because a non-empty float buffer is what marks a float texture.
    m_Floats.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f);
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    const size_t n = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (colors.size() != n) throw ArgumentException("The colour count does not match the texture size.");
    // Float textures keep the values unconverted and return early, leaving the byte buffer alone.
    if (!m_Floats.empty()) {
        for (size_t i = 0; i < n; ++i) {
            m_Floats[i * 4] = colors[i].r;
            m_Floats[i * 4 + 1] = colors[i].g;
            m_Floats[i * 4 + 2] = colors[i].b;
            m_Floats[i * 4 + 3] = colors[i].a;
        }
        return;
    }
    // After ReleaseData the byte buffer is gone but the size remains, so it is rebuilt here and
    // the texture becomes readable again.
    if (m_Pixels.empty()) m_Pixels.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i) {
        const Color32 c(colors[i]);
        m_Pixels[i * 4] = c.r;
        m_Pixels[i * 4 + 1] = c.g;
        m_Pixels[i * 4 + 2] = c.b;
        m_Pixels[i * 4 + 3] = c.a;
    }
}

// Returns an empty vector when neither buffer holds pixels, so callers must not assume width *
// height entries.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    const size_t n = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (!m_Floats.empty()) {
        out.reserve(n);
        for (size_t i = 0; i < n; ++i)
            out.emplace_back(m_Floats[i * 4], m_Floats[i * 4 + 1], m_Floats[i * 4 + 2], m_Floats[i * 4 + 3]);
    } else if (!m_Pixels.empty()) {
        out.reserve(n);
        for (size_t i = 0; i < n; ++i)
            out.push_back(Color32(m_Pixels[i * 4], m_Pixels[i * 4 + 1], m_Pixels[i * 4 + 2], m_Pixels[i * 4 + 3]));
    }
    return out;
}

Ref<Texture2D> Texture2D::WhiteTexture() {
    // Built on the first call and shared by every later one, so a change made through one
    // reference shows for all holders.
    static const Ref<Texture2D> white = [] {
        auto t = MakeObject<Texture2D>(kWhiteTextureName, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 0xFF));
        return t;
    }();
    return white;
}

Color32 Texture2D::GetPixel32(int32_t x, int32_t y) const noexcept {
    if (m_Pixels.empty()) return {};
    // Reads outside the picture return the nearest edge pixel. In a 4x4 texture (9, -2) becomes
    // (3, 0), which starts at byte (0 * 4 + 3) * 4 = 12.
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4;
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2], m_Pixels[i + 3]};
}

void Texture2D::SetPixel32(int32_t x, int32_t y, Color32 c) {
    // Unlike reads, writes outside the picture are dropped, since clamping them would overwrite
    // edge pixels.
    if (m_Pixels.empty() || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4;
    m_Pixels[i] = c.r;
    m_Pixels[i + 1] = c.g;
    m_Pixels[i + 2] = c.b;
    m_Pixels[i + 3] = c.a;
}

bool Texture2D::LoadImage(std::span<const uint8_t> png) {
    try {
        // Decoding goes into a local first, so a FormatException leaves size and pixels as they
        // were. Other exception types pass through to the caller.
        DecodedImage img = PngCodec::Decode(png);
        m_Width = img.width;
        m_Height = img.height;
        m_Pixels = std::move(img.rgba);
        return true;
    } catch (const FormatException&) {
        return false;
    }
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    // A texture holding only float pixels fails here too, as its byte buffer is empty.
    if (m_Pixels.empty()) throw InvalidOperationException("The texture '" + Name() + "' has no pixels to encode.");
    return PngCodec::Encode(m_Width, m_Height, m_Pixels);
}

}  // namespace Engine
