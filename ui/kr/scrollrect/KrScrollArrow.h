#pragma once
// KrScrollArrow: start and end arrows showing whether more content lies before or after a recycling view.
#include "engine/core/SceneObject.h"
#include "engine/ui/core/UIBehaviour.h"
#include "ui/kr/scrollrect/KrScrollRect.h"

namespace Travok::UI::KrGUI {

class KrScrollArrow : public Engine::UIBehaviour {
public:
    KrScrollArrow() = default;
    KrScrollArrow(const KrScrollArrow& other);

    Engine::Ref<Engine::SceneObject> start;
    Engine::Ref<Engine::SceneObject> end;
    Engine::Ref<KrScrollRect> krScrollRect;

    // The listener on the view's value (the argument is not used).
    void OnScroll(Engine::Vector2 position);

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool on);
};

}  // namespace Travok::UI::KrGUI
