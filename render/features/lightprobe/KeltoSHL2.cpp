/*
 * Lights renderers from the interpolated light probe by turning it into a few extracted lights
 * kept in each renderer's property block. A refresh first runs BakeExtractLightInfo, which leaves
 * its results in members, and then PassTo, which merges them into a renderer's block. The
 * character variant bakes once for its whole group and looks for movement at intervals, while the
 * dynamic variant looks on each Update. Both compare the renderer's id and position with those
 * recorded at the last refresh.
 */
#include "render/features/lightprobe/KeltoSHL2.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "render/features/ZRenderSettingsManager.h"

namespace DWEX::Rendering::Zell {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }

int32_t HashOf(const Engine::Ref<Engine::MeshRenderer>& r) { return r ? r->GetInstanceID() : 0; }
Engine::Vector3 PositionOf(const Engine::Ref<Engine::MeshRenderer>& r) {
    return r ? r->GetTransform()->Position() : Engine::Vector3::zero;
}
}  // namespace

Engine::PropertyBlock& KeltoSHL2::SharedBlock() {
    static auto* block = new Engine::PropertyBlock();
    return *block;
}

void KeltoSHL2::Awake() {
    if (!mLightInfo) mLightInfo = std::make_unique<EncodeExtractLightInfo>(encodeMode);
}

void KeltoSHL2::Start() { ForceUpdateSHParam(); }

bool KeltoSHL2::FindRenderer() {
    if (!shRenderer) shRenderer = GetComponent<Engine::MeshRenderer>();
    return static_cast<bool>(shRenderer);
}

void KeltoSHL2::ForceUpdateSHParam() {
    if (!FindRenderer()) {
        SetEnabled(false);
        return;
    }
    BakeExtractLightInfo();
    PassSHToRenderer();
}

void KeltoSHL2::BakeExtractLightInfo() {
    if (!shRenderer) return;
    if (!mLightInfo) mLightInfo = std::make_unique<EncodeExtractLightInfo>(encodeMode);
    shRenderer->lightProbeUsage = Engine::LightProbeUsage::BlendProbes;
    // The sample point is the centre of the world bounds plus offset, whereas the movement checks
    // use the transform's position.
    probe = Engine::LightProbes::GetInterpolatedProbe(shRenderer->WorldBounds().center + offset, shRenderer.Get());
    // From now on the object is lit only through its property block.
    shRenderer->lightProbeUsage = Engine::LightProbeUsage::Off;
    _scaledData = KeltoSHL2ScaledData::WrapToKeltoData(probe);
    _data = KeltoSHL2Data::Reconstruct(_scaledData);
    LightExtractor::ExtractLight(_data, config, lightInfo);
    mLightInfo->Encode(lightInfo, encodeMode);
}

void KeltoSHL2::PassTo(Engine::MeshRenderer& renderer, bool withProbe, bool withScale, float scale) {
    Engine::PropertyBlock& block = SharedBlock();
    // Starting from the renderer's own block keeps values set elsewhere, such as "_SHLightScale".
    // The full assignment also drops what the previous renderer left in the shared block.
    block = renderer.propertyBlock ? *renderer.propertyBlock : Engine::PropertyBlock();
    if (mLightInfo) mLightInfo->WriteToMaterialBlock(block);
    if (useDAO) block.SetFloat(Id("_DAOStrength"), daoParam);
    if (withProbe) SetSHCoefficients(block);
    if (withScale) block.SetFloat(Id("_SHLightScale"), scale);
    // The renderer needs its own copy, because the next PassTo overwrites the shared block.
    renderer.propertyBlock = std::make_shared<Engine::PropertyBlock>(block);
}

void KeltoSHL2::PassSHToRenderer() {
    if (!shRenderer) return;
    PassTo(*shRenderer, false, false, 0);
}

void KeltoSHL2::SetSHCoefficients(const Engine::SphericalHarmonicsL2& p, Engine::PropertySheet& block) {
    static const int32_t a[3] = {Id("engine_SHAr"), Id("engine_SHAg"), Id("engine_SHAb")};
    static const int32_t b[3] = {Id("engine_SHBr"), Id("engine_SHBg"), Id("engine_SHBb")};
    static const int32_t c = Id("engine_SHC");
    // Index 6 weighs 3z^2 - 1, so its -1 goes into the constant and its 3 into the z^2 weight.
    // With p0 = 0.5 and p6 = 0.1 the constant is 0.4 and the weight 0.3, and at z = 1 both forms
    // give 0.7.
    for (int ch = 0; ch < 3; ++ch) {
        // (x, y, z, 1) and (xy, yz, z^2, xz) against these give the stored form's bands 0 to 2 but x^2 - y^2.
        block.SetVector(a[ch], {p(ch, 3), p(ch, 1), p(ch, 2), p(ch, 0) - p(ch, 6)});
        block.SetVector(b[ch], {p(ch, 4), p(ch, 5), 3 * p(ch, 6), p(ch, 7)});
    }
    block.SetVector(c, {p(0, 8), p(1, 8), p(2, 8), 1});
}

// ---- character ----

void KeltoSHL2Character::GatherRenderGroup() {
    mRenderGroup = GetComponentsInChildren<Engine::MeshRenderer>();
    // The last renderer found stands for the whole group: the probe is sampled there, and its id
    // and position are tracked.
    shRenderer = mRenderGroup.empty() ? Engine::Ref<Engine::MeshRenderer>() : mRenderGroup.back();
}

bool KeltoSHL2Character::CheckUpdate() {
    // With a threshold of 30, calls 1 to 29 return here and the 30th compares. Distance is
    // measured from the last bake, so small moves in one direction add up until they count.
    if (++mUpdateTimer < mUpdateThresh) return false;
    mUpdateTimer = 0;
    const auto& tracked = mRenderGroup.empty() ? shRenderer : mRenderGroup.back();
    if (!tracked) return false;
    return HashOf(tracked) != mLastSHRenderHash ||
           (PositionOf(tracked) - mLastSHRenderPos).SqrMagnitude() > MoveThresh;
}

void KeltoSHL2Character::Update() {
    if (mRenderGroup.empty()) GatherRenderGroup();
    if (mRenderGroup.empty()) return;
    // A pending request skips CheckUpdate, so the timer is reset below to put the next check a
    // full interval away.
    if (mNeedUpdateParam || CheckUpdate()) {
        mUpdateTimer = 0;
        mNeedUpdateParam = false;
        ForceUpdateSHParam();
    }
}

void KeltoSHL2Character::ForceUpdateSHParam() {
    GatherRenderGroup();
    if (!shRenderer) {
        SetEnabled(false);
        return;
    }
    BakeExtractLightInfo();
    const auto* manager = ZRenderSettingsManager::TryGet();
    const bool withProbe = manager != nullptr && manager->characterGraphicLevel() == 4;
    for (const auto& r : mRenderGroup)
        if (r) PassTo(*r, withProbe, false, 0);
    mLastSHRenderHash = HashOf(shRenderer);
    mLastSHRenderPos = PositionOf(shRenderer);
}

// The scale is written before ResetParam, which empties the group the loop runs over. A non-local
// character's blocks keep their last lighting, and the raised flag makes the next Update that runs
// gather and bake again.
void KeltoSHL2Character::UpdateLightProbeScale(float lightProbeScale, bool isLocalPlayer, bool isRefreshRenders) {
    if (isRefreshRenders || mRenderGroup.empty()) GatherRenderGroup();
    mHadInitLightProbeScale = true;
    LightProbeScale = lightProbeScale;
    for (const auto& r : mRenderGroup)
        if (r) {
            auto block = r->propertyBlock ? std::make_shared<Engine::PropertyBlock>(*r->propertyBlock)
                                          : std::make_shared<Engine::PropertyBlock>();
            block->SetFloat(Id("_SHLightScale"), lightProbeScale);
            r->propertyBlock = std::move(block);
        }
    if (!isLocalPlayer) {
        // Only the local player's character keeps refreshing its lighting.
        ResetParam();
        SetEnabled(false);
    }
}

void KeltoSHL2Character::ResetParam() {
    mNeedUpdateParam = true;
    shRenderer = {};
    mRenderGroup.clear();
}

// Only renderers in the group at this moment get the zero scale. After ResetParam the group is
// empty and has to be gathered again first.
void KeltoSHL2Character::OnDispose() {
    for (const auto& r : mRenderGroup)
        if (r) {
            auto block = r->propertyBlock ? std::make_shared<Engine::PropertyBlock>(*r->propertyBlock)
                                          : std::make_shared<Engine::PropertyBlock>();
            block->SetFloat(Id("_SHLightScale"), 0);
            r->propertyBlock = std::move(block);
        }
    ResetParam();
}

// ---- dynamic ----

void KeltoSHL2Dynamic::Update() {
    if (!FindRenderer()) return;
    // The squared distance must exceed the threshold, so a move of exactly 1 unit does not
    // refresh.
    if (mNeedUpdateParam || HashOf(shRenderer) != mLastSHRenderHash ||
        (PositionOf(shRenderer) - mLastSHRenderPos).SqrMagnitude() > KeltoSHL2Character::MoveThresh) {
        mNeedUpdateParam = false;
        ForceUpdateSHParam();
    }
}

void KeltoSHL2Dynamic::ForceUpdateSHParam() {
    KeltoSHL2::ForceUpdateSHParam();
    mLastSHRenderHash = HashOf(shRenderer);
    mLastSHRenderPos = PositionOf(shRenderer);
}

}  // namespace DWEX::Rendering::Zell
