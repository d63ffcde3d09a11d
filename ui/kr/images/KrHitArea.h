#pragma once
// KrHitArea: an invisible graphic that only catches pointer events.
#include "engine/ui/graphics/MaskableGraphic.h"

namespace Travok::UI::KrGUI {

class KrHitArea : public Engine::MaskableGraphic {
public:
    KrHitArea() = default;
    KrHitArea(const KrHitArea&) = default;
    // Nothing to draw, so nothing ever needs redrawing.
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void VisitFields(Engine::FieldVisitor& v);
};

}  // namespace Travok::UI::KrGUI
