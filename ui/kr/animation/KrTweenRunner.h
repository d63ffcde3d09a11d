#pragma once
// KrTweenRunner<T>: drives one tween value over time from a frame-stepped routine on a host component.
//
// The routine owns a copy of the tween taken at StartTween, so later changes to the caller's copy do not
// reach a running tween. The first step runs inside StartTween; each later frame adds the frame's (scaled,
// or unscaled when the tween ignores the time scale) delta time. A step allocates nothing.
// The runner does not keep its host alive: a control holds a runner on itself.
#include <algorithm>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "ui/kr/animation/IKrTweenValue.h"

namespace Travok::UI::KrGUI {

namespace TweenDetail {
void WarnHostMissing();
}

template <class T>
class KrTweenRunner {
    static_assert(std::is_base_of_v<IKrTweenValue, T>, "a tween runner drives tween values");

public:
    // Remembers the host that runs the routines. Call once before StartTween.
    void Init(Engine::Component* host) {
        m_RoutineContainer = host ? Engine::WeakRef<Engine::Component>(Engine::Ref<Engine::Component>(host))
                                  : Engine::WeakRef<Engine::Component>();
    }
    void Init(const Engine::Ref<Engine::Component>& host) { m_RoutineContainer = host; }

    // Stops a running tween of this runner and starts info. On an inactive host the tween jumps to its end.
    void StartTween(const T& info) {
        Engine::Ref<Engine::Component> host = m_RoutineContainer.Lock();
        if (!host) {
            TweenDetail::WarnHostMissing();
            return;
        }
        StopTween();
        Engine::SceneObject* owner = host->SceneObjectPtr();
        if (owner == nullptr || !owner->IsLive()) {
            T copy = info;
            copy.TweenValue(1.0f, true);
            return;
        }
        m_Tween = host->StartCoroutine(Start(info));
    }

    // Stops the running routine without a final TweenValue.
    void StopTween() {
        if (!m_Tween) return;
        if (Engine::Ref<Engine::Component> host = m_RoutineContainer.Lock()) host->StopCoroutine(m_Tween);
        m_Tween = {};
    }

    bool IsRunning() const noexcept { return m_Tween.IsRunning(); }

private:
    static Engine::Routine Start(T tween) {
        if (!tween.ValidTarget()) co_return;
        const float duration = tween.duration();
        float elapsed = 0.0f;
        // Written as "while below" so that a NaN duration ends at once like 0 instead of running forever.
        while (elapsed < duration) {
            elapsed += tween.ignoreTimeScale() ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
            tween.TweenValue(std::clamp(elapsed / duration, 0.0f, 1.0f), false);
            co_await Engine::NextFrame();
        }
        tween.TweenValue(1.0f, true);
    }

    Engine::WeakRef<Engine::Component> m_RoutineContainer;
    Engine::RoutineHandle m_Tween;
};

}  // namespace Travok::UI::KrGUI
