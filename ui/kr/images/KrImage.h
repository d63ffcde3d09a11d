#pragma once
// KrImage: the sprite image with mirroring, drawing nothing without a sprite on request, readiness of
// sprites packed into atlases not loaded yet, a sprite localisation hook and a size event per new sprite.
//
// A packed sprite counts as having no texture of its own: it draws once a registered atlas binds it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/base/Delegate.h"
#include "engine/ui/graphics/Image.h"

namespace Travok::UI::KrGUI {

class KrImage : public Engine::Image {
public:
    using SetSpriteEvent = Engine::Event<float, float>;
    // (sprite name, answer): the answer may come later; a missing sprite is ignored.
    using LocalizationProvider =
        std::function<void(const std::string& spriteName, std::function<void(Engine::Ref<Engine::Sprite>)>)>;

    KrImage() = default;
    KrImage(const KrImage& other);

    void SetSprite(Engine::Ref<Engine::Sprite> s) override;
    // Created on first read.
    SetSpriteEvent& OnSetSprite();

    bool isStaticFont = false;
    bool forceRelease() const noexcept { return m_ForceRelease; }
    void SetforceRelease(bool on) noexcept { m_ForceRelease = on; }
    const std::string& spriteName() const noexcept { return m_spriteName; }
    void SetspriteName(std::string n) { m_spriteName = std::move(n); }
    const std::string& spriteGuid() const noexcept { return m_spriteGuid; }
    void SetspriteGuid(std::string g) { m_spriteGuid = std::move(g); }
    // The new flip shows at the next rebuild.
    bool flipVertical() const noexcept { return m_flipVertical; }
    void SetflipVertical(bool on) noexcept { m_flipVertical = on; }
    bool flipHorizontal() const noexcept { return m_flipHorizontal; }
    void SetflipHorizontal(bool on) noexcept { m_flipHorizontal = on; }
    bool cullNoneSprite() const noexcept { return m_CullNoneSprite; }
    void SetcullNoneSprite(bool on) noexcept { m_CullNoneSprite = on; }

    static bool spriteIsReady(const Engine::Ref<Engine::Sprite>& sprite);
    bool CullNoneSprite() const;
    static void RebuildImage(const Engine::Ref<Engine::SpriteAtlas>& atlas);
    static std::vector<Engine::WeakRef<Engine::SpriteAtlas>>& s_LoadedSpriteAtlas();
    static LocalizationProvider& localizationProvider();

    void UpdateGeometry() override;
    static void Reset();
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    using Engine::Image::OnPopulateMesh;

private:
    bool m_ForceRelease = false;
    std::string m_spriteName;
    std::string m_spriteGuid;
    bool m_flipVertical = false;
    bool m_flipHorizontal = false;
    bool m_CullNoneSprite = false;
    std::unique_ptr<SetSpriteEvent> m_OnSetSprite;
};

// After the engine's geometry update: mirrors the worker mesh's texture coordinates and hands it over again.
void KrApplyFlip(Engine::CanvasRenderer* renderer, bool flipVertical, bool flipHorizontal);

}  // namespace Travok::UI::KrGUI
