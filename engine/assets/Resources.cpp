/*
 * Turns a relative path into engine objects and keeps them cached. A path becomes an ordered list
 * of existing files; each file is decoded to plain data, made into objects, and searched for the
 * wanted type. The direct and the asynchronous load share this route, but the latter decodes on
 * the asset worker and posts the rest to the main thread, since the shared cache has no lock.
 * Unloading takes entries out of that cache and tells the loaded bundles to forget the same
 * objects.
 */
#include "engine/assets/Resources.h"

#include <map>
#include <optional>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/AssetLookup.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/AssetWorker.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

namespace {

// One row of the lookup table: the suffixes to try for a kind of file, and the object types such a
// file can yield.
struct KindExtensions {
    BundleEntryKind kind;
    std::vector<const char*> extensions;
    std::vector<const std::type_info*> gives;
};

// Row order is priority. With Common.png and Common.spriteatlas side by side, a request for a
// Sprite or for no type tries the .png first, while one for a SpriteAtlas skips the texture row.
const std::vector<KindExtensions>& Table() {
    static const std::vector<KindExtensions> table = {
        {BundleEntryKind::Text, {".txt", ".json", ".xml", ".csv", ".yaml", ".yml", ".md", ".html", ".htm"}, {&typeid(TextAsset)}},
        {BundleEntryKind::Texture, {".png"}, {&typeid(Texture2D), &typeid(Sprite)}},
        {BundleEntryKind::Template, {".prefab", ".template"}, {&typeid(SceneObject)}},
        {BundleEntryKind::Atlas, {".spriteatlas"}, {&typeid(SpriteAtlas), &typeid(Sprite)}},
        {BundleEntryKind::Binary, {".bytes", ".bin", ".dat"}, {&typeid(BinaryAsset)}},
    };
    return table;
}

// Whether a file of this kind can give an object of the type.
bool KindCanGive(const KindExtensions& k, const std::type_info* type) {
    // No type, or Object itself, filters nothing: every row qualifies.
    if (type == nullptr || *type == typeid(Object)) return true;
    // Null for a type the registry does not know; then only an exact match below counts, and no
    // base class can be asked for.
    const TypeInfo* wanted = TypeOfIndex(std::type_index(*type));
    for (const std::type_info* g : k.gives) {
        if (*g == *type) return true;
        if (wanted != nullptr && wanted->IsAssignableFrom(TypeOfIndex(std::type_index(*g)))) return true;
    }
    return false;
}

struct State {
    std::string root;
    std::map<std::string, std::vector<Ref<Object>>> cache;  // by file path
};
// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
State& S() {
    static State s;
    return s;
}

struct Candidate {
    std::string file;
    std::string relative;  // path with extension, as the objects remember it
    BundleEntryKind kind;
};

// The files that may answer the path, in the order they are tried.
std::vector<Candidate> Candidates(const std::string& path, const std::type_info* type) {
    std::vector<Candidate> out;
    // A refused path gives an empty list, so the callers find nothing without looking at the disk.
    if (!IsSafeRelativePath(path)) {
        Log::Error("The resource path '" + path + "' is not a path inside the resources folder.");
        return out;
    }
    const std::string root = Resources::Root();
    const std::string direct = SafeJoin(root, path);
    // The path as given comes first, with its kind read from its own extension. The wanted type is
    // not checked here: an existing file of the wrong kind is still decoded, and FirstOfType then
    // turns it down.
    if (File::Exists(direct)) out.push_back({direct, path, BundleEntryKindFromPath(path)});
    for (const auto& k : Table()) {
        if (!KindCanGive(k, type)) continue;
        for (const char* ext : k.extensions) {
            // "appConfig" gives appConfig.txt, then appConfig.json and so on. The result is the
            // same file path that "appConfig.txt" gives directly, so both spellings share one
            // cache entry.
            std::string file = direct + ext;
            if (File::Exists(file)) out.push_back({std::move(file), path + ext, k.kind});
        }
    }
    return out;
}

// Returns the cached objects of the file or makes and caches them. LoadAsync passes data it has
// already decoded; without it the file is read here, on the calling thread.
std::vector<Ref<Object>> Materialise(const Candidate& c, std::optional<DecodedAsset> decoded = std::nullopt) {
    auto& cache = S().cache;
    // An entry counts only while its first object is still there; otherwise the file is made again
    // and the entry overwritten. A live entry wins over passed-in data, so a load that finished in
    // the meantime and this one give the same objects.
    if (auto it = cache.find(c.file); it != cache.end() && !it->second.empty() && it->second.front()) return it->second;
    try {
        if (!decoded) decoded = AssetDecoder::Decode(c.kind, c.relative, File::ReadAllBytes(c.file));
        auto objects = AssetDecoder::Materialise(std::move(*decoded), AssetLookup::ResolverFor(nullptr));
        for (const auto& o : objects) AssetLookup::Remember(*o, c.relative);
        // Stored only after everything above succeeded, so a failing file leaves no entry and the
        // next load tries it again.
        cache[c.file] = objects;
        return objects;
    } catch (const std::exception& e) {
        Log::Error("The resource '" + c.relative + "' cannot be loaded: " + e.what());
        // An empty list lets Load go on to the next candidate.
        return {};
    }
}

// List order decides: a .png gives its texture before its sprite, so an untyped request gets the
// texture.
Ref<Object> FirstOfType(const std::vector<Ref<Object>>& objects, const std::type_info* type) {
    for (const auto& o : objects)
        if (o && IsAssetOfType(*o, type)) return o;
    return {};
}

}  // namespace

std::string Resources::Root() {
    const auto& root = S().root;
    return root.empty() ? Application::DataPath() + "/Resources" : root;
}

void Resources::SetRoot(std::string folder) {
    S().root = std::move(folder);
    // Keys are full file paths, so entries of the former folder would otherwise stay and hold
    // their objects.
    S().cache.clear();
}

// A candidate that fails or lacks the type does not end the search; the next one is tried.
Ref<Object> Resources::Load(const std::string& path, const std::type_info* type) {
    for (const auto& c : Candidates(path, type))
        if (Ref<Object> o = FirstOfType(Materialise(c), type)) return o;
    return {};
}

// Unlike Load, this stops at the first candidate: if that file cannot be decoded the result is
// empty, even when another would do.
std::vector<Ref<Object>> Resources::LoadEntry(const std::string& path) {
    auto candidates = Candidates(path, nullptr);
    return candidates.empty() ? std::vector<Ref<Object>>() : Materialise(candidates.front());
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, const std::type_info* type) {
    auto request = std::make_shared<ResourceRequest>();
    // Looked up before the worker starts, because this reads the shared root. The list is then
    // copied into the job, which may outlive this call.
    std::vector<Candidate> candidates = Candidates(path, type);
    AssetWorker::Run([request, candidates, type] {
        // Decode every candidate off the main thread; the first that gives the type wins on the main thread.
        auto decoded = std::make_shared<std::vector<std::optional<DecodedAsset>>>();
        // Runs parallel to decoded: every candidate adds one element to both, so index i means the
        // same file in each.
        auto errors = std::make_shared<std::vector<std::string>>();
        for (const auto& c : candidates) {
            try {
                decoded->push_back(AssetDecoder::Decode(c.kind, c.relative, File::ReadAllBytes(c.file)));
                errors->emplace_back();
            } catch (const std::exception& e) {
                // The failure is kept, not logged, because a candidate that comes after the winner
                // is never reported.
                decoded->push_back(std::nullopt);
                errors->push_back(e.what());
            }
        }
        MainThread::Post([request, candidates, type, decoded, errors] {
            for (size_t i = 0; i < candidates.size() && !request->m_Asset; ++i) {
                if (!(*decoded)[i]) {
                    Log::Error("The resource '" + candidates[i].relative + "' cannot be loaded: " + (*errors)[i]);
                    continue;
                }
                // Goes through the cache again, as a direct load may have made the file's objects
                // while the worker was decoding.
                request->m_Asset = FirstOfType(Materialise(candidates[i], std::move((*decoded)[i])), type);
            }
            // Reached with or without an asset, even for an empty candidate list, so waiting
            // callers always finish. It must follow the assignment, or a finished request could
            // show no asset.
            request->Complete();
        });
    });
    return request;
}

void Resources::UnloadAsset(const Ref<Object>& asset) {
    if (!asset) return;
    if (asset.Is<SceneObject>() || asset.Is<Component>() || asset.Is<AssetBundle>()) {
        Log::Error("UnloadAsset may only be used on individual assets and can not be used on scene objects, "
                   "components or asset bundles.");
        return;
    }
    auto& cache = S().cache;
    // The whole entry goes when one of its objects is the asset: unloading the sprite of a .png
    // also drops the cached texture, whose pixels are kept.
    for (auto it = cache.begin(); it != cache.end();) {
        bool holds = false;
        for (const auto& o : it->second) holds |= o.Get() == asset.Get();
        it = holds ? cache.erase(it) : std::next(it);
    }
    for (auto& b : AssetBundle::GetAllLoadedAssetBundles()) b->ForgetObject(*asset);
    if (auto t = asset.As<Texture2D>()) {
        // The white texture is shared by the engine and known by its name, so it keeps its pixels.
        // Others lose them while the object itself stays valid for its holders.
        if (t->Name() != Texture2D::kWhiteTextureName) t->ReleaseData();
    } else if (auto text = asset.As<TextAsset>()) {
        text->ReleaseData();
    } else if (auto bin = asset.As<BinaryAsset>()) {
        bin->ReleaseData();
    }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    // Posted, so the operation returned is still pending and the sweep runs later on the main
    // thread.
    MainThread::Post([op] {
        auto& cache = S().cache;
        for (auto it = cache.begin(); it != cache.end();) {
            // Removes the unused objects from the entry's own list; the entry stays as long as one
            // is left.
            AssetLookup::SweepUnused(it->second);
            it = it->second.empty() ? cache.erase(it) : std::next(it);
        }
        for (auto& b : AssetBundle::GetAllLoadedAssetBundles()) b->ForgetUnusedObjects();
        AssetBundle::ReleaseSpareBuffers();
        op->Complete();
    });
    return op;
}

ENGINE_PROCESS_RESET_HOOK(&Resources::Reset);

// Counts files, not objects: a .png that gave a texture and a sprite is one.
int Resources::CachedCount() noexcept { return static_cast<int>(S().cache.size()); }

void Resources::Reset() {
    S().cache.clear();
    S().root.clear();
}

}  // namespace Engine
