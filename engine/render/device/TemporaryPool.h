#pragma once
// TemporaryPool: render textures lent by descriptor and filter. A release makes a texture free; a request takes
// the most recently released free texture of the exact descriptor, else makes one. Free textures unused for
// kMaxIdleFrames frames are freed. Steady use allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/render/device/RenderTexture.h"

namespace Engine {

class TemporaryPool {
public:
    static constexpr int64_t kMaxIdleFrames = 15;

    // ArgumentException (naming the field) for a bad descriptor.
    Ref<RenderTexture> Get(const RenderTextureDesc& desc, FilterMode filter = FilterMode::Bilinear);
    // False (one log line, nothing freed) for a texture the pool did not lend or already got back.
    bool Release(const Ref<RenderTexture>& texture);
    bool Release(const RenderTexture* texture);
    void EndFrame(int64_t frame);
    void Clear();

    int32_t HeldCount() const noexcept;
    int32_t FreeCount() const noexcept;
    int32_t Made() const noexcept { return m_Made; }

private:
    struct Entry {
        RenderTextureDesc desc;
        FilterMode filter = FilterMode::Bilinear;
        Ref<RenderTexture> texture;
        bool held = false;
        int64_t releasedFrame = 0;
        uint64_t releaseOrder = 0;
    };
    std::vector<Entry> m_Entries;
    int64_t m_Frame = 0;
    uint64_t m_ReleaseCounter = 0;
    int32_t m_Made = 0;
};

}  // namespace Engine
