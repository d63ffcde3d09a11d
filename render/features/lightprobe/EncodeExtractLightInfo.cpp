/*
 * Packs up to three extracted lights and an ambient colour into three to five shader vectors and
 * copies them into a property sheet. Encode fills the buffer through a member-function pointer
 * that is chosen together with the buffer size, so the packers can index their vectors without a
 * check. WriteToMaterialBlock picks the property names from the same mode, so mode, buffer and
 * encoder have to change together.
 */
#include "render/features/lightprobe/EncodeExtractLightInfo.h"

namespace DWEX::Rendering::Zell {

namespace {
Engine::Vector4 V(Engine::Vector3 v, float w) { return {v.x, v.y, v.z, w}; }

const int32_t* SlotIds() {
    static const int32_t ids[5] = {Engine::PropertyId::Of("_Slot1"), Engine::PropertyId::Of("_Slot2"),
                                   Engine::PropertyId::Of("_Slot3"), Engine::PropertyId::Of("_Slot4"),
                                   Engine::PropertyId::Of("_Slot5")};
    return ids;
}
}  // namespace

EncodeExtractLightInfo::EncodeExtractLightInfo(EncodeMode mode) : mEncodeMode(mode) {
    // m_Encoder is still null here, so this call sizes the buffer even though the mode already
    // matches. A write before the first real Encode then finds its vectors in place.
    Encode(ExtractLightInfo{}, mode);
}

int EncodeExtractLightInfo::VectorCount(EncodeMode mode) noexcept {
    switch (mode) {
        case EncodeMode::Compact: return 4;
        case EncodeMode::Fast: return 5;
        case EncodeMode::Simple: return 3;
    }
    return 3;
}

void EncodeExtractLightInfo::Encode(const ExtractLightInfo& info, EncodeMode mode) {
    if (mode != mEncodeMode || m_Encoder == nullptr) {
        mEncodeMode = mode;
        mEncodeLightInfo.assign(static_cast<size_t>(VectorCount(mode)), Engine::Vector4{});
        m_Encoder = mode == EncodeMode::Compact ? &EncodeExtractLightInfo::EncodeCompact
                    : mode == EncodeMode::Fast  ? &EncodeExtractLightInfo::EncodeFast
                                                : &EncodeExtractLightInfo::EncodeSimple;
    }
    (this->*m_Encoder)(info);
}

void EncodeExtractLightInfo::EncodeSimple(const ExtractLightInfo& info) {
    mEncodeLightInfo[0] = V(info.light[0].color, 1);
    mEncodeLightInfo[1] = V(info.light[0].direction, 1);
    mEncodeLightInfo[2] = V(info.ambient, 1);
}

void EncodeExtractLightInfo::EncodeFast(const ExtractLightInfo& info) {
    const float l2 = ColorToLuminance(info.light[2].color);
    mEncodeLightInfo[0] = V(info.light[0].color, info.ambient.x);
    mEncodeLightInfo[1] = V(info.light[1].color, info.ambient.y);
    mEncodeLightInfo[2] = V(info.light[0].direction, info.ambient.z);
    mEncodeLightInfo[3] = V(info.light[1].direction, 1);
    // The third light keeps only its luminance. Colour (1, 0.5, 0) gives 0.299 + 0.2935 = 0.5925,
    // so direction (0, 1, 0) is stored as (0, 0.5925, 0, 0.5925).
    mEncodeLightInfo[4] = V(info.light[2].direction * l2, l2);
}

void EncodeExtractLightInfo::EncodeCompact(const ExtractLightInfo& info) {
    const float l2 = ColorToLuminance(info.light[2].color);
    const Engine::Vector2 a0 = DirectionToSpherical(info.light[0].direction);
    const Engine::Vector2 a1 = DirectionToSpherical(info.light[1].direction);
    mEncodeLightInfo[0] = V(info.light[0].color, info.ambient.x);
    mEncodeLightInfo[1] = V(info.light[1].color, info.ambient.y);
    // No w is left for the luminance, but with a unit direction the length of xyz equals it.
    mEncodeLightInfo[2] = V(info.light[2].direction * l2, info.ambient.z);
    // Two angles per light let both directions share one vector: (0, 1, 0) becomes (pi/2, pi/2).
    mEncodeLightInfo[3] = {a0.x, a0.y, a1.x, a1.y};
}

void EncodeExtractLightInfo::WriteToMaterialBlock(Engine::PropertySheet& block) const {
    if (mEncodeMode == EncodeMode::Simple) {
        static const int32_t h = Engine::PropertyId::Of("_KeltoSH_H"), d = Engine::PropertyId::Of("_KeltoSH_D"),
                             a = Engine::PropertyId::Of("_KeltoSH_A");
        block.SetVector(h, mEncodeLightInfo[0]);
        block.SetVector(d, mEncodeLightInfo[1]);
        block.SetVector(a, mEncodeLightInfo[2]);
        return;
    }
    // Compact has four vectors, so "_Slot5" keeps whatever the block already held.
    for (size_t i = 0; i < mEncodeLightInfo.size() && i < 5; ++i)
        block.SetVector(SlotIds()[i], mEncodeLightInfo[i]);
}

}  // namespace DWEX::Rendering::Zell
