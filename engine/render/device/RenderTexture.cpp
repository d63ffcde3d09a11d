/*
 * Checks descriptors and carries a render texture through its life: construction validates the
 * descriptor and registers with the device, Create sets the created flag if the colour format is
 * supported, and Release clears the flag and drops the colour and depth pixels. Destruction takes
 * the texture out of the device's set again.
 */
#include "engine/render/device/RenderTexture.h"

#include "engine/base/Exceptions.h"
#include "engine/render/device/RenderDevice.h"

namespace Engine {

const char* TextureDimensionName(TextureDimension d) noexcept {
    switch (d) {
        case TextureDimension::Tex2D:
            return "Tex2D";
        case TextureDimension::Tex3D:
            return "Tex3D";
        case TextureDimension::Cube:
            return "Cube";
    }
    return "Tex2D";
}

void RenderTextureDesc::Validate() const {
    CheckTextureSide(width, "width");
    CheckTextureSide(height, "height");
    // Other dimensions ignore volumeDepth, because Slices gives 6 for a cube and 1 for 2D.
    if (dimension == TextureDimension::Tex3D) CheckTextureSide(volumeDepth, "volumeDepth");
    if (dimension == TextureDimension::Cube && width != height)
        throw ArgumentNamedException("A cube render texture must be square.", "height");
    if (depthBufferBits != 0 && depthBufferBits != 16 && depthBufferBits != 24)
        throw ArgumentNamedException("Depth buffer bits must be 0, 16 or 24.", "depthBufferBits");
    if (msaaSamples != 1 && msaaSamples != 2 && msaaSamples != 4 && msaaSamples != 8)
        throw ArgumentNamedException("Samples must be 1, 2, 4 or 8.", "msaaSamples");
    // Colour format None with 24 depth bits passes, as a depth-only target.
    if (colorFormat == GraphicsFormat::None && depthBufferBits == 0)
        throw ArgumentNamedException("A render texture needs a colour format or a depth buffer.", "colorFormat");
}

int32_t RenderTextureDesc::Slices() const noexcept {
    switch (dimension) {
        case TextureDimension::Tex3D:
            return volumeDepth;
        case TextureDimension::Cube:
            return 6;
        default:
            return 1;
    }
}

namespace {
// Runs while the base constructor's arguments are evaluated, so a bad descriptor throws before the
// base or a member is built.
RenderTextureDesc Checked(const RenderTextureDesc& d) {
    d.Validate();
    return d;
}
GraphicsFormat DepthFormatFor(int32_t bits) {
    return bits == 16 ? GraphicsFormat::Depth16 : (bits == 24 ? GraphicsFormat::Depth24 : GraphicsFormat::None);
}
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDesc& desc, std::string name)
    : DeviceTexture(std::move(name), Checked(desc).width, desc.height, desc.Slices(), desc.colorFormat),
      m_Desc(desc),
      m_Depth(desc.depthBufferBits > 0
                  ? PixelImage(desc.width, desc.height, desc.Slices(), DepthFormatFor(desc.depthBufferBits))
                  : PixelImage()) {
    RenderDevice::RegisterTexture(this);
}

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depthBits, GraphicsFormat format)
    : RenderTexture(RenderTextureDesc(width, height, format, depthBits)) {}

RenderTexture::~RenderTexture() { RenderDevice::UnregisterTexture(this); }

bool RenderTexture::Create() {
    // A depth-only target has colour format None and passes whatever SupportsFormat says of it. On
    // failure the created flag keeps its earlier value.
    if (!RenderDevice::Capabilities().SupportsFormat(m_Desc.colorFormat) && m_Desc.colorFormat != GraphicsFormat::None)
        return false;
    m_Created = true;
    return true;
}

void RenderTexture::Release() {
    m_Created = false;
    m_Image.DropStorage();
    m_Depth.DropStorage();
}

// Unlike Release, this leaves the created flag alone, so a created texture stays readable.
void RenderTexture::DiscardContents() {
    m_Image.DropStorage();
    m_Depth.DropStorage();
}

// A lost texture ends up in the same state as a released one, and Create can bring it back without
// its pixels.
void RenderTexture::Lose() noexcept { Release(); }

}  // namespace Engine
