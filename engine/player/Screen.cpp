/*
 * Answers every Screen call from one process-wide state, which starts with fixed defaults and goes
 * back to them on Reset. SetOrientation may also swap the stored width and height, so the size
 * read afterwards depends on the order of calls. Nothing is locked, so callers must not change the
 * state from several threads at once.
 */
#include "engine/player/Screen.h"

#include <optional>
#include <utility>

namespace Engine {
namespace {

struct ScreenState {
    int32_t width = 1334;
    int32_t height = 750;
    float dpi = 326.0f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int32_t sleepTimeout = SleepTimeout::SystemSetting;
    std::optional<Rect> safeArea;
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

}  // namespace

std::string ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Unknown: return "Unknown";
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    // Reached for values outside the enumeration, so a cast 9 gives "9".
    return std::to_string(static_cast<int32_t>(orientation));
}

int32_t Screen::Width() noexcept { return S().width; }
int32_t Screen::Height() noexcept { return S().height; }
// The orientation is not consulted: 750 by 1334 set under LandscapeLeft stays so until the next
// SetOrientation.
void Screen::SetResolution(int32_t width, int32_t height) noexcept {
    S().width = width < 1 ? 1 : width;
    S().height = height < 1 ? 1 : height;
}
float Screen::Dpi() noexcept { return S().dpi; }
void Screen::SetDpi(float dpi) noexcept { S().dpi = dpi; }
ScreenOrientation Screen::Orientation() noexcept { return S().orientation; }

void Screen::SetOrientation(ScreenOrientation orientation) noexcept {
    const int32_t code = static_cast<int32_t>(orientation);
    if (code < 1 || code > 5) return;
    ScreenState& s = S();
    s.orientation = orientation;
    const bool portrait = orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    const bool landscape = orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
    // Swaps only on a mismatch, so repeating an orientation does not turn the screen again. A
    // square screen and AutoRotation keep the size.
    if ((portrait && s.width > s.height) || (landscape && s.height > s.width)) std::swap(s.width, s.height);
}

int32_t Screen::SleepTimeoutValue() noexcept { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int32_t value) noexcept { S().sleepTimeout = value; }
Rect Screen::SafeArea() noexcept {
    const ScreenState& s = S();
    // The fallback is worked out on each call and so follows a turn; an area that was set is
    // returned unchanged.
    return s.safeArea ? *s.safeArea : Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
}
void Screen::SetSafeArea(Rect area) noexcept { S().safeArea = area; }
void Screen::Reset() noexcept { S() = ScreenState{}; }

}  // namespace Engine
