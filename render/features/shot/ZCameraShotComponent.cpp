/*
 * Runs a handshake with the render pass through two flags and a texture in the shared record.
 * Update raises the record's request and waits; the pass lowers it once a texture exists, and a
 * later Update takes that texture and fires the event. The component and the record then refer to
 * the same pooled texture, so giving it back has to clear both.
 */
#include "render/features/shot/ZCameraShotComponent.h"

#include "engine/core/Time.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/TemporaryPool.h"
#include "render/features/ZLightingSettingsData.h"
#include "render/features/ZRenderSettingsManager.h"

namespace DWEX::Rendering::Zell {

namespace {
// Back to the pool, and out of the record too: the pass must not draw into a texture lent to someone else.
void GiveBack(Engine::Ref<Engine::RenderTexture>& texture) {
    if (auto* manager = ZRenderSettingsManager::TryGet())
        if (const auto data = manager->GetData<ZCameraShotData>())
            if (data->_renderTexture.Get() == texture.Get()) data->_renderTexture = {};
    Engine::RenderDevice::Temporaries().Release(texture);
    texture = {};
}
}  // namespace

void ZCameraShotComponent::Update() {
    // Runs before the early return, so a lost texture is noticed even when no shot is asked for.
    CheckMaskRT();
    if (!ShotFrame) return;
    auto* manager = ZRenderSettingsManager::TryGet();
    const auto data = manager ? manager->GetData<ZCameraShotData>() : nullptr;
    if (!data) return;
    if (data->TargetCamera.Get() != TargetCamera.Get()) data->TargetCamera = TargetCamera;
    // First visit: raise the request and remember it, so that later frames wait instead of asking
    // again.
    if (!waitShotFrame) {
        data->bShotFrame = true;
        waitShotFrame = true;
    } else if (!data->bShotFrame && data->_renderTexture && data->_renderTexture->IsCreated()) {
        _renderTexture = data->_renderTexture;
        // Both flags fall before the event fires, so a handler that asks for another shot keeps
        // its request.
        waitShotFrame = false;
        ShotFrame = false;
        OnTextureChange.Invoke();
    }
}

void ZCameraShotComponent::ClickCameraShot() {
    if (Enabled()) {
        SetEnabled(false);
        clearTemporary(true);
        if (auto* manager = ZRenderSettingsManager::TryGet())
            if (const auto data = manager->GetData<ZCameraShotData>()) data->_renderTexture = {};
    } else {
        SetEnabled(true);
        ShotFrame = true;
    }
}

void ZCameraShotComponent::clearTemporary(bool immediately) {
    if (!_renderTexture) return;
    if (immediately) {
        GiveBack(_renderTexture);
    } else {
        StartCoroutine([this] { return DelayClearTexture(); });
    }
}

Engine::Routine ZCameraShotComponent::DelayClearTexture() {
    // A wait begun inside Update can resume in the same frame: wait for the frame count to move on.
    const int32_t frame = Engine::Time::FrameCount();
    do {
        // Begun in frame 10, the routine keeps yielding while the count reads 10 and goes on at
        // 11.
        co_await Engine::NextFrame();
    } while (Engine::Time::FrameCount() == frame);
    m_ClearPending = false;
    // Tested again because a click may have released the texture during the wait.
    if (_renderTexture) GiveBack(_renderTexture);
}

void ZCameraShotComponent::CheckMaskRT() {
    // The pending flag stops a second routine from starting while the lost texture is still held.
    if (_renderTexture && !_renderTexture->IsCreated() && !m_ClearPending) {
        m_ClearPending = true;
        clearTemporary(false);
    }
}

}  // namespace DWEX::Rendering::Zell
