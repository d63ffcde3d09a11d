#include "engine/assets/AssetLookup.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/serial/Document.h"

namespace Engine {

namespace {

struct PathRecord {
    std::weak_ptr<Object> object;
    std::string path;
};

std::unordered_map<const Object*, PathRecord>& Paths() {
    static std::unordered_map<const Object*, PathRecord> paths;
    return paths;
}

// Size of the table after its last sweep; the next sweep waits until the table has doubled, so a sweep's cost is
// paid for by the records added since.
size_t& SweptSize() {
    static size_t swept = 1024;
    return swept;
}

template <class Match>
Ref<Object> Pick(const std::vector<Ref<Object>>& objects, const std::string& sub, Match&& match) {
    for (const auto& o : objects)
        if (o && (sub.empty() || o->Name() == sub) && match(*o)) return o;
    return {};
}

template <class Match>
Ref<Object> LoadWith(const std::string& full, Match&& match, AssetBundle* first) {
    std::string path = full, sub;
    if (size_t hash = full.find('#'); hash != std::string::npos) {
        path = full.substr(0, hash);
        sub = full.substr(hash + 1);
    }
    if (path.empty()) return {};
    if (first != nullptr)
        if (Ref<Object> o = Pick(first->EntryObjects(path), sub, match)) return o;
    auto bundles = AssetBundle::GetAllLoadedAssetBundles();
    for (size_t i = bundles.size(); i-- > 0;) {
        if (bundles[i].Get() == first || !bundles[i]->Contains(path)) continue;
        if (Ref<Object> o = Pick(bundles[i]->EntryObjects(path), sub, match)) return o;
    }
    return Pick(Resources::LoadEntry(path), sub, match);
}

const bool g_Installed = (AssetLookup::InstallDocumentHooks(), true);

}  // namespace

Ref<Object> AssetLookup::Load(const std::string& path, const std::type_info* type) {
    return LoadWith(path, [type](const Object& o) { return IsAssetOfType(o, type); }, nullptr);
}

Ref<Object> AssetLookup::Load(const std::string& path, const TypeInfo* type) {
    return LoadWith(path, [type](const Object& o) { return IsAssetOfType(o, type); }, nullptr);
}

std::string AssetLookup::PathOf(const Object& asset) {
    auto& paths = Paths();
    auto it = paths.find(&asset);
    if (it == paths.end()) return {};
    auto alive = it->second.object.lock();
    if (alive.get() != &asset) {
        paths.erase(it);
        return {};
    }
    return it->second.path;
}

void AssetLookup::Remember(const Object& asset, const std::string& path) {
    auto& paths = Paths();
    // Forget records of objects that are gone, so the table stays as large as what is loaded.
    size_t& swept = SweptSize();
    if (paths.size() >= 2 * swept) {
        for (auto it = paths.begin(); it != paths.end();)
            it = it->second.object.expired() ? paths.erase(it) : std::next(it);
        swept = std::max<size_t>(paths.size(), 1024);
    }
    paths[&asset] = PathRecord{const_cast<Object&>(asset).weak_from_this(), path};
}

AssetResolver AssetLookup::ResolverFor(AssetBundle* bundle) {
    return [bundle](const std::string& path, const std::type_info* type) {
        return LoadWith(path, [type](const Object& o) { return IsAssetOfType(o, type); }, bundle);
    };
}

void AssetLookup::SweepUnused(std::vector<Ref<Object>>& objects) {
    if (objects.empty()) return;
    std::vector<std::weak_ptr<Object>> weak;
    weak.reserve(objects.size());
    for (const auto& o : objects) weak.push_back(o.Shared());
    objects.clear();  // the cache's own hold goes; what survives is held from outside
    // An entry is kept whole or not at all: a partly gone entry is made afresh on its next load.
    std::vector<Ref<Object>> alive;
    for (const auto& w : weak) {
        auto o = w.lock();
        if (!o || o->IsDestroyed()) return;
        alive.push_back(Ref<Object>(std::move(o)));
    }
    objects = std::move(alive);
}

void AssetLookup::InstallDocumentHooks() {
    DocumentAssetHooks hooks;
    hooks.load = [](const std::string& path, const TypeInfo* expected) { return Load(path, expected); };
    hooks.pathOf = [](const Object& asset) { return PathOf(asset); };
    Document::SetAssetHooks(std::move(hooks));
}

}  // namespace Engine
