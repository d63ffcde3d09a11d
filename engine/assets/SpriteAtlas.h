#pragma once
// SpriteAtlas: sprites packed into one texture under a tag; SpriteAtlasManager: the engine's table of
// registered atlases and its request notification.
//
// When the engine needs an atlas that is not registered it raises SpriteAtlasManager::AtlasRequested with
// the tag and a callback; whoever can load the atlas (the resource component) passes it to the callback,
// which registers it and hands it to everyone who waited for that tag.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Delegate.h"
#include "engine/core/Object.h"

namespace Engine {

struct PackedSpriteInfo {
    std::string name;
    Engine::Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
    Vector4 border{};
};

class SpriteAtlas : public Object {
public:
    SpriteAtlas() = default;
    // One sprite per entry, cut from the texture and tagged. Raises ArgumentException for an empty tag, a
    // repeated sprite name or a rectangle outside the texture; ArgumentNullException for no texture.
    static Ref<SpriteAtlas> Create(std::string name, std::string tag, const Ref<Texture2D>& texture,
                                   const std::vector<PackedSpriteInfo>& sprites);

    const std::string& Tag() const noexcept { return m_Tag; }
    Ref<Texture2D> Texture() const noexcept { return m_Texture; }
    int SpriteCount() const noexcept { return static_cast<int>(m_Sprites.size()); }
    // In packing order.
    const std::vector<Ref<Sprite>>& GetSprites() const noexcept { return m_Sprites; }
    // None when the atlas holds no sprite of that name.
    Ref<Sprite> GetSprite(const std::string& name) const;
    // True for a sprite packed into this atlas: one of its own, or a sprite with this atlas's tag whose name
    // the atlas holds.
    bool CanBindTo(const Ref<Sprite>& sprite) const;

private:
    std::string m_Tag;
    Ref<Texture2D> m_Texture;
    std::vector<Ref<Sprite>> m_Sprites;
};

class SpriteAtlasManager {
public:
    using AtlasCallback = Delegate<void(Ref<SpriteAtlas>)>;

    // (tag, callback): an atlas is needed that is not registered. Handlers run in subscription order.
    static Event<const std::string&, const AtlasCallback&>& AtlasRequested() noexcept;
    // Raised after an atlas was registered.
    static Event<const Ref<SpriteAtlas>&>& AtlasRegistered() noexcept;

    // The engine's request: onReady (optional) runs with the atlas of that tag at once when it is registered,
    // else when it arrives. AtlasRequested is raised for every request that finds no atlas.
    static void RequestAtlas(const std::string& tag, std::function<void(const Ref<SpriteAtlas>&)> onReady = {});
    // Makes the atlas the one of its tag (a later atlas of the same tag replaces the earlier) and answers the
    // requests waiting for it. None is ignored.
    static void Register(const Ref<SpriteAtlas>& atlas);
    // The registered atlas of a tag; none when there is none or it was destroyed.
    static Ref<SpriteAtlas> Find(const std::string& tag);
    static int PendingRequestCount() noexcept;
    // Forgets atlases, requests and handlers (tests that restart in-process).
    static void Reset();
};

}  // namespace Engine
