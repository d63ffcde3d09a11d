// The hand-over half of ResourceUpdateStart: payload reads after the chain's success, the code check, the code
// load and the switch to scene "Main".
#include "launcher/update/ResourceUpdateStart.h"

#include <map>

#include "engine/assets/AssetBundle.h"
#include "engine/base/Format.h"
#include "engine/log/Log.h"
#include "engine/scenes/SceneManager.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/UpdateComponent.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceComponent.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Travok::Launcher::ResourceUpdateHelper;
using Travok::Launcher::ResourceVersion;
using Travok::Manager::E_TRACING_ID;
using Travok::Manager::LauncherTracing;

std::string Folder() {
    const Engine::Ref<Rt::ResourceComponent> resource = Rt::QELResource::Resource();
    return resource ? resource->ReadWritePath() : std::string();
}

std::string VersionReached() {
    const Engine::Ref<Rt::ResourceComponent> resource = Rt::QELResource::Resource();
    if (!resource) return {};
    try {
        return resource->InternalResourceVersion();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("No resource version to check the code against: ") + e.what());
        return {};
    }
}

bool ListsCode(const ResourceVersion& v) { return !v.AotAssemblyNames().empty() || !v.HotUpdateAssemblyNames().empty(); }

}  // namespace

void ResourceUpdateStart::OnUpdateComplete() {
    if (m_HandOverStarted) return;
    m_HandOverStarted = true;
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_COMPLETE);
    if (m_updateComponent) {
        m_updateComponent->OnUpdateComplete();
        m_updateComponent->ShowTip(VyrHotUpdateLangConfig::GetLang("hotupdate_load_dll"));
    }
    StartCoroutine([this] { return DownLoadAssets([this] { StartGame(); }); });
}

Engine::Routine ResourceUpdateStart::DownLoadAssets(std::function<void()> onDownloadComplete) {
    co_await Engine::WaitUntil([this] { return isResourceVersionLoaded; });
    const std::string folder = Folder();

    // The first read ran when the chain started, before the update could replace version.dat: the list that
    // belongs to the downloaded payloads is the one on disk now.
    auto fresh = std::make_shared<ResourceVersion>();
    Engine::Routine again = ResourceUpdateHelper::ReadFile(
        folder, ResourceVersion::FileName, [fresh](std::vector<uint8_t>&& bytes) { fresh->Deserialize(bytes); },
        [](const std::string& error) { Engine::Log::Warning("version.dat could not be read again: " + error); });
    co_await std::move(again);
    fresh->Reset();
    resourceVersion = fresh;

    std::vector<std::string> names = {SceneAssetBundleName};
    for (const std::string& n : fresh->AotAssemblyNames()) names.push_back(n);
    for (const std::string& n : fresh->HotUpdateAssemblyNames()) names.push_back(n);
    for (const std::string& name : names) {
        Engine::Routine read = ResourceUpdateHelper::ReadFile(
            folder, name, [fresh, name](std::vector<uint8_t>&& bytes) { fresh->AddAsset(name, std::move(bytes)); },
            [name](const std::string& error) {
                LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_ASSETS_FAILED, name + ": " + error);
            });
        co_await std::move(read);
    }
    m_Manifest.reset();
    if (ListsCode(*fresh)) {
        Engine::Routine manifest = ResourceUpdateHelper::ReadFile(
            folder, Engine::CodeManifest::kFileName,
            [this](std::vector<uint8_t>&& bytes) { m_Manifest = std::move(bytes); },
            [](const std::string& error) { Engine::Log::Error("The code manifest could not be read: " + error); });
        co_await std::move(manifest);
    }
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_LOAD_ASSETS_FINISH);
    if (onDownloadComplete) onDownloadComplete();
}

void ResourceUpdateStart::InitializeCrashReporter() {
    CrashReporter::Settings settings;
    settings.collectPackageInfo = false;
    settings.debugMode = false;
    settings.appVersion = Travok::Modules::Update::GameHelper::GetAppVersion() + "." +
                          Travok::Modules::Update::GameHelper::GetResVersion();
    Engine::Log::Info("version: " + settings.appVersion);
    settings.uploadUrl = "https://" + CrashReporter::UploadHost() + "/pb/async";
    CrashReporter::Configure(std::move(settings));
    CrashReporter::Start(CrashReporter::AppId());
}

void ResourceUpdateStart::StartGame() {
    InitializeCrashReporter();
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_LOAD_DLL);

    if (ListsCode(*resourceVersion)) {
        Engine::CodeManifest manifest;
        const CodeCheck check = VerifyCode(*resourceVersion, m_Manifest, CodePublicKey(), VersionReached(), &manifest);
        m_Manifest.reset();
        if (!check.Passed()) {
            Engine::Log::Error("The downloaded code is not loaded: " + check.Reason() +
                               (check.detail.empty() ? std::string() : " (" + check.detail + ")"));
            resourceVersion->ClearAssets();
            FailLaunch(check.Reason());
            return;
        }
        std::map<std::string, std::string> expected;
        for (const Engine::CodeManifest::Entry& e : manifest.Payloads()) expected[e.name] = e.sha256;
        resourceVersion->LoadMetadataForAOTAssemblies();
        if (!resourceVersion->LoadHotUpdateAssemblies(&expected)) {
            resourceVersion->ClearAssets();
            FailLaunch("a code module could not be loaded");
            return;
        }
    }
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_LOAD_DLL_FINISH);

    Rt::QELResource::InitPool();
    Rt::QELResource::PreloadFileSystems();
    Unsubscribe();

    Engine::Log::Info("加载Main场景");
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_LOAD_MAIN_SCENE);
    if (resourceVersion->HasAsset(SceneAssetBundleName)) {
        const std::vector<uint8_t>* bytes = resourceVersion->GetAssetData(SceneAssetBundleName);
        if (ResourceUpdateHelper::ScenesBundle) {
            // The boot loader's copy is loaded already; a second bundle of the same content cannot be.
            Engine::Log::Info("The scenes bundle is loaded already.");
        } else {
            ResourceUpdateHelper::ScenesBundle = Engine::AssetBundle::LoadFromMemory(std::span<const uint8_t>(*bytes));
            if (!ResourceUpdateHelper::ScenesBundle)
                Engine::Log::Error(std::string("The \"") + SceneAssetBundleName + "\" payload is not a bundle.");
        }
    } else {
        (void)resourceVersion->GetAssetData(SceneAssetBundleName);  // logs the missing payload
    }
    resourceVersion->ClearAssets();

    if (!Engine::SceneManager::CanLoad(kMainScene)) {
        FailLaunch(std::string("scene ") + kMainScene + " is missing");
        return;
    }
    std::shared_ptr<Engine::SceneLoadOperation> load =
        Engine::SceneManager::LoadSceneAsync(kMainScene, Engine::LoadSceneMode::Additive);
    if (!load) {
        FailLaunch(std::string("scene ") + kMainScene + " could not be loaded");
        return;
    }
    load->AddCompleted([](Engine::AsyncOperation&) {
        Engine::Log::Info("加载Main场景完毕");
        LauncherTracing::Trace(E_TRACING_ID::CS_ON_UPDATE_LOAD_MAIN_SCENE_FINISH);
        Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName(kMainScene));
        if (Engine::SceneManager::GetSceneByName(kEntryScene).IsValid())
            Engine::SceneManager::UnloadSceneAsync(kEntryScene);
    });
}

}  // namespace Travok::Gameplay::Modules::Update
