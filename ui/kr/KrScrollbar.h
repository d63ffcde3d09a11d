#pragma once
// KrScrollbar: the engine's scrollbar under the toolkit's name.
#include "engine/ui/widgets/Scrollbar.h"

namespace Travok::UI::KrGUI {

class KrScrollbar : public Engine::Scrollbar {
public:
    KrScrollbar() = default;
    KrScrollbar(const KrScrollbar&) = default;
};

}  // namespace Travok::UI::KrGUI
