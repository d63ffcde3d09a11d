#pragma once
// ResourceEngine: the engine operations the loader needs on asset bundles and loaded assets, behind one
// helper that the engine side installs (the framework itself knows no engine types), and the loader's two
// log routes: the resource log (prefixed, through ResFrameworkLog) and the engine's own log.
//
// Without an installed helper nothing can be loaded: bundles and assets answer none, the placeholder is a
// plain framework object, and engine log lines go to the resource log.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class IResourceEngineHelper {
public:
    virtual ~IResourceEngineHelper() = default;
    // A new empty engine object (the target of delayed assets and scene-only bundles).
    virtual ResFrameworkObject CreatePlaceholder() = 0;
    // Whether the object is a live engine object.
    virtual bool IsEngineObject(const ResFrameworkObject& object) = 0;
    // The engine's root object type (loads typed with it are untyped).
    virtual bool IsBaseObjectType(const std::type_info& type) = 0;
    virtual bool IsAssetBundle(const ResFrameworkObject& object) = 0;
    virtual bool IsStreamedSceneAssetBundle(const ResFrameworkObject& bundle) = 0;
    virtual ResFrameworkObject LoadAsset(const ResFrameworkObject& bundle, const std::string& assetName,
                                         const std::type_info* assetType) = 0;
    virtual std::vector<ResFrameworkObject> LoadAssetWithSubAssets(const ResFrameworkObject& bundle,
                                                                   const std::string& assetName,
                                                                   const std::type_info* assetType) = 0;
    virtual void UnloadAssetBundle(const ResFrameworkObject& bundle, bool unloadAllLoadedObjects) = 0;
    virtual ResFrameworkObject LoadAssetBundleFromFile(const std::string& path, uint64_t offset) = 0;
    virtual ResFrameworkObject LoadAssetBundleFromMemory(std::vector<uint8_t> bytes) = 0;
    virtual bool IsSpriteAtlas(const ResFrameworkObject& asset) = 0;
    // Hands a loaded sprite atlas to whoever registers atlases with the engine.
    virtual void RegisterSpriteAtlas(const ResFrameworkObject& atlas) = 0;
    // The engine's log (not the resource log): level Warning or Error.
    virtual void EngineLog(ResFrameworkLogLevel level, const std::string& message) = 0;
};

class ResourceEngine {
public:
    static constexpr const char* LogPrefix = "<color=#3ebff4>[Resource]</color> ";

    static void SetHelper(std::shared_ptr<IResourceEngineHelper> helper);
    static const std::shared_ptr<IResourceEngineHelper>& Helper();

    static ResFrameworkObject CreatePlaceholder();
    static bool IsEngineObject(const ResFrameworkObject& object);
    static bool IsBaseObjectType(const std::type_info* type);
    static bool IsAssetBundle(const ResFrameworkObject& object);
    static bool IsStreamedSceneAssetBundle(const ResFrameworkObject& bundle);
    static ResFrameworkObject LoadAsset(const ResFrameworkObject& bundle, const std::string& assetName,
                                        const std::type_info* assetType);
    static std::vector<ResFrameworkObject> LoadAssetWithSubAssets(const ResFrameworkObject& bundle,
                                                                  const std::string& assetName,
                                                                  const std::type_info* assetType);
    static void UnloadAssetBundle(const ResFrameworkObject& bundle, bool unloadAllLoadedObjects);
    static ResFrameworkObject LoadAssetBundleFromFile(const std::string& path, uint64_t offset);
    static ResFrameworkObject LoadAssetBundleFromMemory(std::vector<uint8_t> bytes);
    static bool IsSpriteAtlas(const ResFrameworkObject& asset);
    static void RegisterSpriteAtlas(const ResFrameworkObject& atlas);

    static void EngineWarning(const std::string& message);
    static void EngineError(const std::string& message);

    // The resource log with the module's prefix (what the engine-side layer's Log writes).
    template <typename... Args>
    static void LogWarning(const char* format, const Args&... args) {
        if (ResFrameworkLog::LogHelper()) ResFrameworkLog::Warning(Prefixed(format, args...));
    }
    template <typename... Args>
    static void LogError(const char* format, const Args&... args) {
        if (ResFrameworkLog::LogHelper()) ResFrameworkLog::Error(Prefixed(format, args...));
    }

private:
    template <typename... Args>
    static std::string Prefixed(const char* format, const Args&... args) {
        std::string text(LogPrefix);
        if constexpr (sizeof...(Args) == 0)
            text += format;
        else
            text += Utility::Text::Format(format, args...);
        return text;
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
