#pragma once
// KrScrollView: the engine's standard scroll view under the toolkit's name.
#include "engine/ui/widgets/ScrollRect.h"

namespace Travok::UI::KrGUI {

class KrScrollView : public Engine::ScrollRect {
public:
    KrScrollView() = default;
    KrScrollView(const KrScrollView&) = default;
};

}  // namespace Travok::UI::KrGUI
