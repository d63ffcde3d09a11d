#pragma once
// MultipleDisplayUtilities2: pointer positions relative to the display a press began on.
#include "engine/base/MathTypes.h"

namespace Engine {
class PointerEventData;
}

namespace Travok::UI::KrGUI::Utility {

class MultipleDisplayUtilities2 {
public:
    // False (position unchanged) when the pointer is on another display than the press; on display 0 the
    // event's own screen position, else the display-relative one.
    static bool GetRelativeMousePositionForDrag(const Engine::PointerEventData& eventData, Engine::Vector2& position);
    // The pointer position, moved up by the difference of system and rendering height when the main display
    // renders smaller than it is and the pointer lies outside the rendering area.
    static Engine::Vector2 GetMousePositionRelativeToMainDisplayResolution();
};

}  // namespace Travok::UI::KrGUI::Utility
