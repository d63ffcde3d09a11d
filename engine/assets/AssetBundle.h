#pragma once
// AssetBundle: a loaded bundle (engine/assets/BundleFormat.h) and the loads out of it.
//
//   loading    from a file (optionally at an offset inside a larger file, e.g. a file pack), or from bytes;
//              synchronous, or asynchronous on the asset worker with completion on the main thread. Invalid or
//              truncated data gives no bundle (and an error in the log), never a crash. A whole bundle is read
//              and checked when it loads, so a file changed or removed afterwards does not affect it.
//   assets     by entry name (case ignored; the file name or the file name without extension also match),
//              typed or untyped, with the entry's sub-assets, synchronous or asynchronous. Each entry is made
//              into objects once; later loads answer the same objects until the bundle unloads them or they
//              are unloaded as unused.
//   scenes     a bundle's scenes load through the scene manager by name or path while the bundle is loaded;
//              a bundle loaded later that has a scene of the same name wins.
//   unloading  Unload(false) forgets the bundle and keeps the objects made from it; Unload(true) destroys them.
//
// Test hook: FailNextReads(n) makes the next n bundle reads give no bundle, as an unreadable file would.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"
#include "engine/reflect/Registration.h"

namespace Engine {

class AssetBundle;
struct BundleData;

// Asynchronous bundle load. AssetBundle() is none until done, and none when the data was invalid.
// Our container has no engine-version compatibility check to skip; the registered non-public method
// DisableCompatibilityChecks, which loaders call by name, only records the request.
class AssetBundleCreateRequest : public AsyncOperation {
    ENGINE_REFLECTION_ACCESS;

public:
    Ref<Engine::AssetBundle> AssetBundle() const noexcept { return m_Bundle; }
    bool CompatibilityChecksDisabled() const noexcept { return m_ChecksDisabled; }

private:
    friend class AssetBundle;
    void DisableCompatibilityChecks() noexcept { m_ChecksDisabled = true; }
    Ref<Engine::AssetBundle> m_Bundle;
    bool m_ChecksDisabled = false;
};

// Asynchronous asset load out of a bundle. Asset() is the first object that matched, AllAssets() all of them.
class AssetBundleRequest : public AsyncOperation {
public:
    Ref<Object> Asset() const noexcept { return m_All.empty() ? Ref<Object>() : m_All.front(); }
    const std::vector<Ref<Object>>& AllAssets() const noexcept { return m_All; }

private:
    friend class AssetBundle;
    std::vector<Ref<Object>> m_All;
};

class AssetBundle final : public Object {
    struct Key {
        explicit Key() = default;
    };

public:
    AssetBundle(Key, std::shared_ptr<const BundleData> data, std::string name);
    ~AssetBundle() override;

    // ---- loading ----
    static Ref<AssetBundle> LoadFromFile(const std::string& path, uint64_t offset = 0);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, uint64_t offset = 0);
    static Ref<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes);
    static Ref<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    // ---- contents ----
    // Only scenes (and at least one).
    bool IsStreamedSceneAssetBundle() const noexcept;
    // Entry names of the assets (scenes not included), in bundle order.
    std::vector<std::string> GetAllAssetNames() const;
    // Entry names of the scenes, in bundle order.
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(const std::string& name) const;
    // Dependencies recorded for an entry; empty for an unknown name.
    std::vector<std::string> GetDependencies(const std::string& name) const;

    // ---- assets ----
    // None (and an error logged) for an unknown name, a scene, content that cannot be made into objects, or a
    // bundle already unloaded. type: none for any type.
    Ref<Object> LoadAsset(const std::string& name, const std::type_info* type = nullptr);
    template <class T>
    Ref<T> LoadAsset(const std::string& name) {
        return LoadAsset(name, &typeid(T)).template As<T>();
    }
    // The entry's objects that match the type, main asset first; empty when none.
    std::vector<Ref<Object>> LoadAssetWithSubAssets(const std::string& name, const std::type_info* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, const std::type_info* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(const std::string& name,
                                                                    const std::type_info* type = nullptr);

    // ---- unloading ----
    void Unload(bool unloadAllLoadedObjects);
    static std::vector<Ref<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    // ---- shared with the rest of the asset layer ----
    // The objects of an entry when this bundle has it (made on first use); empty otherwise.
    std::vector<Ref<Object>> EntryObjects(const std::string& name);
    // Drops objects that nothing outside the bundle holds any more (part of Resources::UnloadUnusedAssets).
    void ForgetUnusedObjects();
    // Forgets the entry that made this object, when it was made here; true when it was.
    bool ForgetObject(const Object& asset);
    // Returns the memory kept from unloaded bundles for the next loads to the system.
    static void ReleaseSpareBuffers();
    // Total bytes held (header, table and payloads).
    uint64_t SizeInBytes() const noexcept;

    // ---- test hooks ----
    static void FailNextReads(int count) noexcept;
    // Bundle reads started since the process began (file and memory, synchronous and asynchronous).
    static int64_t ReadCount() noexcept;

protected:
    void DestroyNow() override;

private:
    static Ref<AssetBundle> Adopt(std::shared_ptr<const BundleData> data, std::string name);
    int FindEntry(const std::string& name) const;
    std::vector<Ref<Object>> Materialise(int index);
    std::shared_ptr<AssetBundleRequest> StartAsync(const std::string& name, const std::type_info* type, bool all);
    void Detach();

    std::shared_ptr<const BundleData> m_Data;
    std::vector<std::vector<Ref<Object>>> m_Objects;  // per entry; empty until made
    int m_SceneProvider = 0;
    bool m_Detached = false;
};

}  // namespace Engine
