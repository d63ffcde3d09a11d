/*
 * Draws a sprite image that can be mirrored, stays empty until a packed sprite's atlas is
 * registered, and can swap its sprite for a localised one. On a rebuild, UpdateGeometry lets the
 * base class build the mesh, with OnPopulateMesh deciding whether anything is drawn, and then
 * flips the result. The atlas list and the provider are shared by all images in one static state,
 * which Reset empties. Enabling an image or asking spriteIsReady subscribes to atlas
 * registrations.
 */
#include "ui/kr/images/KrImage.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "ui/kr/images/ImageFlipUVUtility.h"

namespace Travok::UI::KrGUI {

namespace {

struct Statics {
    // Weak references, so that the list does not keep an unloaded atlas alive.
    std::vector<Engine::WeakRef<Engine::SpriteAtlas>> atlases;
    KrImage::LocalizationProvider provider;
    bool subscribed = false;
};

Statics& S() {
    // The reset hook is registered once, when the state is first touched.
    static Statics s = [] {
        Engine::ProcessResetHooks::Register(&KrImage::Reset);
        return Statics{};
    }();
    return s;
}

// The class listens for registered atlases from its first use on.
void EnsureSubscribed() {
    Statics& s = S();
    if (s.subscribed) return;
    s.subscribed = true;
    Engine::SpriteAtlasManager::AtlasRegistered().Add(
        Engine::Delegate<void(const Engine::Ref<Engine::SpriteAtlas>&)>(&KrImage::RebuildImage));
}

}  // namespace

void KrApplyFlip(Engine::CanvasRenderer* renderer, bool flipVertical, bool flipHorizontal) {
    // The worker mesh is shared, so this must run before another graphic fills it.
    Engine::UIMesh& mesh = Engine::Graphic::WorkerMesh();
    Utility::ImageFlipUVUtility::CorrectMeshFlippedUV(mesh, flipVertical, flipHorizontal);
    if (renderer) renderer->SetMesh(mesh);
}

KrImage::KrImage(const KrImage& other)
    : Engine::Image(other),
      isStaticFont(other.isStaticFont),
      m_ForceRelease(other.m_ForceRelease),
      m_spriteName(other.m_spriteName),
      m_spriteGuid(other.m_spriteGuid),
      m_flipVertical(other.m_flipVertical),
      m_flipHorizontal(other.m_flipHorizontal),
      m_CullNoneSprite(other.m_CullNoneSprite) {
    // The event sits in a unique_ptr, so it is cloned by hand; a field added to the class must be
    // added to this constructor too.
    if (other.m_OnSetSprite) m_OnSetSprite = std::make_unique<SetSpriteEvent>(*other.m_OnSetSprite);
}

void KrImage::SetSprite(Engine::Ref<Engine::Sprite> s) {
    const bool given = static_cast<bool>(s);
    // The argument is moved away on the next line, yet its size is still needed for the event.
    const Engine::Ref<Engine::Sprite> kept = s;
    Engine::Image::SetSprite(std::move(s));
    if (given && m_OnSetSprite) m_OnSetSprite->Invoke(kept->Rect().width, kept->Rect().height);
}

KrImage::SetSpriteEvent& KrImage::OnSetSprite() {
    if (!m_OnSetSprite) m_OnSetSprite = std::make_unique<SetSpriteEvent>();
    return *m_OnSetSprite;
}

bool KrImage::spriteIsReady(const Engine::Ref<Engine::Sprite>& sprite) {
    EnsureSubscribed();
    // No sprite means nothing to wait for; CullNoneSprite decides separately whether to draw.
    if (!sprite) return true;
    if (sprite->Texture() && !sprite->Packed()) return true;
    auto& atlases = S().atlases;
    // Backwards, so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = atlases.size(); i-- > 0;) {
        Engine::Ref<Engine::SpriteAtlas> atlas = atlases[i].Lock();
        if (!atlas) {
            atlases.erase(atlases.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (atlas->CanBindTo(sprite)) return true;
    }
    return false;
}

bool KrImage::CullNoneSprite() const { return !overrideSprite() && m_CullNoneSprite; }

// Only records the atlas, once per object; no image is redrawn, so a waiting one appears at its
// next rebuild.
void KrImage::RebuildImage(const Engine::Ref<Engine::SpriteAtlas>& atlas) {
    if (!atlas) return;
    auto& atlases = S().atlases;
    for (const auto& a : atlases)
        if (a.Lock().Get() == atlas.Get()) return;
    atlases.emplace_back(atlas);
}

std::vector<Engine::WeakRef<Engine::SpriteAtlas>>& KrImage::s_LoadedSpriteAtlas() { return S().atlases; }

KrImage::LocalizationProvider& KrImage::localizationProvider() { return S().provider; }

void KrImage::UpdateGeometry() {
    Engine::Image::UpdateGeometry();
    // Must follow the base call, which builds the coordinates unflipped; an emptied mesh has none
    // and passes through unchanged.
    if (m_flipVertical || m_flipHorizontal) KrApplyFlip(canvasRenderer(), m_flipVertical, m_flipHorizontal);
}

void KrImage::OnEnable() {
    EnsureSubscribed();
    Engine::Image::OnEnable();
    Engine::Ref<Engine::Sprite> current = sprite();
    if (!current || !isStaticFont || !S().provider) return;
    // A weak reference keeps a pending request from holding the image alive.
    Engine::WeakRef<KrImage> self(Engine::Ref<KrImage>(std::static_pointer_cast<KrImage>(shared_from_this())));
    // The answer may come after the image is gone; then it does nothing.
    S().provider(current->Name(), [self](Engine::Ref<Engine::Sprite> answer) {
        Engine::Ref<KrImage> image = self.Lock();
        if (!image || !answer) return;
        image->SetSprite(std::move(answer));
    });
}

void KrImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    if (CullNoneSprite() || !spriteIsReady(overrideSprite())) {
        vh.Clear();
        return;
    }
    Engine::Image::OnPopulateMesh(vh);
}

void KrImage::Reset() {
    Statics& s = S();
    s.atlases.clear();
    s.provider = nullptr;
    // The engine's handler table starts over too; subscribe again on next use.
    s.subscribed = false;
}

void KrImage::VisitFields(Engine::FieldVisitor& v) {
    Engine::Image::VisitFields(v);
    v.Field("isStaticFont", isStaticFont);
    v.Field("m_ForceRelease", m_ForceRelease);
    v.Field("m_spriteName", m_spriteName);
    v.Field("m_spriteGuid", m_spriteGuid);
    v.Field("m_flipVertical", m_flipVertical);
    v.Field("m_flipHorizontal", m_flipHorizontal);
    v.Field("m_CullNoneSprite", m_CullNoneSprite);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrImage, "Travok.UI.KrGUI.KrImage", "Assembly-CSharp")
    .Base<Engine::Image>();
