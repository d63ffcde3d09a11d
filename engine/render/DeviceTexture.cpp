/*
 * Gives the renderer one view of a texture's pixels as linear floats. Device textures hand out
 * their own image, while a Texture2D is converted on demand and cached by instance id.
 */
#include "engine/render/DeviceTexture.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

namespace {
// Uploaded Texture2D assets by instance id, with the pixel address and size they were made from.
struct Upload {
    const uint8_t* source = nullptr;
    size_t size = 0;
    PixelImage image;
};
struct UploadCache {
    std::mutex lock;
    std::unordered_map<int32_t, Upload> uploads;
};
UploadCache& Cache() {
    // Allocated once and not deleted, so the cache stays usable while other static objects are
    // destroyed at exit.
    static UploadCache* c = new UploadCache();
    return *c;
}
}  // namespace

void CheckTextureSide(int32_t value, const char* name) {
    if (value < 1 || value > 16384)
        throw ArgumentNamedException(
            "Texture " + std::string(name) + " " + std::to_string(value) + " is outside 1 to 16384.", name);
}

const PixelImage* ImageOf(const Texture* texture) {
    if (!texture || texture->IsDestroyed()) return nullptr;
    if (auto* d = dynamic_cast<const DeviceTexture*>(texture)) return d->IsReadable() ? &d->Image() : nullptr;
    auto* t2 = dynamic_cast<const Texture2D*>(texture);
    if (!t2 || !t2->HasPixels()) return nullptr;
    const auto raw = t2->RawData();
    UploadCache& c = Cache();
    std::lock_guard g(c.lock);
    Upload& u = c.uploads[t2->GetInstanceID()];
    // Address and size stand for the content. Pixels rewritten in the same buffer change neither,
    // so such a change shows up only after InvalidateUploadedTexture.
    if (u.source != raw.data() || u.size != raw.size() || u.image.Empty()) {
        u.source = raw.data();
        u.size = raw.size();
        u.image = PixelImage(t2->Width(), t2->Height(), 1, GraphicsFormat::RGBA8_SRGB);
        float* t = u.image.TexelsForWrite();
        for (size_t i = 0; i < raw.size(); ++i) {
            const float encoded = static_cast<float>(raw[i]) / 255.0f;
            // Every fourth byte is alpha, which is stored linearly. A colour byte of 128 becomes
            // about 0.216, an alpha byte of 128 about 0.502.
            t[i] = (i % 4 == 3) ? encoded : SrgbToLinear(encoded);
        }
    }
    return &u.image;
}

// Any other texture, or null, gets the default sampler state.
SamplerState SamplerOf(const Texture* texture) {
    if (auto* d = dynamic_cast<const DeviceTexture*>(texture)) return d->Sampler();
    return {};
}

void InvalidateUploadedTexture(const Texture* texture) {
    if (!texture) return;
    UploadCache& c = Cache();
    std::lock_guard g(c.lock);
    c.uploads.erase(texture->GetInstanceID());
}

}  // namespace Engine
