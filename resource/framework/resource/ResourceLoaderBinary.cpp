// ResourceLoader: binary loads, the synchronous asset load and the default decryption.
#include "resource/framework/resource/ResourceLoader.h"

#include "engine/io/SafeJoin.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
// Answers binary requests from loose files or file packs, decrypts bytes whose load type asks for
// it, and loads an asset with its dependencies inside one call. Binary requests look up the
// resource's info, check that it is ready and binary, read, and pass the result through
// DecryptBinary. Loose files go through the resource helper, whose answer comes back in
// OnLoadBinarySuccess or OnLoadBinaryFailure; packs are read on the spot. The synchronous asset
// load walks the object graph depth first and puts loading states back when a bundle can't be
// opened. Decryption shares one scratch buffer of hash bytes, so calls must not overlap.
[[noreturn]] void Fail(const std::string& message) { throw ResFrameworkException(message); }

// Each predicate pairs a memory type, used for bundles, with a binary type, used for raw bytes. No
// load type satisfies both, so a type is quick, full or not encrypted at all.
bool NeedsQuickDecrypt(LoadType type) {
    return type == LoadType::LoadFromMemoryAndQuickDecrypt || type == LoadType::LoadFromBinaryAndQuickDecrypt;
}
bool NeedsFullDecrypt(LoadType type) {
    return type == LoadType::LoadFromMemoryAndDecrypt || type == LoadType::LoadFromBinaryAndDecrypt;
}
}  // namespace

// ---- decryption -----------------------------------------------------------------------------------------

void ResourceLoader::DefaultDecryptResourceCallback(std::span<uint8_t> bytes, int32_t startIndex, int32_t count,
                                                    const std::string&, const std::string&, const std::string&, bool,
                                                    const std::string&, uint8_t loadType, int32_t, int32_t hashCode) {
    // The load type arrives as a plain byte because the callback's signature carries it that way;
    // the cast restores the enum.
    const LoadType type = static_cast<LoadType>(loadType);
    // A load type without decryption is refused with an exception, so callers must test the type
    // before they call. DecryptBinary and the memory branch of LoadAssetObjectImmediate both do.
    if (!NeedsQuickDecrypt(type) && !NeedsFullDecrypt(type))
        Fail("Not supported load type when decrypt resource.");
    // The key is the hash code's 4 bytes, written into a member that is reused from call to call.
    // Every way out below this line clears it again.
    Utility::Converter::GetBytes(hashCode, std::span<uint8_t>(m_CachedHashBytes));
    // The negative tests come first, since a negative value cast to size_t would turn huge. The
    // sum is made in size_t because it could overflow int32_t: start 2147483647 with count 1 gives
    // 2147483648, which is then compared correctly with the span's size.
    if (startIndex < 0 || count < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(count) > bytes.size()) {
        // Fail throws, so the key bytes have to be cleared before it and not after.
        m_CachedHashBytes.fill(0);
        Fail("Start index or count is invalid.");
    }
    // Both XOR forms work on this subrange in place. Bytes outside it stay as they are, and the
    // quick form's limit counts from startIndex, not from the start of the buffer.
    const std::span<uint8_t> range = bytes.subspan(static_cast<size_t>(startIndex), static_cast<size_t>(count));
    if (NeedsQuickDecrypt(type))
        Utility::Encryption::GetQuickSelfXorBytes(range, m_CachedHashBytes);
    else
        Utility::Encryption::GetSelfXorBytes(range, m_CachedHashBytes);
    m_CachedHashBytes.fill(0);
}

// A callback set on the manager wins over the default. The choice is made anew at each call, so a
// callback set later applies from the next decryption on. The default is bound to this loader and
// uses its hash buffer.
DecryptResourceCallback ResourceLoader::CurrentDecryptResourceCallback() {
    if (m_ResourceManager.GetDecryptResourceCallback()) return m_ResourceManager.GetDecryptResourceCallback();
    return Engine::MakeDelegate(this, &ResourceLoader::DefaultDecryptResourceCallback);
}

// Works in place on count bytes from startIndex. Load types other than the two encrypted binary
// ones return early and leave the bytes untouched, so the read methods can call it without testing
// the type themselves.
void ResourceLoader::DecryptBinary(const ResourceInfo& info, std::span<uint8_t> bytes, int32_t startIndex,
                                   int32_t count) {
    const LoadType type = info.GetLoadType();
    if (type != LoadType::LoadFromBinaryAndQuickDecrypt && type != LoadType::LoadFromBinaryAndDecrypt) return;
    const ResourceName& name = info.GetResourceName();
    CurrentDecryptResourceCallback()(bytes, startIndex, count, name.Name(), name.Variant().value_or(std::string()),
                                     name.Extension(), info.StorageInReadOnly(), info.FileSystemName(),
                                     static_cast<uint8_t>(type), info.Length(), info.HashCode());
}

// ---- binaries -------------------------------------------------------------------------------------------

void ResourceLoader::LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& loadBinaryCallbacks,
                                const ResFrameworkUserData& userData) {
    const std::string name = ResourceManager::FixName(binaryAssetName);
    // With a failure callback the error is reported and LoadBinary returns normally; without one
    // the same message is thrown as an exception. The message carries the name as FixName returned
    // it.
    const auto fail = [&](LoadResourceStatus status, const char* format) {
        const std::string message = Utility::Text::Format(format, name);
        if (!loadBinaryCallbacks.LoadBinaryFailureCallback()) Fail(message);
        loadBinaryCallbacks.LoadBinaryFailureCallback()(name, status, message, userData);
    };
    // The checks run from missing to not ready to wrong type, so the status names the first
    // condition that fails. The later ones dereference info and depend on the null test.
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(name);
    if (!info) return fail(LoadResourceStatus::NotExist, "Can not load binary '{0}' which is not exist.");
    if (!info->Ready()) return fail(LoadResourceStatus::NotReady, "Can not load binary '{0}' which is not ready.");
    if (!info->IsLoadFromBinary())
        return fail(LoadResourceStatus::TypeError, "Can not load binary '{0}' which is not a binary asset.");
    // A binary in a file pack is answered before LoadBinary returns, with a duration of 0. Callers
    // must therefore be ready for the callback to run inside their own call.
    if (info->UseFileSystem()) {
        const std::vector<uint8_t> bytes = LoadBinaryFromFileSystem(name);
        loadBinaryCallbacks.LoadBinarySuccessCallback()(name, bytes, 0.0f, userData);
        return;
    }
    const std::string path = GetResourcePath(*info);
    // An empty path means the resource's name would lead outside its folder. It is reported as not
    // existing, and no read is started.
    if (path.empty())
        return fail(LoadResourceStatus::NotExist, "Can not load binary '{0}' which is not exist.");
    const std::shared_ptr<IResourceHelper>& helper = m_ResourceManager.GetResourceHelper();
    if (!helper) Fail("You must set resource helper first.");
    // The caller's callbacks and user data are wrapped in a LoadBinaryInfo that travels as the
    // read's own user data. The two handlers below cast it back to find whom to answer.
    helper->LoadBytes(Utility::Path::GetRemotePath(path), m_LoadBytesCallbacks,
                      ResFrameworkUserData(LoadBinaryInfo::Create(name, info, loadBinaryCallbacks, userData)));
}

void ResourceLoader::OnLoadBinarySuccess(const std::string&, const std::vector<uint8_t>& bytes, float duration,
                                         const ResFrameworkUserData& userData) {
    // The pointer form of any_cast gives null on a wrong type instead of throwing bad_any_cast.
    // The second test catches a holder of the right type with an empty pointer in it.
    const auto* held = std::any_cast<std::shared_ptr<LoadBinaryInfo>>(&userData);
    if (held == nullptr || !*held) Fail("Load binary info is invalid.");
    // This copy holds the record for the whole handler, so the references taken from it below stay
    // valid even if userData goes away.
    const std::shared_ptr<LoadBinaryInfo> info = *held;
    const std::shared_ptr<ResourceInfo>& resource = info->GetResourceInfo();
    const LoadType type = resource->GetLoadType();
    if (type == LoadType::LoadFromBinaryAndQuickDecrypt || type == LoadType::LoadFromBinaryAndDecrypt) {
        // The bytes come in as const while decryption works in place, so encrypted binaries need a
        // copy. Plain ones are passed on without it.
        std::vector<uint8_t> decrypted = bytes;
        DecryptBinary(*resource, decrypted, 0, static_cast<int32_t>(decrypted.size()));
        info->GetLoadBinaryCallbacks().LoadBinarySuccessCallback()(info->BinaryAssetName(), decrypted, duration,
                                                                   info->UserData());
    } else {
        info->GetLoadBinaryCallbacks().LoadBinarySuccessCallback()(info->BinaryAssetName(), bytes, duration,
                                                                   info->UserData());
    }
    // The record goes back to the pool only after the callback, because the callback's name and
    // user data are references into it.
    ReferencePool::Release(info);
}

void ResourceLoader::OnLoadBinaryFailure(const std::string&, const std::string& errorMessage,
                                         const ResFrameworkUserData& userData) {
    const auto* held = std::any_cast<std::shared_ptr<LoadBinaryInfo>>(&userData);
    if (held == nullptr || !*held) Fail("Load binary info is invalid.");
    const std::shared_ptr<LoadBinaryInfo> info = *held;
    // The failure callback is optional here as well, but without one the error is dropped instead
    // of thrown: the request that could have caught it has already returned.
    if (info->GetLoadBinaryCallbacks().LoadBinaryFailureCallback())
        info->GetLoadBinaryCallbacks().LoadBinaryFailureCallback()(info->BinaryAssetName(),
                                                                   LoadResourceStatus::AssetError, errorMessage,
                                                                   info->UserData());
    // Released with or without a callback, so a failed read gives its record back too.
    ReferencePool::Release(info);
}

// Throws unless the resource is known, ready, binary and stored in a file pack. The result is
// therefore never null, and the readers below use it without a test.
std::shared_ptr<ResourceInfo> ResourceLoader::CheckBinaryInFileSystem(const std::string& binaryAssetName) {
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(binaryAssetName);
    if (!info)
        Fail(Utility::Text::Format("Can not load binary '{0}' from file system which is not exist.", binaryAssetName));
    if (!info->Ready())
        Fail(Utility::Text::Format("Can not load binary '{0}' from file system which is not ready.", binaryAssetName));
    if (!info->IsLoadFromBinary())
        Fail(Utility::Text::Format("Can not load binary '{0}' from file system which is not a binary asset.",
                                   binaryAssetName));
    if (!info->UseFileSystem())
        Fail(Utility::Text::Format("Can not load binary '{0}' from file system which is not use file system.",
                                   binaryAssetName));
    return info;
}

// Closes the pack only when it reports that its file stream can be released. Call it after the
// read has finished, with the info the pack was fetched by, since the pack's name and storage side
// identify it.
void ResourceLoader::CloseFileSystemWhenRead(const ResourceInfo& info,
                                             const std::shared_ptr<FileSystem::IFileSystem>& fileSystem) {
    if (fileSystem->CheckCanReleaseFileStream())
        m_ResourceManager.CloseFileSystem(info.FileSystemName(), info.StorageInReadOnly());
}

std::vector<uint8_t> ResourceLoader::LoadBinaryFromFileSystem(const std::string& binaryAssetName) {
    const std::string name = ResourceManager::FixName(binaryAssetName);
    const std::shared_ptr<ResourceInfo> info = CheckBinaryInFileSystem(name);
    const auto fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
    std::optional<std::vector<uint8_t>> bytes = fileSystem->ReadFile(info->GetResourceName().FullName());
    // A file the pack can't deliver gives an empty vector, whereas a failed check in
    // CheckBinaryInFileSystem throws.
    if (!bytes) return {};
    DecryptBinary(*info, *bytes, 0, static_cast<int32_t>(bytes->size()));
    CloseFileSystemWhenRead(*info, fileSystem);
    // The move is needed: the optional is not the return type itself, so returning *bytes plainly
    // would copy the whole file.
    return std::move(*bytes);
}

bool ResourceLoader::LoadBinaryFromFileSystem(const std::string& binaryAssetName, FileSystem::FileSystemBuffer* buffer) {
    // Tested before the lookup, so a null buffer throws whatever the name is.
    if (buffer == nullptr) Fail("Buffer is null.");
    const std::string name = ResourceManager::FixName(binaryAssetName);
    const std::shared_ptr<ResourceInfo> info = CheckBinaryInFileSystem(name);
    const auto fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
    if (!fileSystem->ReadFile(info->GetResourceName().FullName(), buffer)) return false;
    // Length bounds the decryption, not the size of Bytes, so storage beyond the data just read is
    // left alone.
    DecryptBinary(*info, buffer->Bytes, 0, buffer->Length);
    CloseFileSystemWhenRead(*info, fileSystem);
    return true;
}

int32_t ResourceLoader::LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer,
                                                 int32_t startIndex, int32_t length) {
    const std::shared_ptr<ResourceInfo> info = CheckBinaryInFileSystem(binaryAssetName);
    const auto fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
    const int32_t read = fileSystem->ReadFile(info->GetResourceName().FullName(), buffer, startIndex, length);
    // Only the bytes just read are decrypted. With startIndex 16 and 100 bytes read, that is 16 to
    // 115; the rest of the caller's buffer keeps its content.
    if (read > 0) DecryptBinary(*info, buffer, startIndex, read);
    return read;
}

std::vector<uint8_t> ResourceLoader::LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName,
                                                                     int32_t offset, int32_t length) {
    const std::shared_ptr<ResourceInfo> info = CheckBinaryInFileSystem(binaryAssetName);
    const auto fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
    std::optional<std::vector<uint8_t>> bytes =
        fileSystem->ReadFileSegment(info->GetResourceName().FullName(), offset, length);
    // A segment that can't be read comes back as an empty vector, not as an exception.
    if (!bytes) return {};
    DecryptBinary(*info, *bytes, 0, static_cast<int32_t>(bytes->size()));
    return std::move(*bytes);
}

int32_t ResourceLoader::LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                        std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    const std::shared_ptr<ResourceInfo> info = CheckBinaryInFileSystem(binaryAssetName);
    const auto fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
    const int32_t read =
        fileSystem->ReadFileSegment(info->GetResourceName().FullName(), offset, buffer, startIndex, length);
    // A count of zero or less skips decryption and goes back to the caller as it is.
    if (read > 0) DecryptBinary(*info, buffer, startIndex, read);
    return read;
}

// Unlike the pack readers, this logs a refused request and returns an empty string instead of
// throwing. A binary inside a file pack is refused because it has no path of its own.
std::string ResourceLoader::GetBinaryPath(const std::string& binaryAssetName) {
    const std::string name = ResourceManager::FixName(binaryAssetName);
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(name);
    if (!info) {
        ResourceEngine::EngineError("resourceInfo null. asset: " + name);
        return std::string();
    }
    if (!info->Ready()) {
        ResourceEngine::EngineError("resource Ready false. asset: " + name);
        return std::string();
    }
    if (!info->IsLoadFromBinary()) {
        ResourceEngine::EngineError("resource IsLoadFromBinary false . asset: " + name);
        return std::string();
    }
    if (info->UseFileSystem()) {
        ResourceEngine::EngineError("resource UseFileSystem true. asset: " + name);
        return std::string();
    }
    // This can be empty too, when the resource's name would leave its folder, so callers should
    // test the result in any case.
    return GetResourcePath(*info);
}

bool ResourceLoader::GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly,
                                   bool& storageInFileSystem, std::string& relativePath, std::string& fileName) {
    // The outputs are reset before any check, so a false result leaves them false and empty, not
    // holding values from an earlier call.
    storageInReadOnly = false;
    storageInFileSystem = false;
    relativePath.clear();
    fileName.clear();
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(ResourceManager::FixName(binaryAssetName));
    if (!info || !info->Ready() || !info->IsLoadFromBinary()) return false;
    storageInReadOnly = info->StorageInReadOnly();
    // For a pack, relativePath names the pack file and fileName the entry in it. For a loose file,
    // relativePath is the file itself and fileName stays empty.
    if (info->UseFileSystem()) {
        storageInFileSystem = true;
        relativePath = Utility::Text::Format("{0}.{1}", info->FileSystemName(), ResourceManager::DefaultExtension);
        fileName = info->GetResourceName().FullName();
    } else {
        relativePath = info->GetResourceName().FullName();
    }
    return true;
}

// An unknown name gives -1. Readiness and type are not checked, so a length doesn't prove that the
// binary can be read.
int32_t ResourceLoader::GetBinaryLength(const std::string& binaryAssetName) {
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(ResourceManager::FixName(binaryAssetName));
    return info ? info->Length() : -1;
}

// ---- synchronous load -----------------------------------------------------------------------------------

ResFrameworkObject ResourceLoader::LoadAssetImmediate(const std::string& assetName, const std::type_info* assetType) {
    const std::string name = ResourceManager::FixName(assetName);
    // The walk takes references over the asset's dependency closure, even for objects that are
    // already loaded. A null result means the request was refused.
    const std::shared_ptr<AssetObject> assetObject = CreateOrSpawnAssetObject(name, assetType);
    if (!assetObject) return ResFrameworkObject();
    if (!assetObject->IsLoaded() && !LoadAssetObjectImmediate(assetObject, false)) {
        // The caller gets no handle to give back: the references the walk took go back now.
        GiveBackWalk(assetObject);
        return ResFrameworkObject();
    }
    ResFrameworkObject target = assetObject->GetRealAsset();
    return ResourceEngine::IsEngineObject(target) ? target : ResFrameworkObject();
}

bool ResourceLoader::LoadAssetObjectImmediate(const std::shared_ptr<AssetObject>& assetObject, bool dependency) {
    // A shared dependency can be reached along several paths; after its first load the later
    // visits end here.
    if (assetObject->IsLoaded()) return true;
    // Noted before OnLoading(false) overwrites it, since the failure path needs to know whether an
    // asynchronous load owned the object.
    const bool asyncBefore = assetObject->IsLoading() && assetObject->IsLoadAsync();
    if (assetObject->IsLoading()) {
        // Met again within this load (a dependency cycle): its resource decides.
        if (!asyncBefore) return true;
        ResourceEngine::EngineWarning("Asset already async loading");
    }
    // A failed load leaves the object as it found it: idle, or still in the hands of its asynchronous load.
    auto fail = [&] {
        if (asyncBefore)
            assetObject->OnLoading(true);
        else
            assetObject->OnLoadError();
        return false;
    };
    // The mark must be set before the dependencies are visited, because it is what stops a cycle.
    assetObject->OnLoading(false);
    // Dependencies go first, so their bundles are open before this object's asset is loaded. The
    // first one that fails ends the loop and fails this object as well.
    for (const auto& dependencyObject : assetObject->DependencyAssets())
        if (!dependencyObject->IsLoaded() && !LoadAssetObjectImmediate(dependencyObject, true)) return fail();

    const std::shared_ptr<ResourceObject>& resource = assetObject->Resource();
    // The resource has its own loaded state, apart from the asset's. When its bundle is already
    // open, the whole opening step is skipped.
    if (!resource->IsResourceLoaded()) {
        const bool resourceAsyncBefore = resource->IsLoading() && resource->IsLoadAsync();
        if (resourceAsyncBefore)
            ResourceEngine::EngineWarning("call sync load resource, already async loading. " + resource->DisplayName());
        // Puts the resource's state back first, then the asset's through fail. Both keep the same
        // rule: what was loading asynchronously is marked so again, and the rest becomes idle.
        auto failResource = [&] {
            if (resourceAsyncBefore)
                resource->OnLoading(true);
            else
                resource->SetIsLoading(false);
            return fail();
        };
        resource->OnLoading(false);
        const std::shared_ptr<ResourceInfo>& info = resource->GetResourceInfo();
        const ResourceName& resourceName = info->GetResourceName();
        const LoadType type = info->GetLoadType();
        const std::string path = GetResourcePath(*info);
        ResFrameworkObject bundle;
        // A resource inside a file pack is read out of the pack, at its offset.
        std::shared_ptr<FileSystem::IFileSystem> fileSystem;
        if (info->UseFileSystem() && !path.empty()) {
            // An exception from opening the pack would leave the objects marked as loading. It is
            // turned into a null pack instead, which ends in the ordinary failure path below.
            try {
                fileSystem = m_ResourceManager.GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
            } catch (const std::exception&) {
                fileSystem = nullptr;
            }
        }
        // These types need the whole bundle in memory, since it must be decrypted before the
        // engine can open it. The others are opened straight from disk.
        if (type == LoadType::LoadFromMemoryAndQuickDecrypt || type == LoadType::LoadFromMemoryAndDecrypt) {
            std::optional<std::vector<uint8_t>> bytes;
            if (fileSystem) {
                bytes = fileSystem->ReadFile(resourceName.FullName());
            } else if (!path.empty() && !info->UseFileSystem() && m_ResourceManager.GetFileSystemManager()) {
                std::unique_ptr<FileSystem::FileSystemStream> stream =
                    m_ResourceManager.GetFileSystemManager()->CreateFileSystemStream(path,
                                                                                     FileSystem::FileSystemAccess::Read);
                if (stream) {
                    // A negative length is taken as 0, because cast to size_t it would ask for an
                    // enormous buffer.
                    std::vector<uint8_t> all(static_cast<size_t>(std::max<int64_t>(0, stream->Length())));
                    const int32_t read = all.empty() ? 0 : stream->Read(all, 0, static_cast<int32_t>(all.size()));
                    // Trims the buffer to what was really read: of 1000 bytes expected and 600
                    // read, 600 remain, and a negative count leaves none. Otherwise zero padding
                    // would be decrypted as data.
                    all.resize(static_cast<size_t>(std::max(0, read)));
                    stream->Close();
                    bytes = std::move(all);
                }
            }
            if (!bytes) {
                ResourceEngine::EngineError("load asset bundle file error. bundle: " + resourceName.FullName());
                return failResource();
            }
            // Called directly, because DecryptBinary passes over the memory load types.
            CurrentDecryptResourceCallback()(*bytes, 0, static_cast<int32_t>(bytes->size()), resourceName.Name(),
                                             resourceName.Variant().value_or(std::string()), resourceName.Extension(),
                                             info->StorageInReadOnly(), info->FileSystemName(),
                                             static_cast<uint8_t>(type), info->Length(), info->HashCode());
            bundle = ResourceEngine::LoadAssetBundleFromMemory(std::move(*bytes));
        } else if (fileSystem) {
            const FileSystem::FileInfo fileInfo = fileSystem->GetFileInfo(resourceName.FullName());
            // If the pack has no valid entry for this name, bundle stays empty and the check below
            // reports it.
            if (fileInfo.IsValid())
                bundle = ResourceEngine::LoadAssetBundleFromFile(fileSystem->FullPath(),
                                                                 static_cast<uint64_t>(fileInfo.Offset()));
        } else if (!path.empty() && !info->UseFileSystem()) {
            std::string file = path;
            if (file.rfind("file://", 0) == 0) file.erase(0, 7);
            bundle = ResourceEngine::LoadAssetBundleFromFile(file, 0);
        }
        // One check covers an empty path, an unavailable pack, a missing entry and a bundle the
        // engine couldn't open.
        if (!bundle) {
            ResourceEngine::EngineError("asset bundle null: " + resourceName.FullName());
            return failResource();
        }
        resource->OnLoaded(std::move(bundle));
    }
    if (!assetObject->IsLoaded()) {
        // Only the asset that was asked for is loaded out of its bundle now. A dependency has its
        // bundle open and is just marked for a delayed load.
        if (dependency)
            assetObject->SetDelayLoad();
        else
            assetObject->LoadAsset();
    }
    return true;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
