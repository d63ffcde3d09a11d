/*
 * Keeps 0 <= current <= total <= background count and shows it by activating the first objects of
 * two lists. Awake and the setters clamp first, then call UpdateBackground or UpdateCurrent to
 * push the numbers into the scene.
 */
#include "ui/kr/images/KrRawRating.h"

#include <algorithm>

#include "engine/base/Saturate.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace {
int32_t CountOf(const std::vector<Engine::Ref<Engine::SceneObject>>& v) {
    return Engine::SaturateCast<int32_t>(v.size());
}
}  // namespace

void KrRawRating::Awake() {
    // The total is settled first because it is the upper bound for current on the next line.
    m_Total = std::clamp(m_Total, 0, CountOf(m_Background));
    m_Current = std::clamp(m_Current, 0, m_Total);
    UpdateBackground();
    UpdateCurrent();
}

void KrRawRating::Settotal(int32_t value) {
    // Compares the raw request, so with six backgrounds a repeated request for 8 still clamps and
    // refreshes.
    if (value == m_Total) return;
    m_Total = std::clamp(value, 0, CountOf(m_Background));
    UpdateBackground();
    // Lowering the total from 6 to 2 with current at 4 brings current to 2; otherwise the
    // highlights need no refresh.
    if (m_Total < m_Current) {
        m_Current = std::clamp(m_Current, 0, m_Total);
        UpdateCurrent();
    }
}

void KrRawRating::Setcurrent(int32_t value) {
    if (value == m_Current) return;
    m_Current = std::clamp(value, 0, m_Total);
    UpdateCurrent();
}

// Null entries are skipped but still occupy their index.
void KrRawRating::UpdateBackground() {
    for (std::size_t i = 0; i < m_Background.size(); ++i)
        if (m_Background[i]) m_Background[i]->SetActive(static_cast<int64_t>(i) < m_Total);
}

void KrRawRating::UpdateCurrent() {
    for (std::size_t i = 0; i < m_Highlight.size(); ++i)
        if (m_Highlight[i]) m_Highlight[i]->SetActive(static_cast<int64_t>(i) < m_Current);
}

void KrRawRating::RemapReferences(const Engine::CloneContext& context) {
    Engine::UIBehaviour::RemapReferences(context);
    for (auto& o : m_Highlight) o = context.Remap(o);
    for (auto& o : m_Background) o = context.Remap(o);
}

void KrRawRating::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_Highlight", m_Highlight);
    v.Field("m_Background", m_Background);
    v.Field("m_Total", m_Total);
    v.Field("m_Current", m_Current);
}

ENGINE_REGISTER_TYPE(KrRawRating, "KrRawRating", "Assembly-CSharp").Base<Engine::UIBehaviour>();
