/*
 * Builds atlases from packing entries and keeps the process-wide table from tag to atlas. A
 * request is answered at once from the table, or its callback is queued and an event raised; a
 * handler passes the loaded atlas to the event's callback, which leads to Register, and that
 * answers the queue. The table holds weak references, so whoever loads an atlas must keep it
 * alive. Nothing here takes a lock.
 */
#include "engine/assets/SpriteAtlas.h"

#include <map>
#include <unordered_set>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(Engine::SpriteAtlas, "Engine.SpriteAtlas", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Object>();

namespace Engine {

Ref<SpriteAtlas> SpriteAtlas::Create(std::string name, std::string tag, const Ref<Texture2D>& texture,
                                     const std::vector<PackedSpriteInfo>& sprites) {
    if (tag.empty()) throw ArgumentException("A sprite atlas needs a tag.");
    if (!texture) throw ArgumentNullException("texture");
    auto atlas = MakeObject<SpriteAtlas>();
    // Copies the tag when there is no name, so it must come before the tag is moved away below.
    atlas->SetName(name.empty() ? tag : std::move(name));
    atlas->m_Tag = std::move(tag);
    atlas->m_Texture = texture;
    std::unordered_set<std::string> seen;
    for (const auto& info : sprites) {
        // insert reports false for a name already seen. Names stay unique because GetSprite
        // returns the first match. A throw here discards the unfinished atlas.
        if (info.name.empty() || !seen.insert(info.name).second)
            throw ArgumentException("The sprite atlas '" + atlas->m_Tag + "' has an empty or repeated sprite name '" +
                                    info.name + "'.");
        Ref<Sprite> s = Sprite::Create(texture, info.rect, info.pivot, info.pixelsPerUnit, info.border, info.name);
        // Set after creation, as Sprite::Create knows nothing of atlases; from here on the sprite
        // counts as packed.
        s->m_AtlasTag = atlas->m_Tag;
        atlas->m_Sprites.push_back(std::move(s));
    }
    return atlas;
}

Ref<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    for (const auto& s : m_Sprites)
        if (s && s->Name() == name) return s;
    return {};
}

bool SpriteAtlas::CanBindTo(const Ref<Sprite>& sprite) const {
    if (!sprite) return false;
    for (const auto& s : m_Sprites)
        if (s == sprite) return true;
    // Accepts a sprite from another atlas object with the same tag, such as one loaded earlier, if
    // the name exists here too.
    return sprite->AtlasTag() == m_Tag && GetSprite(sprite->Name());
}

// ---- manager ----

namespace {
struct AtlasState {
    std::map<std::string, WeakRef<SpriteAtlas>> atlases;
    // Callbacks by tag, in request order; several may wait for one atlas.
    std::map<std::string, std::vector<std::function<void(const Ref<SpriteAtlas>&)>>> waiting;
    Event<const std::string&, const SpriteAtlasManager::AtlasCallback&> requested;
    Event<const Ref<SpriteAtlas>&> registered;
};
AtlasState& State() {
    static AtlasState s;
    return s;
}
}  // namespace

Event<const std::string&, const SpriteAtlasManager::AtlasCallback&>& SpriteAtlasManager::AtlasRequested() noexcept {
    return State().requested;
}
Event<const Ref<SpriteAtlas>&>& SpriteAtlasManager::AtlasRegistered() noexcept { return State().registered; }

void SpriteAtlasManager::RequestAtlas(const std::string& tag, std::function<void(const Ref<SpriteAtlas>&)> onReady) {
    if (Ref<SpriteAtlas> have = Find(tag)) {
        if (onReady) onReady(have);
        return;
    }
    // Queued before the event is raised, because a handler may answer at once and Register must
    // then find this callback.
    if (onReady) State().waiting[tag].push_back(std::move(onReady));
    // One callback serves all requests. It registers under the atlas's own tag, so an atlas with a
    // different tag leaves this request waiting.
    static const AtlasCallback callback([](Ref<SpriteAtlas> atlas) { Register(atlas); });
    State().requested.Invoke(tag, callback);
}

void SpriteAtlasManager::Register(const Ref<SpriteAtlas>& atlas) {
    if (!atlas) return;
    auto& s = State();
    // Recorded before the callbacks run, so a Find or RequestAtlas from inside one already sees
    // the atlas.
    s.atlases[atlas->Tag()] = WeakRef<SpriteAtlas>(atlas);
    auto it = s.waiting.find(atlas->Tag());
    if (it != s.waiting.end()) {
        // Taken out of the map first: a callback may make new requests, which would change the map
        // during the loop.
        auto callbacks = std::move(it->second);
        s.waiting.erase(it);
        for (auto& cb : callbacks) {
            try {
                cb(atlas);
            } catch (const std::exception& e) {
                // One failing callback must not keep the others from their atlas.
                Log::Exception(e);
            }
        }
    }
    s.registered.Invoke(atlas);
}

Ref<SpriteAtlas> SpriteAtlasManager::Find(const std::string& tag) {
    auto& atlases = State().atlases;
    auto it = atlases.find(tag);
    // The entry of a destroyed atlas stays in the table, but Lock then gives none.
    return it == atlases.end() ? Ref<SpriteAtlas>() : it->second.Lock();
}

int SpriteAtlasManager::PendingRequestCount() noexcept {
    int n = 0;
    // Counts callbacks, not tags; a request without a callback is not included.
    for (const auto& [tag, list] : State().waiting) n += static_cast<int>(list.size());
    return n;
}

ENGINE_PROCESS_RESET_HOOK(&SpriteAtlasManager::Reset);

void SpriteAtlasManager::Reset() {
    auto& s = State();
    s.atlases.clear();
    // Waiting callbacks are dropped without being called.
    s.waiting.clear();
    s.requested.Clear();
    s.registered.Clear();
}

}  // namespace Engine
