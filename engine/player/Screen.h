#pragma once
// Screen: the headless display. Size and DPI are whatever the player or a test sets; setting a portrait
// orientation on a wider-than-high screen (or landscape on a higher-than-wide one) turns it, as a device does.
#include <cstdint>
#include <string>

#include "engine/base/MathTypes.h"

namespace Engine {

enum class ScreenOrientation : int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};
std::string ScreenOrientationName(ScreenOrientation orientation);

// Values of Screen::SleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int32_t NeverSleep = -1;
    static constexpr int32_t SystemSetting = -2;
};

class Screen {
public:
    static int32_t Width() noexcept;
    static int32_t Height() noexcept;
    // Sizes below 1 are raised to 1.
    static void SetResolution(int32_t width, int32_t height) noexcept;
    static float Dpi() noexcept;
    static void SetDpi(float dpi) noexcept;
    static ScreenOrientation Orientation() noexcept;
    // Codes 1 to 5; any other value is ignored.
    static void SetOrientation(ScreenOrientation orientation) noexcept;
    static int32_t SleepTimeoutValue() noexcept;
    static void SetSleepTimeout(int32_t value) noexcept;
    // The area clear of notches and rounded corners, in pixels; the whole screen unless set.
    static Rect SafeArea() noexcept;
    static void SetSafeArea(Rect area) noexcept;
    static void Reset() noexcept;
};

}  // namespace Engine
