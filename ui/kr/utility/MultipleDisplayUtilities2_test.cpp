/*
 * Checks both position methods against a stubbed display lookup, pointer position and main display
 * record, so no real second display is needed.
 */
#include "ui/kr/utility/MultipleDisplayUtilities2.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/player/Displays.h"
#include "engine/player/Screen.h"
#include "engine/ui/events/EventData.h"
#include "testing/TestPlayer.h"

namespace {

using Travok::UI::KrGUI::Utility::MultipleDisplayUtilities2;
using Engine::Vector2;
using Engine::Vector3;

TEST(MultipleDisplayUtilities2Test, DragPositionsFollowThePressDisplay) {
    Testing::TestPlayer player;
    Engine::PointerEventData e;
    e.position = {10, 20};
    struct Row {
        int32_t pressDisplay;
        float displayOfPointer;
        bool ok;
        Vector2 want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {0, 0, true, {10, 20}},     // display 0: the event's own position
        {1, 1, true, {110, 120}},   // another display: the display-relative position
        {0, 1, false, {-1, -1}},    // the pointer moved to another display than the press
        {0, nan, false, {-1, -1}},  // no display at all
    };
    for (const Row& r : rows) {
        e.pointerPressRaycast.displayIndex = r.pressDisplay;
        // The stub adds 100 to both coordinates, which tells a display-relative result (110, 120)
        // from the event's own (10, 20); z carries the display index.
        Engine::Displays::SetRelativeMouseAt([&](Vector3 p) { return Vector3(p.x + 100, p.y + 100, r.displayOfPointer); });
        // Starting from (-1, -1) shows that a failed call leaves the position unwritten.
        Vector2 pos(-1, -1);
        EXPECT_EQ(MultipleDisplayUtilities2::GetRelativeMousePositionForDrag(e, pos), r.ok);
        EXPECT_TRUE(pos.Equals(r.want));
    }
}

TEST(MultipleDisplayUtilities2Test, PointerOutsideASmallerRenderingAreaMovesUp) {
    Testing::TestPlayer player;
    Engine::Screen::SetResolution(800, 600);
    Engine::Displays::SetPointerPosition({100, 650, 0});
    // 650 lies below no edge of the 600-unit area, but without a height difference nothing is
    // added.
    EXPECT_TRUE(MultipleDisplayUtilities2::GetMousePositionRelativeToMainDisplayResolution().Equals(Vector2(100, 650)));
    Engine::Displays::SetMain({800, 600, 800, 700});
    // The heights now differ by 700 - 600 = 100, and 650 is outside the rendering area, so y
    // becomes 750.
    EXPECT_TRUE(MultipleDisplayUtilities2::GetMousePositionRelativeToMainDisplayResolution().Equals(Vector2(100, 750)));
    Engine::Displays::SetPointerPosition({100, 300, 0});  // inside: unchanged
    EXPECT_TRUE(MultipleDisplayUtilities2::GetMousePositionRelativeToMainDisplayResolution().Equals(Vector2(100, 300)));
}

}  // namespace
