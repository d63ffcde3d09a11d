/*
 * Recognises the engine reference kinds an untyped value may hold and turns them into one general
 * reference for the variables' untyped set.
 */
#include "resource/runtime/variables/VarEngineObject.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::EngineObjectVariableDetail {

namespace {
template <class U>
bool TryKind(const std::any& value, std::optional<Engine::Ref<Engine::Object>>& out) {
    // any_cast matches the exact stored type and not a base of it, which is why each kind needs
    // its own try below.
    const auto* ref = std::any_cast<Engine::Ref<U>>(&value);
    if (ref == nullptr) return false;
    out = Engine::Ref<Engine::Object>(*ref);
    return true;
}
}  // namespace

std::optional<Engine::Ref<Engine::Object>> AsObjectReference(const std::any& value) {
    std::optional<Engine::Ref<Engine::Object>> out;
    if (TryKind<Engine::Object>(value, out) || TryKind<Engine::SceneObject>(value, out) ||
        TryKind<Engine::Component>(value, out) || TryKind<Engine::Transform>(value, out) ||
        TryKind<Engine::Texture>(value, out) || TryKind<Engine::Texture2D>(value, out))
        return out;
    // A plain nullptr gives an empty reference, which clears a variable, whereas nullopt makes the
    // set throw.
    if (std::any_cast<std::nullptr_t>(&value) != nullptr) return Engine::Ref<Engine::Object>();
    return std::nullopt;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::EngineObjectVariableDetail
