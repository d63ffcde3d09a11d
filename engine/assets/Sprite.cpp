/*
 * Makes sprites from a texture and a rectangle, with every check done before the object is
 * created, so a refused call leaves nothing half built.
 */
#include "engine/assets/Sprite.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Registration.h"

ENGINE_REGISTER_TYPE(Engine::Sprite, "Engine.Sprite", Engine::TypeRegistry::kCoreModule).Base<Engine::Object>();

namespace Engine {

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, const Engine::Rect& rect, Vector2 pivot,
                           float pixelsPerUnit, Vector4 border, std::string name) {
    if (!texture) throw ArgumentNullException("texture");
    // NaN makes every comparison below false and would pass the range checks, so it is ruled out
    // first.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                        std::isfinite(rect.height);
    // Touching the edge is allowed: in a texture 8 wide, x 4 with width 4 ends at 8 and passes,
    // while x 6 ends at 10 and is refused.
    if (!finite || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.XMax() > static_cast<float>(texture->Width()) || rect.YMax() > static_cast<float>(texture->Height()))
        throw ArgumentException("Could not create sprite: the rectangle is outside the texture '" +
                                texture->Name() + "'.");
    // Written as a negated test so that NaN fails too.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        throw ArgumentException("Could not create sprite: pixels per unit must be above 0.");
    auto sprite = MakeObject<Sprite>();
    sprite->SetName(name.empty() ? texture->Name() : std::move(name));
    sprite->m_Texture = texture;
    sprite->m_Rect = rect;
    sprite->m_Pivot = pivot;
    sprite->m_PixelsPerUnit = pixelsPerUnit;
    sprite->m_Border = border;
    return sprite;
}

}  // namespace Engine
