/*
 * Boots the application from the loading screen to the launcher scene. Awake and Update fit the
 * loading screen to the screen's shape, while Start reads the version file. If that succeeds, the
 * scene bundle is read next and StartGame follows; if it fails, StartGame runs directly. The
 * version object is filled along the way and shared through ResourceUpdateHelper::Version, so it
 * must be published before StartGame.
 */
#include "launcher/entry/LoadDll.h"

#include <chrono>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/base/Format.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/CanvasScaler.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/layout/AspectRatioFitter.h"
#include "launcher/entry/GameActivity.h"
#include "launcher/entry/ResourceUpdateHelper.h"

ENGINE_REGISTER_TYPE(Travok::Launcher::LoadDll, "LoadDll", "Assembly-CSharp").Base<Engine::Component>();

namespace Travok::Launcher {

LoadDll::LoadDll() : resourceVersion(std::make_shared<ResourceVersion>()) {}

// A clone gets its own payload list, as a freshly made component would.
LoadDll::LoadDll(const LoadDll& other)
    : Engine::Component(other),
      resourceVersion(std::make_shared<ResourceVersion>()),
      canvasScaler(other.canvasScaler),
      loadingBg(other.loadingBg),
      aspectRatioFitter(other.aspectRatioFitter) {}

// After copying, a clone's references still name the original's objects; the context swaps them
// for their cloned counterparts. A new reference field needs a line here and one in the copy
// constructor.
void LoadDll::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    canvasScaler = context.Remap(canvasScaler);
    loadingBg = context.Remap(loadingBg);
    aspectRatioFitter = context.Remap(aspectRatioFitter);
}

// The orientation is requested first, then the shape is applied from the size the screen reports
// at that moment. Update catches a size that changes later.
void LoadDll::Awake() {
    QueryOrientation();
    checkScreenOrient();
}

// The activity handle is kept once found, so later calls skip the lookup. Without an activity or a
// code, the screen orientation stays as it was.
void LoadDll::QueryOrientation() {
    if (!activityObject) activityObject = GameActivity::Current();
    if (!activityObject) {
        Engine::Log::Error(GameActivity::kNoActivityError);
        return;
    }
    if (std::optional<int32_t> code = GameActivity::OrientationOf(activityObject))
        Engine::Screen::SetOrientation(static_cast<Engine::ScreenOrientation>(*code));
}

void LoadDll::Update() { checkScreenOrient(); }

// Runs every frame, but landcape remembers the applied shape (1 for wide, 2 for tall), so work is
// done only on a change. At 1920 by 1080 the first call applies shape 1 and the following ones do
// nothing. A square screen matches neither branch and keeps the last shape.
void LoadDll::checkScreenOrient() {
    const int32_t width = Engine::Screen::Width();
    const int32_t height = Engine::Screen::Height();
    if (width > height && landcape != 1) {
        ApplyShape(1334, 750, kLandscapeSprite, 2.28f, 1);
    } else if (height > width && landcape != 2) {
        ApplyShape(750, 1334, kPortraitSprite, 0.438f, 2);
    }
}

// Each reference is optional and skipped when null. The shape is recorded regardless, so a
// reference set later is not adjusted until the screen turns.
void LoadDll::ApplyShape(float width, float height, const char* sprite, float aspect, int32_t shape) {
    if (canvasScaler) canvasScaler->SetReferenceResolution(Engine::Vector2{width, height});
    if (loadingBg) loadingBg->SetSprite(Engine::Resources::Load<Engine::Sprite>(sprite));
    if (aspectRatioFitter) aspectRatioFitter->SetAspectRatio(aspect);
    landcape = shape;
}

void LoadDll::Start() {
    StartCoroutine(ResourceUpdateHelper::ReadFile(
        Engine::Application::PersistentDataPath(), ResourceVersion::FileName,
        [this](std::vector<uint8_t>&& bytes) { OnReadVersionSuccess(std::move(bytes)); },
        [this](const std::string& error) { OnReadVersionFailed(error); }));
}

// The content is read before the object is published, so this method never shares a version it has
// not filled yet.
void LoadDll::OnReadVersionSuccess(std::vector<uint8_t>&& buffer) {
    resourceVersion->Deserialize(buffer);
    ResourceUpdateHelper::Version = resourceVersion;
    StartCoroutine([this]() { return DownLoadAssets([this] { StartGame(); }); });
}

// A version file that cannot be read does not stop the boot: the version is reset and published,
// and the bundle read is skipped.
void LoadDll::OnReadVersionFailed(const std::string& error) {
    (void)error;
    resourceVersion->Reset();
    ResourceUpdateHelper::Version = resourceVersion;
    StartGame();
}

// The callback is taken by value because a coroutine keeps its own copy of such a parameter, which
// is still valid after a suspension.
Engine::Routine LoadDll::DownLoadAssets(std::function<void()> onDownloadComplete) {
    const std::vector<std::string> names = {SceneAssetBundleName};
    std::shared_ptr<ResourceVersion> version = resourceVersion;
    for (const std::string& name : names) {
        // The read is made in its own statement: temporaries inside a co_await expression are not safe with
        // every compiler we build with.
        Engine::Routine read = ResourceUpdateHelper::ReadFile(
            Engine::Application::PersistentDataPath(), name,
            [version, name](std::vector<uint8_t>&& bytes) { version->AddAsset(name, std::move(bytes)); },
            [](const std::string&) {});
        // Waiting here reads the files one after another and ensures that the completion callback
        // runs after the last read. A failed read is ignored, and StartGame then copes without
        // those bytes.
        co_await std::move(read);
    }
    if (onDownloadComplete) onDownloadComplete();
}

// The order matters: the bundle is loaded before the launcher scene is looked up, because the
// scene may exist only there. Both ways of reading the version file end here.
void LoadDll::StartGame() {
    using Clock = std::chrono::steady_clock;
    auto elapsedMs = [](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    };
    Clock::time_point t = Clock::now();
    resourceVersion->DelayLoadMetadataForAOTAssemblies();
    Engine::Log::Info(Engine::Format("DelayLoadMetadataForAOTAssemblies cost {0}ms", elapsedMs(t)));
    // In the editor the hot update assemblies are not loaded from the payload; the metadata step
    // above runs everywhere.
    if (!Engine::Application::IsEditor()) {
        t = Clock::now();
        resourceVersion->DelayLoadHotUpdateAssemblies();
        Engine::Log::Info(Engine::Format("DelayLoadHotUpdateAssemblies cost {0}ms", elapsedMs(t)));
    }

    // A null result means the payload is absent, which is no error yet, since the build list may
    // hold the scene. A payload that is not a bundle is logged and also left to the check below.
    if (const std::vector<uint8_t>* bytes = resourceVersion->GetAssetData(SceneAssetBundleName)) {
        // The bundle stays loaded for the life of the process: the launcher scene comes from it.
        ResourceUpdateHelper::ScenesBundle = Engine::AssetBundle::LoadFromMemory(std::span<const uint8_t>(*bytes));
        if (!ResourceUpdateHelper::ScenesBundle)
            Engine::Log::Error(std::string("The \"") + SceneAssetBundleName + "\" payload is not a bundle.");
    }

    // The name is taken before the additive load starts, as it identifies the scene to unload at
    // the end.
    const std::string firstScene = Engine::SceneManager::GetSceneAt(0).Name();
    // Without a launcher scene the boot would wait on the first scene for ever.
    if (!Engine::SceneManager::CanLoad(kLauncherScene)) {
        Engine::Log::Error(std::string("The launcher scene \"") + kLauncherScene +
                           "\" is neither in the scenes bundle nor in the build list; the application quits.");
        Engine::Application::Quit(1);
        return;
    }
    // Additive loading keeps the first scene, and with it the loading screen, in place until the
    // launcher scene is ready.
    std::shared_ptr<Engine::AsyncOperation> load =
        Engine::SceneManager::LoadSceneAsync(kLauncherScene, Engine::LoadSceneMode::Additive);
    if (!load) {
        Engine::Application::Quit(1);
        return;
    }
    // This runs after StartGame may have returned, so the name is captured by value. The launcher
    // scene becomes active before the first scene is unloaded.
    load->AddCompleted([firstScene](Engine::AsyncOperation&) {
        Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName(kLauncherScene));
        Engine::SceneManager::UnloadSceneAsync(firstScene);
    });
}

}  // namespace Travok::Launcher
