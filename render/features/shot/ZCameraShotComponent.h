#pragma once
// ZCameraShotComponent: asks for one blurred, dimmed copy of a camera's image through the camera-shot record and
// announces the texture once the pass has made it.
#include "engine/base/Delegate.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/pipeline/Camera.h"

namespace DWEX::Rendering::Zell {

class ZCameraShotComponent : public Engine::Component {
public:
    using TextureChangeDelegate = Engine::Event<>;

    Engine::Ref<Engine::RenderTexture> _renderTexture;
    bool ShotFrame = false;
    Engine::Ref<Engine::Camera> TargetCamera;
    TextureChangeDelegate OnTextureChange;
    bool waitShotFrame = false;

    const Engine::Ref<Engine::RenderTexture>& texture() const noexcept { return _renderTexture; }
    void texture(Engine::Ref<Engine::RenderTexture> t) { _renderTexture = std::move(t); }

    void ShotOnceFrame() { ShotFrame = true; }
    // On: off, the texture released at once and the record's cleared. Off: on, with a capture asked for.
    void ClickCameraShot();
    // Gives the texture back to the temporary pool now, or one frame later.
    void clearTemporary(bool immediately);
    Engine::Routine DelayClearTexture();
    // A texture the device lost is released one frame later.
    void CheckMaskRT();
    void AddTextureChangeCallBack() {}

    void Update() override;
    void OnDestroy() override { clearTemporary(true); }

private:
    bool m_ClearPending = false;
};

}  // namespace DWEX::Rendering::Zell
