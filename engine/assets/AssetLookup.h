#pragma once
// AssetLookup: assets by path for whoever names them in data (documents, atlases), and the bookkeeping the
// loaders share.
//
// A path names an entry of a loaded bundle (case ignored; newest bundle first), else a built-in resource
// ("UI/Common", with or without its extension). "path#name" picks the object of that name among the
// entry's objects (a sprite of an atlas). The scene/template documents resolve {"asset": path} through
// here; the hooks are installed when the asset library loads.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/core/Object.h"

namespace Engine {

class AssetBundle;
class TypeInfo;

class AssetLookup {
public:
    static Ref<Object> Load(const std::string& path, const std::type_info* type);
    static Ref<Object> Load(const std::string& path, const TypeInfo* type);
    // The path an asset was loaded by; empty when it was not loaded by path.
    static std::string PathOf(const Object& asset);
    static void Remember(const Object& asset, const std::string& path);
    // Looks in the bundle first, then everywhere.
    static AssetResolver ResolverFor(AssetBundle* bundle);
    // Drops a cached entry's objects unless something outside the cache still holds every one of them.
    static void SweepUnused(std::vector<Ref<Object>>& objects);
    // Points the document asset hooks at Load and PathOf.
    static void InstallDocumentHooks();
};

}  // namespace Engine
