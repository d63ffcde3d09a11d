/*
 * Logs the missing-host warning outside the runner template, so its instantiations share one
 * function.
 */
#include "ui/kr/animation/KrTweenRunner.h"

namespace Travok::UI::KrGUI::TweenDetail {

void WarnHostMissing() {
    Engine::Log::Warning("Tween runner has no routine host configured: did you forget to call Init?");
}

}  // namespace Travok::UI::KrGUI::TweenDetail
