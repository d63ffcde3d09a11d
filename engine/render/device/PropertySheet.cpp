/*
 * Typed reads of a sheet go through Find and the ShaderValue helpers, which ignore the stored
 * kind, so the fallback covers a missing id only. KeywordSet keeps its ids sorted and unique,
 * which its binary searches depend on.
 */
#include "engine/render/device/PropertySheet.h"

#include <algorithm>

#include "engine/assets/Texture2D.h"

namespace Engine {

float PropertySheet::GetFloat(int32_t id, float fallback) const noexcept {
    return ShaderValue::FloatOr(Find(id), fallback);
}
int32_t PropertySheet::GetInt(int32_t id, int32_t fallback) const noexcept {
    return ShaderValue::IntOr(Find(id), fallback);
}
Vector4 PropertySheet::GetVector(int32_t id, Vector4 fallback) const noexcept {
    return ShaderValue::VectorOr(Find(id), fallback);
}
Color PropertySheet::GetColor(int32_t id, Color fallback) const noexcept {
    return ShaderValue::ColorOr(Find(id), fallback);
}
Matrix4x4 PropertySheet::GetMatrix(int32_t id) const noexcept { return ShaderValue::MatrixOr(Find(id)); }
// The result is empty both for a missing id and for a slot whose texture was cleared.
Ref<Texture> PropertySheet::GetTexture(int32_t id) const noexcept {
    const ShaderValue* v = Find(id);
    return v ? v->texture : Ref<Texture>();
}

void KeywordSet::Enable(int32_t id) {
    auto it = std::lower_bound(m_Ids.begin(), m_Ids.end(), id);
    // With {2, 5}, enabling 4 inserts it before 5, and enabling 5 again changes nothing.
    if (it == m_Ids.end() || *it != id) m_Ids.insert(it, id);
}
void KeywordSet::Disable(int32_t id) {
    auto it = std::lower_bound(m_Ids.begin(), m_Ids.end(), id);
    if (it != m_Ids.end() && *it == id) m_Ids.erase(it);
}
bool KeywordSet::IsEnabled(int32_t id) const noexcept { return std::binary_search(m_Ids.begin(), m_Ids.end(), id); }
std::vector<std::string> KeywordSet::Names() const {
    std::vector<std::string> out;
    for (int32_t id : m_Ids)
        out.push_back(PropertyId::Name(id));
    // Ids follow the order of first use, so sorting by text makes the result independent of
    // interning order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Engine
