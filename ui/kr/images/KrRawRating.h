#pragma once
// KrRawRating: switches prepared scene objects on and off: background objects for the total and highlight
// objects for the whole-number current value.
#include <cstdint>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {
class FieldVisitor;
}

class KrRawRating : public Engine::UIBehaviour {
public:
    KrRawRating() = default;
    KrRawRating(const KrRawRating&) = default;

    const std::vector<Engine::Ref<Engine::SceneObject>>& Highlight() const noexcept { return m_Highlight; }
    // Stored without a refresh.
    void SetHighlight(std::vector<Engine::Ref<Engine::SceneObject>> objects) { m_Highlight = std::move(objects); }
    const std::vector<Engine::Ref<Engine::SceneObject>>& Background() const noexcept { return m_Background; }
    void SetBackground(std::vector<Engine::Ref<Engine::SceneObject>> objects) { m_Background = std::move(objects); }
    int32_t total() const noexcept { return m_Total; }
    // Clamped to [0, background count]; a lower total lowers current with it.
    void Settotal(int32_t value);
    int32_t current() const noexcept { return m_Current; }
    // Clamped to [0, total].
    void Setcurrent(int32_t value);

    void UpdateBackground();
    void UpdateCurrent();

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;

private:
    std::vector<Engine::Ref<Engine::SceneObject>> m_Highlight;
    std::vector<Engine::Ref<Engine::SceneObject>> m_Background;
    int32_t m_Total = 0;
    int32_t m_Current = 0;
};
