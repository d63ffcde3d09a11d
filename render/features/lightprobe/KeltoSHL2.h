#pragma once
// Components that light their renderers from the light probe through extracted lights.
//
//   KeltoSHL2           samples the probe at its renderer, extracts and encodes lights, writes the property block
//   KeltoSHL2Character  a character's renderers, refreshed at most every 30 frames after a change or a move
//   KeltoSHL2Dynamic    refreshed whenever its renderer changes or moves
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/pipeline/SphericalHarmonicsL2.h"
#include "render/features/lightprobe/EncodeExtractLightInfo.h"

namespace DWEX::Rendering::Zell {

class KeltoSHL2 : public Engine::Component {
public:
    bool isLock = false;
    Engine::Vector3 offset;
    ExtractConfig config;
    EncodeMode encodeMode = EncodeMode::Simple;
    bool needIBL = false;
    bool useDAO = false;
    float daoParam = 1;
    Engine::Ref<Engine::MeshRenderer> shRenderer;
    std::unique_ptr<EncodeExtractLightInfo> mLightInfo;
    Engine::SphericalHarmonicsL2 probe;
    KeltoSHL2ScaledData _scaledData;
    KeltoSHL2Data _data;
    ExtractLightInfo lightInfo;

    void Awake() override;
    void Start() override;
    // Finds the renderer when missing (none: the component disables itself), bakes and passes the result on.
    virtual void ForceUpdateSHParam();
    void BakeExtractLightInfo();
    void PassSHToRenderer();
    // The probe as the pipeline's seven per-object probe vectors (SHAr/g/b, SHBr/g/b, SHC).
    static void SetSHCoefficients(const Engine::SphericalHarmonicsL2& probe, Engine::PropertySheet& block);
    void SetSHCoefficients(Engine::PropertySheet& block) const { SetSHCoefficients(probe, block); }
    // The one block every instance fills before handing a copy to its renderer.
    static Engine::PropertyBlock& SharedBlock();

protected:
    // Writes the encoded lights (and the occlusion strength) into a renderer's block.
    void PassTo(Engine::MeshRenderer& renderer, bool withProbe, bool withScale, float scale);
    bool FindRenderer();
};

class KeltoSHL2Character : public KeltoSHL2 {
public:
    static constexpr float MoveThresh = 1.0f;  // squared distance
    bool mNeedUpdateParam = true;
    int32_t mLastSHRenderHash = 0;
    Engine::Vector3 mLastSHRenderPos;
    int32_t mUpdateTimer = 0;
    int32_t mUpdateThresh = 30;
    float LightProbeScale = 0.8f;
    bool mHadInitLightProbeScale = false;
    std::vector<Engine::Ref<Engine::MeshRenderer>> mRenderGroup;

    void Update() override;
    void ForceUpdateSHParam() override;
    // Counts frames; at the threshold reports whether the tracked renderer changed or moved.
    bool CheckUpdate();
    void UpdateLightProbeScale(float lightProbeScale, bool isLocalPlayer, bool isRefreshRenders);
    void ResetParam();
    void OnDispose();
    void GatherRenderGroup();
};

class KeltoSHL2Dynamic : public KeltoSHL2 {
public:
    bool mNeedUpdateParam = true;
    int32_t mLastSHRenderHash = 0;
    Engine::Vector3 mLastSHRenderPos;

    void Update() override;
    void ForceUpdateSHParam() override;
};

}  // namespace DWEX::Rendering::Zell
