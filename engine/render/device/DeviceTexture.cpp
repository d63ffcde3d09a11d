/*
 * Finds the pixels a shader reads for a texture. A device texture gives its own image, while a
 * Texture2D is converted to float texels once and kept in a locked cache under its instance id. A
 * later request converts again only if the recorded source no longer matches or the entry was
 * invalidated.
 */
#include "engine/render/device/DeviceTexture.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/render/device/RenderTexture.h"

namespace Engine {

namespace {
// Uploaded Texture2D assets by instance id, with the pixel address and size they were made from.
struct Upload {
    // Kept only to be compared with the current address; it is not read through.
    const void* source = nullptr;
    size_t size = 0;
    // Catches pixels that were changed in place, where address and size stay the same.
    uint32_t updates = 0;
    PixelImage image;
};
struct UploadCache {
    std::mutex lock;
    std::unordered_map<int32_t, Upload> uploads;
};
UploadCache& Cache() {
    static UploadCache* c = new UploadCache();
    return *c;
}
}  // namespace

// The name goes into the message and is also the exception's parameter name: 0 for "width" gives
// "Texture width 0 is outside 1 to 16384."
void CheckTextureSide(int32_t value, const char* name) {
    if (value < 1 || value > 16384)
        throw ArgumentNamedException(
            "Texture " + std::string(name) + " " + std::to_string(value) + " is outside 1 to 16384.", name);
}

const PixelImage* ImageOf(const Texture* texture) {
    if (!texture || texture->IsDestroyed()) return nullptr;
    if (auto* d = dynamic_cast<const DeviceTexture*>(texture)) return d->IsReadable() ? &d->Image() : nullptr;
    auto* t2 = dynamic_cast<const Texture2D*>(texture);
    if (!t2 || (!t2->HasPixels() && !t2->HasFloatPixels())) return nullptr;
    const auto raw = t2->RawData();
    const auto floats = t2->RawFloats();
    // Float pixels take precedence when the texture has both kinds.
    const void* source = t2->HasFloatPixels() ? static_cast<const void*>(floats.data()) : raw.data();
    const size_t size = t2->HasFloatPixels() ? floats.size() : raw.size();
    UploadCache& c = Cache();
    std::lock_guard g(c.lock);
    // A first request creates a blank entry here, whose empty image forces the upload below.
    Upload& u = c.uploads[t2->GetInstanceID()];
    if (u.source != source || u.size != size || u.updates != t2->UpdateCount() || u.image.Empty()) {
        u.source = source;
        u.size = size;
        u.updates = t2->UpdateCount();
        if (t2->HasFloatPixels()) {
            // The device takes the float pixels quantised to the texture's format.
            const auto format = static_cast<GraphicsFormat>(t2->FormatCode());
            u.image = PixelImage(t2->Width(), t2->Height(), 1, format);
            float* t = u.image.TexelsForWrite();
            std::copy(floats.begin(), floats.end(), t);
            // The last argument counts texels of four floats, so 16 floats are 4 texels.
            QuantiseTexels(format, t, floats.size() / 4);
        } else {
            u.image = PixelImage(t2->Width(), t2->Height(), 1, GraphicsFormat::RGBA8_SRGB);
            float* t = u.image.TexelsForWrite();
            for (size_t i = 0; i < raw.size(); ++i) {
                const float encoded = static_cast<float>(raw[i]) / 255.0f;
                // Every fourth byte is alpha, which is not sRGB encoded. A byte of 128 gives about
                // 0.502 as alpha but about 0.216 as colour.
                t[i] = (i % 4 == 3) ? encoded : SrgbToLinear(encoded);
            }
        }
    }
    // Points into the map. Adding other textures does not move it, but invalidating this one ends
    // its life and a new upload replaces its pixels.
    return &u.image;
}

// Null and textures that are not device textures get the default sampler.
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
