/*
 * Translates pointer positions for several displays: one method for a drag, matched against the
 * display of the press, and one for the main display's resolution.
 */
#include "ui/kr/utility/MultipleDisplayUtilities2.h"

#include "engine/base/Saturate.h"
#include "engine/player/Displays.h"
#include "engine/ui/events/EventData.h"

namespace Travok::UI::KrGUI::Utility {

bool MultipleDisplayUtilities2::GetRelativeMousePositionForDrag(const Engine::PointerEventData& eventData,
                                                                Engine::Vector2& position) {
    const int32_t d = eventData.pointerPressRaycast.displayIndex;
    const Engine::Vector3 r =
        Engine::Displays::RelativeMouseAt(Engine::Vector3(eventData.position.x, eventData.position.y, 0));
    // A NaN display index is no display: it never matches.
    if (r.z != r.z || Engine::SaturateCast<int32_t>(r.z) != d) return false;
    position = d != 0 ? Engine::Vector2(r.x, r.y) : eventData.position;
    return true;
}

Engine::Vector2 MultipleDisplayUtilities2::GetMousePositionRelativeToMainDisplayResolution() {
    Engine::Vector3 p = Engine::Displays::PointerPosition();
    const Engine::DisplayRecord main = Engine::Displays::Main();
    // Only heights are compared, so a difference in width alone moves nothing, and a pointer
    // exactly on an edge counts as inside. With a rendering height of 600 and a system height of
    // 700, y 650 becomes 750.
    if (main.renderingHeight != main.systemHeight) {
        if (p.y < 0 || p.y > static_cast<float>(main.renderingHeight) || p.x < 0 ||
            p.x > static_cast<float>(main.renderingWidth))
            p.y += static_cast<float>(main.systemHeight - main.renderingHeight);
    }
    return {p.x, p.y};
}

}  // namespace Travok::UI::KrGUI::Utility
