#pragma once
// LoadDll: the component of the application's first scene. It matches the loading background to the screen
// shape, reads version.dat and the "scenes" payload, loads that bundle from memory, and replaces the first scene
// with the launcher scene "ResourceUpdate" (loaded additively, made active, the first scene unloaded by name).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/java/JavaObject.h"
#include "launcher/entry/ResourceVersion.h"

namespace Engine {
class CanvasScaler;
class Image;
class AspectRatioFitter;
}  // namespace Engine

namespace Travok::Launcher {

class LoadDll : public Engine::Component {
public:
    static constexpr const char* SceneAssetBundleName = "scenes";
    static constexpr const char* kLauncherScene = "ResourceUpdate";
    static constexpr const char* kLandscapeSprite = "Textures/tex_bg_loading_1";
    static constexpr const char* kPortraitSprite = "Textures/tex_bg_loading_1_vert";

    LoadDll();
    LoadDll(const LoadDll& other);

    // -1 none yet, 1 landscape, 2 portrait.
    int32_t Landcape() const noexcept { return landcape; }
    const std::shared_ptr<ResourceVersion>& Version() const noexcept { return resourceVersion; }

    void OnReadVersionSuccess(std::vector<uint8_t>&& buffer);
    void OnReadVersionFailed(const std::string& error);
    Engine::Routine DownLoadAssets(std::function<void()> onDownloadComplete);
    void StartGame();

    template <class V>
    void VisitFields(V& v) {
        v.Field("canvasScaler", canvasScaler);
        v.Field("loadingBg", loadingBg);
        v.Field("aspectRatioFitter", aspectRatioFitter);
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void QueryOrientation();
    void checkScreenOrient();
    void ApplyShape(float width, float height, const char* sprite, float aspect, int32_t shape);

    std::shared_ptr<ResourceVersion> resourceVersion;
    Engine::Ref<Engine::CanvasScaler> canvasScaler;
    Engine::Ref<Engine::Image> loadingBg;
    int32_t landcape = -1;
    Engine::Ref<Engine::AspectRatioFitter> aspectRatioFitter;
    Engine::JavaObject activityObject;
};

}  // namespace Travok::Launcher
