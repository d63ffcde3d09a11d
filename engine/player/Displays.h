#pragma once
// Displays: the displays the player shows on, and where the pointer is, as the platform reports them.
//
// Headless, so everything is a settable record: by default there is one display whose rendering and system
// sizes follow Screen, the pointer is at (0, 0), and a screen position lies on display 0 at itself. Tests
// describe other set-ups (a second display, a rendering size below the system size). Reset with the process.
#include <cstdint>
#include <functional>

#include "engine/base/MathTypes.h"

namespace Engine {

struct DisplayRecord {
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
};

class Displays {
public:
    // The main display (0): Screen's size for any value that was not set (0).
    static DisplayRecord Main();
    static void SetMain(DisplayRecord record);
    // (x, y, display index) of a screen position.
    static Vector3 RelativeMouseAt(Vector3 position);
    static void SetRelativeMouseAt(std::function<Vector3(Vector3)> mapping);
    // The platform's pointer position in screen pixels.
    static Vector3 PointerPosition();
    static void SetPointerPosition(Vector3 position);
    static void Reset();
};

}  // namespace Engine
