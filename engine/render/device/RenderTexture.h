#pragma once
// RenderTextureDesc: what a render target is made of. RenderTexture: a render target (2D, 3D or cube; colour
// and optionally depth), allocated lazily on Create or first use.
#include <cstdint>
#include <string>

#include "engine/render/device/DeviceTexture.h"

namespace Engine {

enum class TextureDimension : int32_t { Tex2D = 2, Tex3D = 3, Cube = 4 };
const char* TextureDimensionName(TextureDimension d) noexcept;

struct RenderTextureDesc {
    int32_t width = 1;
    int32_t height = 1;
    int32_t volumeDepth = 1;
    TextureDimension dimension = TextureDimension::Tex2D;
    GraphicsFormat colorFormat = GraphicsFormat::RGBA8;
    int32_t depthBufferBits = 0;  // 0, 16 or 24
    int32_t msaaSamples = 1;      // 1, 2, 4 or 8
    bool enableRandomWrite = false;
    bool useMipMap = false;  // always one mip; kept so descriptors compare as callers made them

    RenderTextureDesc() = default;
    RenderTextureDesc(int32_t w, int32_t h, GraphicsFormat format = GraphicsFormat::RGBA8, int32_t depthBits = 0)
        : width(w), height(h), colorFormat(format), depthBufferBits(depthBits) {}
    friend bool operator==(const RenderTextureDesc&, const RenderTextureDesc&) = default;

    // ArgumentException naming the bad field.
    void Validate() const;
    int32_t Slices() const noexcept;
};

class RenderTexture : public DeviceTexture {
public:
    explicit RenderTexture(const RenderTextureDesc& desc, std::string name = "");
    RenderTexture(int32_t width, int32_t height, int32_t depthBits, GraphicsFormat format = GraphicsFormat::RGBA8);
    ~RenderTexture() override;

    const RenderTextureDesc& Descriptor() const noexcept { return m_Desc; }
    int32_t AntiAliasing() const noexcept { return m_Desc.msaaSamples; }
    bool IsDepthFormat() const noexcept { return Engine::IsDepthFormat(m_Desc.colorFormat); }
    bool HasDepthBuffer() const noexcept { return m_Desc.depthBufferBits > 0; }

    // Takes the device memory; true when it is (or already was) created.
    bool Create();
    bool IsCreated() const noexcept { return m_Created; }
    // Frees the device memory; the next use creates it again (contents lost).
    void Release();
    // Contents become undefined: here, transparent black on next touch.
    void DiscardContents();
    bool IsReadable() const noexcept override { return m_Created; }

    PixelImage& DepthImage() noexcept { return m_Depth; }
    const PixelImage& DepthImage() const noexcept { return m_Depth; }

    // The device lost every texture (test hook of RenderDevice).
    void Lose() noexcept;

private:
    RenderTextureDesc m_Desc;
    PixelImage m_Depth;
    bool m_Created = false;
};

}  // namespace Engine
