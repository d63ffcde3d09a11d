/*
 * Lends out render textures and takes them back, so a later request with the same description and
 * filter can reuse one. Get and Release move entries between free and held, and EndFrame drops
 * those left free too long. EndFrame also sets the frame number that Release stamps on entries, so
 * idle time counts from the last EndFrame call.
 */
#include "engine/render/device/TemporaryPool.h"

#include "engine/base/Format.h"
#include "engine/log/Log.h"

namespace Engine {

Ref<RenderTexture> TemporaryPool::Get(const RenderTextureDesc& desc, FilterMode filter) {
    desc.Validate();
    Entry* best = nullptr;
    // Among matching free entries the one released last wins: of release orders 3 and 5, the entry
    // with 5 is taken, and the other can age out.
    for (Entry& e : m_Entries)
        if (!e.held && e.filter == filter && e.desc == desc && (!best || e.releaseOrder > best->releaseOrder))
            best = &e;
    if (best) {
        best->held = true;
        best->texture->Create();
        return best->texture;
    }
    Entry fresh;
    fresh.desc = desc;
    fresh.filter = filter;
    fresh.texture = MakeObject<RenderTexture>(desc, Format("TempBuffer {0} {1}x{2}", m_Made, desc.width, desc.height));
    fresh.texture->SetFilterMode(filter);
    fresh.texture->Create();
    fresh.held = true;
    ++m_Made;
    m_Entries.push_back(std::move(fresh));
    return m_Entries.back().texture;
}

bool TemporaryPool::Release(const Ref<RenderTexture>& texture) { return Release(texture.Get()); }

bool TemporaryPool::Release(const RenderTexture* texture) {
    for (Entry& e : m_Entries)
        if (e.texture.Get() == texture && texture) {
            // A repeated release leaves the loop for the warning below, where null and unknown
            // textures end up too.
            if (!e.held) break;
            e.held = false;
            e.releasedFrame = m_Frame;
            e.releaseOrder = ++m_ReleaseCounter;
            return true;
        }
    Log::Warning("ReleaseTemporary: '" + (texture ? texture->Name() : std::string("null")) +
                 "' is not a held temporary render texture.");
    return false;
}

void TemporaryPool::EndFrame(int64_t frame) {
    m_Frame = frame;
    for (size_t i = 0; i < m_Entries.size();) {
        Entry& e = m_Entries[i];
        if (!e.held && frame - e.releasedFrame >= kMaxIdleFrames) {
            e.texture->Release();
            // erase moves the next entry into slot i, so i must not advance here.
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Held entries go as well, so releasing one of their textures afterwards logs the warning and
// returns false.
void TemporaryPool::Clear() {
    for (Entry& e : m_Entries)
        e.texture->Release();
    m_Entries.clear();
    m_Made = 0;
}

int32_t TemporaryPool::HeldCount() const noexcept {
    int32_t n = 0;
    for (const Entry& e : m_Entries)
        n += e.held ? 1 : 0;
    return n;
}
int32_t TemporaryPool::FreeCount() const noexcept { return static_cast<int32_t>(m_Entries.size()) - HeldCount(); }

}  // namespace Engine
