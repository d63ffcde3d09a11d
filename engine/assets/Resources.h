#pragma once
// Resources: assets by path from the player's built-in resources folder.
//
// The folder is Application::DataPath() + "/Resources" unless SetRoot chose another. A path is relative to it
// and given without extension ("appConfig", "Textures/tex_bg_loading_1", "UI/LoadingUI"); the file is found
// by trying the extensions of the kinds that can give the wanted type (text: .txt .json .xml .csv .yaml
// .yml .md .html .htm; texture: .png; template: .prefab .template; atlas: .spriteatlas; binary: .bytes .bin
// .dat). A path with its extension also works. Paths that would leave the folder give none.
// A file is made into objects once (engine/assets/AssetDecoder.h) and cached; UnloadAsset drops one asset
// from memory, UnloadUnusedAssets (asynchronous, done in the next frame) every cached asset that nothing
// else holds, here and in the loaded bundles.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace Engine {

class ResourceRequest : public AsyncOperation {
public:
    Ref<Object> Asset() const noexcept { return m_Asset; }

private:
    friend class Resources;
    Ref<Object> m_Asset;
};

class Resources {
public:
    static std::string Root();
    // Empty: back to the default folder.
    static void SetRoot(std::string folder);

    // None when no file of the path gives an object of that type (type none: any object).
    static Ref<Object> Load(const std::string& path, const std::type_info* type = nullptr);
    template <class T>
    static Ref<T> Load(const std::string& path) {
        return Load(path, &typeid(T)).template As<T>();
    }
    // Reading and decoding on the asset worker, the objects made on the main thread.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, const std::type_info* type = nullptr);
    // Every object of the first file found for the path, main asset first.
    static std::vector<Ref<Object>> LoadEntry(const std::string& path);

    // Releases the asset's data (text, bytes, pixels) and forgets it, so the next load reads it again. Scene
    // objects, components and bundles are refused with an error: they are not individual assets.
    static void UnloadAsset(const Ref<Object>& asset);
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Assets cached from the folder (entries).
    static int CachedCount() noexcept;

    // Forgets the cache and the chosen root (tests that restart in-process).
    static void Reset();
};

}  // namespace Engine
