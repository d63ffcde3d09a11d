#pragma once
// DeviceTexture: a texture whose pixels live on the (CPU) device: the shared base of RenderTexture, Texture3D
// and Cubemap. ImageOf gives the colour image of any texture a shader may sample, uploading a Texture2D asset
// (RGBA32, sRGB encoded) as RGBA8_SRGB.
#include <cstdint>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/render/device/PixelImage.h"

namespace Engine {

class DeviceTexture : public Texture {
public:
    GraphicsFormat Format() const noexcept { return m_Image.Format(); }
    int32_t Depth() const noexcept { return m_Image.Slices(); }
    FilterMode GetFilterMode() const noexcept { return m_Sampler.filter; }
    void SetFilterMode(FilterMode f) noexcept { m_Sampler.filter = f; }
    TextureWrapMode GetWrapMode() const noexcept { return m_Sampler.wrap; }
    void SetWrapMode(TextureWrapMode w) noexcept { m_Sampler.wrap = w; }
    SamplerState Sampler() const noexcept { return m_Sampler; }

    // Whether the pixels may be read: false once released (or lost with the device).
    virtual bool IsReadable() const noexcept { return true; }
    PixelImage& Image() noexcept { return m_Image; }
    const PixelImage& Image() const noexcept { return m_Image; }

protected:
    DeviceTexture() = default;
    DeviceTexture(std::string name, int32_t w, int32_t h, int32_t slices, GraphicsFormat f)
        : Texture(std::move(name), w, h), m_Image(w, h, slices, f) {}
    PixelImage m_Image;
    SamplerState m_Sampler;
};

// The colour image of a texture for sampling and reading, or null (none, released, no pixels). A Texture2D is
// uploaded when first asked and again when its pixels change (by their address and size) or on Invalidate.
const PixelImage* ImageOf(const Texture* texture);
SamplerState SamplerOf(const Texture* texture);
void InvalidateUploadedTexture(const Texture* texture);

// Checks one side or the depth of a texture size: 1..16384, else ArgumentException naming it.
void CheckTextureSide(int32_t value, const char* name);

}  // namespace Engine
