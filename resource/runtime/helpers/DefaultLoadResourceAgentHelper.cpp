/*
 * Runs bundle, asset and scene loads as start-then-poll pairs. A request method checks that the
 * needed handlers are attached and stores an engine request in a member; Update then polls those
 * members each frame until one finishes and raises the matching event. Some requests never reach
 * the polling: reads from a file system, dependency loads, rapid loads and early failures answer
 * before the request method returns, so a caller must be ready for an event during its own call.
 * The stop flag and the clock are static and shared by all helpers, while the requests, names and
 * last progress belong to one helper.
 */
#include "resource/runtime/helpers/DefaultLoadResourceAgentHelper.h"

#include <chrono>

#include "engine/base/ProcessResetHooks.h"
#include "engine/io/File.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "resource/framework/resource/AssetObject.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/helpers/SceneAsset.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::LoadResourceAgentHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.LoadResourceAgentHelperBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultLoadResourceAgentHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultLoadResourceAgentHelper", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::LoadResourceAgentHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::Resource;

// A plain bool that Update, LateUpdate and ClearStopFlag write without a lock, so they have to run
// on the same thread.
bool DefaultLoadResourceAgentHelper::s_StopFlag = false;

namespace {
// Built on the first call, so it can be used during static initialization whatever the order of
// the source files.
std::function<double()>& TimeSource() {
    static std::function<double()> s_Source;
    return s_Source;
}
// The result is a fractional number of milliseconds, so a poll of 50.4 ms counts as over a budget
// of 50. Without an installed source the steady clock is used, which changes to the system time do
// not affect.
double NowMilliseconds() {
    if (const auto& source = TimeSource()) return source();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Puts both pieces of static state back to their defaults: an empty time source, which selects the
// steady clock, and a cleared stop flag. New static state in this class belongs here too.
void ResetForNewProcess() {
    DefaultLoadResourceAgentHelper::SetStopwatchTimeSource(nullptr);
    DefaultLoadResourceAgentHelper::ClearStopFlag();
}
bool EndsWith(const std::string& text, const char* suffix) {
    // The size test must come before the subtraction, which would wrap around for a text shorter
    // than the suffix. For "hud.spriteatlas" the sizes are 15 and 12, so the comparison starts at
    // position 3.
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&ResetForNewProcess);

void DefaultLoadResourceAgentHelper::ClearStopFlag() { s_StopFlag = false; }

// Copies the base part alone; the members declared in this class take their defaults. Copying
// m_EngineWebRequest as well would let one helper's Dispose end a request the other still waits
// for.
DefaultLoadResourceAgentHelper::DefaultLoadResourceAgentHelper(const DefaultLoadResourceAgentHelper& other)
    : LoadResourceAgentHelperBase(other) {}

// The call may follow one from OnDestroy; m_Disposed turns the second into a no-op.
DefaultLoadResourceAgentHelper::~DefaultLoadResourceAgentHelper() { Dispose(); }

void DefaultLoadResourceAgentHelper::SetStopwatchTimeSource(std::function<double()> source) {
    TimeSource() = std::move(source);
}

// The update and error handlers are required for every request, the other four only when their
// flag is set. If one is missing the request is not started and no error event is raised: the
// caller sees just the log entry.
bool DefaultLoadResourceAgentHelper::HasHandlers(bool needReadFile, bool needReadBytes, bool needParseBytes,
                                                 bool needLoadComplete) {
    const bool ok = !m_LoadResourceAgentHelperUpdateEventHandler.IsEmpty() &&
                    !m_LoadResourceAgentHelperErrorEventHandler.IsEmpty() &&
                    (!needReadFile || !m_LoadResourceAgentHelperReadFileCompleteEventHandler.IsEmpty()) &&
                    (!needReadBytes || !m_LoadResourceAgentHelperReadBytesCompleteEventHandler.IsEmpty()) &&
                    (!needParseBytes || !m_LoadResourceAgentHelperParseBytesCompleteEventHandler.IsEmpty()) &&
                    (!needLoadComplete || !m_LoadResourceAgentHelperLoadCompleteEventHandler.IsEmpty());
    if (!ok) Log::Fatal("Load resource agent helper handler is invalid.");
    return ok;
}

// ---- requests -------------------------------------------------------------------------------------------

void DefaultLoadResourceAgentHelper::ReadFile(const std::string& fullPath, bool) {
    if (!HasHandlers(true, false, false, false)) return;
    m_FileFullPath = fullPath;
    m_FileName.clear();
    m_FileOffset = 0;
    m_RetryCount = 0;  // every read gets its own attempts
    StartFileRead();
}

// Loads a bundle that lies inside a larger container file: the engine opens the container's own
// path and starts at the entry's offset, so nothing is extracted first. A null file system and an
// unknown name both end as NotExist, raised before this method returns.
void DefaultLoadResourceAgentHelper::ReadFile(const std::shared_ptr<FileSystem::IFileSystem>& fileSystem,
                                              const std::string& name, bool) {
    if (!HasHandlers(true, false, false, false)) return;
    m_FileFullPath = fileSystem ? fileSystem->FullPath() : std::string();
    m_FileName = name;
    m_RetryCount = 0;
    const FileSystem::FileInfo info = fileSystem ? fileSystem->GetFileInfo(name) : FileSystem::FileInfo();
    if (!info.IsValid()) {
        RaiseError(LoadResourceStatus::NotExist,
                   Utility::Text::Format("Can not load asset bundle from file '{0}' which is not a valid asset bundle.",
                                         Utility::Text::Format("{0} | {1}", m_FileFullPath, m_FileName)));
        return;
    }
    m_FileOffset = static_cast<uint64_t>(info.Offset());
    StartFileRead();
}

// Shared by both ReadFile overloads and by the retry in PollFileRequest, so the path and offset
// members must stay unchanged until the read has succeeded or finally failed.
void DefaultLoadResourceAgentHelper::StartFileRead() {
    m_FileAssetBundleCreateRequest = Engine::AssetBundle::LoadFromFileAsync(m_FileFullPath, m_FileOffset);
}

void DefaultLoadResourceAgentHelper::ReadBytes(const std::string& fullPath, bool) {
    if (!HasHandlers(false, true, false, false)) return;
    m_BytesFullPath = fullPath;
    // An earlier request that is still held is disposed before its pointer is overwritten.
    if (m_EngineWebRequest) m_EngineWebRequest->Dispose();
    m_EngineWebRequest = Engine::WebRequest::Get(Utility::Path::GetRemotePath(fullPath));
    m_EngineWebRequest->SendWebRequest();
}

// Reads synchronously and answers during the call, without a web request. A null file system or a
// read without a result does not raise an error: the handler receives an empty byte vector and has
// to deal with it.
void DefaultLoadResourceAgentHelper::ReadBytes(const std::shared_ptr<FileSystem::IFileSystem>& fileSystem,
                                               const std::string& name, bool rapidly) {
    if (!HasHandlers(false, true, false, false)) return;
    std::optional<std::vector<uint8_t>> bytes = fileSystem ? fileSystem->ReadFile(name) : std::nullopt;
    auto e = LoadResourceAgentHelperReadBytesCompleteEventArgs::Create(bytes ? std::move(*bytes) : std::vector<uint8_t>(),
                                                                       rapidly);
    m_LoadResourceAgentHelperReadBytesCompleteEventHandler.Invoke(*e);
    // The record goes back to the pool here, so a handler must copy or move out what it needs and
    // not keep a reference to the record.
    ReferencePool::Release(e);
}

void DefaultLoadResourceAgentHelper::ParseBytes(const std::vector<uint8_t>& bytes, bool) {
    if (!HasHandlers(false, false, true, false)) return;
    m_BytesAssetBundleCreateRequest = Engine::AssetBundle::LoadFromMemoryAsync(bytes);
}

// The order of the branches matters: a scene is handled before a dependency, a dependency before a
// streamed scene bundle, and only what remains looks at rapidly. The bundle and name checks come
// first and apply to all of them, even to a dependency, which loads nothing from the bundle here.
void DefaultLoadResourceAgentHelper::LoadAsset(const ResFrameworkObject& resource, const std::string&,
                                               const std::string& assetName, const std::type_info* assetType,
                                               bool isScene, bool dependency,
                                               const std::shared_ptr<ObjectPool::ObjectBase>& assetObject,
                                               bool rapidly) {
    if (!HasHandlers(false, false, false, true)) return;
    const Engine::Ref<Engine::AssetBundle> bundle =
        ResourceEngineHelper::ToEngineObject(resource).As<Engine::AssetBundle>();
    if (!bundle) {
        RaiseError(LoadResourceStatus::TypeError,
                   "Can not load asset bundle from loaded resource which is not an asset bundle.");
        return;
    }
    if (assetName.empty()) {
        RaiseError(LoadResourceStatus::AssetError, "Can not load asset from asset bundle which child name is invalid.");
        return;
    }
    // Kept in members because the error messages built in later frames, when the request is
    // polled, still need them.
    m_AssetName = assetName;
    m_AssetType = assetType;

    if (isScene) {
        const std::vector<std::string> scenePaths = bundle->GetAllScenePaths();
        if (scenePaths.empty()) {
            RaiseError(LoadResourceStatus::AssetError,
                       Utility::Text::Format("Can not load scene asset '{0}' from asset bundle.", m_AssetName));
            return;
        }
        // Only the first scene in the bundle is loaded; its own path decides the scene name, and
        // assetName serves just for messages.
        const std::string& path = scenePaths.front();
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // Requires a folder, a name and an extension. "Assets/Scenes/Main.unity" has its last
        // slash at 13 and last dot at 18, so the 4 characters from 14 give "Main".
        // "Assets/v1.0/Main" is refused because its last dot comes before its last slash.
        if (slash == std::string::npos || dot == std::string::npos || slash < 1 || dot < 1 || slash > dot) {
            RaiseError(LoadResourceStatus::AssetError, Utility::Text::Format("Scene name '{0}' is invalid.", path));
            return;
        }
        const std::string sceneName = path.substr(slash + 1, dot - slash - 1);
        m_AsyncOperation = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
        // No operation means there is nothing to poll later, so the error has to be raised now.
        if (!m_AsyncOperation)
            RaiseError(LoadResourceStatus::AssetError,
                       Utility::Text::Format("Can not load scene asset '{0}' from asset bundle.", m_AssetName));
        return;
    }

    // A dependency is answered from the asset object the caller passes in, with no bundle request.
    // A null object, or one that is not an AssetObject, becomes an AssetError through OnLoadAsset.
    if (dependency) {
        const auto object = std::dynamic_pointer_cast<AssetObject>(assetObject);
        if (!object) {
            OnLoadAsset(ResFrameworkObject(), {}, false);
            return;
        }
        // Sprite atlases are loaded at once; every other dependency is only marked for delayed
        // loading. This must happen before Target and subAssets are read below.
        if (EndsWith(object->Name(), ".spriteatlas"))
            object->LoadAsset();
        else
            object->SetDelayLoad();
        OnLoadAsset(object->Target(), object->subAssets(), false);
        return;
    }

    if (bundle->IsStreamedSceneAssetBundle()) {
        // No asset is requested from such a bundle; a single placeholder serves as both the asset
        // and its only sub-asset.
        const ResFrameworkObject placeholder = ResourceEngine::CreatePlaceholder();
        OnLoadAsset(placeholder, {placeholder}, false);
        return;
    }

    // The synchronous path blocks until the asset and its sub-assets are loaded and takes the
    // first as the main asset. An empty result goes to OnLoadAsset as a null asset and so becomes
    // an error.
    if (rapidly) {
        std::vector<ResFrameworkObject> all;
        for (const Engine::Ref<Engine::Object>& asset : bundle->LoadAssetWithSubAssets(m_AssetName, m_AssetType))
            all.push_back(ResourceEngineHelper::ToObject(asset));
        if (all.empty()) {
            OnLoadAsset(ResFrameworkObject(), {}, true);
        } else {
            // Copied before the vector is moved, so the main asset does not depend on when the
            // moved elements change hands.
            const ResFrameworkObject first = all.front();
            OnLoadAsset(first, std::move(all), true);
        }
        return;
    }
    m_AssetBundleLoadAll = false;
    m_AssetBundleRequest = bundle->LoadAssetWithSubAssetsAsync(m_AssetName, m_AssetType);
}

// The common exit for asset loads, though not for scenes: a null asset turns into an AssetError
// naming the asset and type, anything else into the load-complete event. A null asset type is
// allowed and gives an empty type name.
void DefaultLoadResourceAgentHelper::OnLoadAsset(const ResFrameworkObject& asset, std::vector<ResFrameworkObject> subAssets,
                                                 bool rawSubAssets) {
    if (!asset) {
        RaiseError(LoadResourceStatus::AssetError,
                   Utility::Text::Format("Can not load asset '{0}' ({1}) from asset bundle which is not exist.",
                                         m_AssetName, m_AssetType ? FullTypeName(*m_AssetType) : std::string()));
        return;
    }
    RaiseLoadComplete(asset, std::move(subAssets), rawSubAssets);
}

void DefaultLoadResourceAgentHelper::RaiseLoadComplete(ResFrameworkObject asset, std::vector<ResFrameworkObject> subAssets,
                                                       bool rawSubAssets) {
    auto e = LoadResourceAgentHelperLoadCompleteEventArgs::Create(std::move(asset), std::move(subAssets),
                                                                  m_AssetBundleLoadAll, rawSubAssets);
    m_LoadResourceAgentHelperLoadCompleteEventHandler.Invoke(*e);
    ReferencePool::Release(e);
}

void DefaultLoadResourceAgentHelper::RaiseError(LoadResourceStatus status, const std::string& message) {
    auto e = LoadResourceAgentHelperErrorEventArgs::Create(status, message);
    m_LoadResourceAgentHelperErrorEventHandler.Invoke(*e);
    ReferencePool::Release(e);
}

void DefaultLoadResourceAgentHelper::ReportProgress(LoadResourceProgress stage, float progress) {
    if (progress == m_LastProgress) return;
    m_LastProgress = progress;
    auto e = LoadResourceAgentHelperUpdateEventArgs::Create(stage, progress);
    m_LoadResourceAgentHelperUpdateEventHandler.Invoke(*e);
    ReferencePool::Release(e);
}

// Makes the helper idle for reuse: it drops the pending requests, so Update finds nothing to poll,
// but leaves the event handlers attached. The retry count is not touched, since each ReadFile sets
// it to 0 itself.
void DefaultLoadResourceAgentHelper::Reset() {
    if (m_EngineWebRequest) m_EngineWebRequest->Dispose();
    m_EngineWebRequest = nullptr;
    m_FileAssetBundleCreateRequest = nullptr;
    m_BytesAssetBundleCreateRequest = nullptr;
    m_AssetBundleRequest = nullptr;
    m_AsyncOperation = nullptr;
    m_FileFullPath.clear();
    m_FileName.clear();
    m_FileOffset = 0;
    m_BytesFullPath.clear();
    m_AssetName.clear();
    m_AssetType = nullptr;
    m_LastProgress = 0;
}

void DefaultLoadResourceAgentHelper::Dispose() {
    if (m_Disposed) return;
    if (m_EngineWebRequest) m_EngineWebRequest->Dispose();
    m_EngineWebRequest = nullptr;
    m_Disposed = true;
}

void DefaultLoadResourceAgentHelper::OnDestroy() { Dispose(); }

// ---- polling --------------------------------------------------------------------------------------------

void DefaultLoadResourceAgentHelper::Update() {
    // A skipped poll loses nothing: the requests stay in their members and are looked at in the
    // next frame that polls.
    if (s_StopFlag) return;
    m_stopWatch = NowMilliseconds();
    // The order follows the usual chain of a load. If a handler for read bytes calls ParseBytes,
    // or one for a finished bundle calls LoadAsset, the new request is already polled later in
    // this same Update.
    PollWebRequest();
    PollFileRequest();
    PollBytesRequest();
    PollAssetRequest();
    PollSceneOperation();
    // The time is checked after all five polls, so the helper that overruns still finishes its own
    // work. Each helper measures only itself: two that take 30 ms each do not set the flag, one
    // that takes 51 ms does.
    if (NowMilliseconds() - m_stopWatch > PollBudgetMilliseconds) s_StopFlag = true;
}

// Each helper clears the flag, including those that skipped their polling. Without this, a single
// slow frame would stop the polling of all helpers for good.
void DefaultLoadResourceAgentHelper::LateUpdate() { s_StopFlag = false; }

void DefaultLoadResourceAgentHelper::PollWebRequest() {
    if (!m_EngineWebRequest) return;
    if (!m_EngineWebRequest->IsDone()) {
        ReportProgress(LoadResourceProgress::ReadResource, m_EngineWebRequest->DownloadProgress());
        return;
    }
    const std::shared_ptr<Engine::WebRequest> request = m_EngineWebRequest;
    if (request->Error().empty()) {
        const auto& handler = request->GetDownloadHandler();
        // The bytes are taken into a vector of their own before the request is disposed; a request
        // without a download handler yields an empty one.
        std::vector<uint8_t> bytes = handler ? handler->Data() : std::vector<uint8_t>();
        request->Dispose();
        // The member is cleared before the event is raised, so a handler that starts another read
        // at once does not have its new request wiped afterwards.
        m_EngineWebRequest = nullptr;
        m_BytesFullPath.clear();
        m_LastProgress = 0;
        auto e = LoadResourceAgentHelperReadBytesCompleteEventArgs::Create(std::move(bytes), false);
        m_LoadResourceAgentHelperReadBytesCompleteEventHandler.Invoke(*e);
        ReferencePool::Release(e);
        return;
    }
    const std::string error = request->IsNetworkError() || request->IsHttpError() ? request->Error() : std::string();
    RaiseError(LoadResourceStatus::NotExist,
               Utility::Text::Format("Can not load asset bundle '{0}' with error message '{1}'.", m_BytesFullPath, error));
}

void DefaultLoadResourceAgentHelper::PollFileRequest() {
    if (!m_FileAssetBundleCreateRequest) return;
    // The local pointer keeps the request alive while the member is cleared or replaced.
    const std::shared_ptr<Engine::AssetBundleCreateRequest> request = m_FileAssetBundleCreateRequest;
    if (!request->IsDone()) {
        ReportProgress(LoadResourceProgress::LoadResource, request->Progress());
        return;
    }
    const Engine::Ref<Engine::AssetBundle> bundle = request->AssetBundle();
    if (bundle) {
        m_FileAssetBundleCreateRequest = nullptr;
        m_LastProgress = 0;
        auto e = LoadResourceAgentHelperReadFileCompleteEventArgs::Create(ResourceEngineHelper::ToObject(bundle));
        m_LoadResourceAgentHelperReadFileCompleteEventHandler.Invoke(*e);
        ReferencePool::Release(e);
        return;
    }
    ++m_RetryCount;
    // With a limit of 3, the first and second failures raise the count to 1 and 2 and start the
    // read again; the third makes it 3 and falls through to the error. Retries raise no event.
    if (m_RetryCount < MaxReadAttempts) {
        m_LastProgress = 0;
        StartFileRead();
        return;
    }
    m_RetryCount = 0;
    m_FileAssetBundleCreateRequest = nullptr;
    // An empty m_FileName means the path is the bundle itself. For an entry in a file system the
    // path is the container, and deleting that would take every other entry with it.
    if (m_FileName.empty() && IsUnderReadWriteFolder(m_FileFullPath)) {
        try {
            if (Engine::File::Exists(m_FileFullPath)) Engine::File::Delete(m_FileFullPath);
        } catch (const std::exception& e) {
            // A failed delete is only logged, so the load error below still reaches the agent.
            Log::Error("Can not delete invalid asset bundle '{0}': {1}", m_FileFullPath, e.what());
        }
    }
    const std::string where =
        m_FileName.empty() ? m_FileFullPath : Utility::Text::Format("{0} | {1}", m_FileFullPath, m_FileName);
    RaiseError(LoadResourceStatus::NotExist,
               Utility::Text::Format("Can not load asset bundle from file '{0}' which is not a valid asset bundle.", where));
}

// Unlike a file read, a failed parse is not retried: the error is raised on the first finished
// request without a bundle.
void DefaultLoadResourceAgentHelper::PollBytesRequest() {
    if (!m_BytesAssetBundleCreateRequest) return;
    const std::shared_ptr<Engine::AssetBundleCreateRequest> request = m_BytesAssetBundleCreateRequest;
    if (!request->IsDone()) {
        ReportProgress(LoadResourceProgress::LoadResource, request->Progress());
        return;
    }
    m_BytesAssetBundleCreateRequest = nullptr;
    m_LastProgress = 0;
    const Engine::Ref<Engine::AssetBundle> bundle = request->AssetBundle();
    if (!bundle) {
        RaiseError(LoadResourceStatus::NotExist, "Can not load asset bundle from memory which is not a valid asset bundle.");
        return;
    }
    auto e = LoadResourceAgentHelperParseBytesCompleteEventArgs::Create(ResourceEngineHelper::ToObject(bundle));
    m_LoadResourceAgentHelperParseBytesCompleteEventHandler.Invoke(*e);
    ReferencePool::Release(e);
}

void DefaultLoadResourceAgentHelper::PollAssetRequest() {
    if (!m_AssetBundleRequest) return;
    const std::shared_ptr<Engine::AssetBundleRequest> request = m_AssetBundleRequest;
    if (!request->IsDone()) {
        ReportProgress(LoadResourceProgress::LoadAsset, request->Progress());
        return;
    }
    // Cleared first, because the events raised below may lead straight to another LoadAsset on
    // this helper.
    m_AssetBundleRequest = nullptr;
    const Engine::Ref<Engine::Object> asset = request->Asset();
    if (!asset) {
        OnLoadAsset(ResFrameworkObject(), {}, true);
        return;
    }
    std::vector<ResFrameworkObject> all;
    for (const Engine::Ref<Engine::Object>& each : request->AllAssets()) all.push_back(ResourceEngineHelper::ToObject(each));
    OnLoadAsset(ResourceEngineHelper::ToObject(asset), std::move(all), true);
}

void DefaultLoadResourceAgentHelper::PollSceneOperation() {
    if (!m_AsyncOperation) return;
    const std::shared_ptr<Engine::AsyncOperation> operation = m_AsyncOperation;
    if (!operation->IsDone()) {
        ReportProgress(LoadResourceProgress::LoadScene, operation->Progress());
        return;
    }
    m_AsyncOperation = nullptr;
    if (operation->AllowSceneActivation()) {
        m_LastProgress = 0;
        m_AssetName.clear();
        // A finished scene load hands over no engine asset, so a new SceneAsset stands for it,
        // with no sub-assets.
        RaiseLoadComplete(ResFrameworkObject(std::make_shared<SceneAsset>()), {}, true);
        return;
    }
    RaiseError(LoadResourceStatus::AssetError,
               Utility::Text::Format("Can not load scene asset '{0}' from asset bundle.", m_AssetName));
}

// Guards the delete in PollFileRequest, so any doubt must end in false. The first manager with a
// non-empty read-write path decides; later ones are not consulted.
bool DefaultLoadResourceAgentHelper::IsUnderReadWriteFolder(const std::string& path) const {
    // The manager is only asked when it already exists; a helper without one never deletes.
    for (const auto& module : ResFrameworkEntry::GetAllModules()) {
        const auto manager = std::dynamic_pointer_cast<IResourceManager>(module);
        if (!manager || manager->ReadWritePath().empty()) continue;
        std::string folder = Utility::Path::GetRegularPath(manager->ReadWritePath());
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        const std::string file = Utility::Path::GetRegularPath(path);
        // With the folder "/data/rw", "/data/rw/a.dat" passes because position 8 holds a slash,
        // while "/data/rw2/a.dat" fails there although its first 8 characters match. The folder
        // itself, with or without a final slash, is too short to pass. A "/../" is refused because
        // it could lead back out of the folder.
        return !folder.empty() && file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 &&
               file[folder.size()] == '/' && file.find("/../") == std::string::npos;
    }
    return false;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
