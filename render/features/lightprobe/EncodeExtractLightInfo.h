#pragma once
// EncodeExtractLightInfo: packs an ExtractLightInfo into the shader vectors of one encoding mode and writes
// them into a property block.
//   Simple  (3): "_KeltoSH_H", "_KeltoSH_D", "_KeltoSH_A"
//   Fast    (5): "_Slot1" ... "_Slot5"
//   Compact (4): "_Slot1" ... "_Slot4"
#include <vector>

#include "engine/render/device/PropertySheet.h"
#include "render/features/lightprobe/LightExtractor.h"

namespace DWEX::Rendering::Zell {

enum class EncodeMode : int { Compact = 0, Fast = 1, Simple = 2 };

class EncodeExtractLightInfo {
public:
    explicit EncodeExtractLightInfo(EncodeMode mode = EncodeMode::Simple);

    static int VectorCount(EncodeMode mode) noexcept;
    // A different mode replaces the vector buffer and the encoder.
    void Encode(const ExtractLightInfo& info, EncodeMode mode);
    void WriteToMaterialBlock(Engine::PropertySheet& block) const;

    EncodeMode mEncodeMode;
    std::vector<Engine::Vector4> mEncodeLightInfo;

private:
    void EncodeSimple(const ExtractLightInfo& info);
    void EncodeFast(const ExtractLightInfo& info);
    void EncodeCompact(const ExtractLightInfo& info);
    void (EncodeExtractLightInfo::*m_Encoder)(const ExtractLightInfo&) = nullptr;
};

}  // namespace DWEX::Rendering::Zell
