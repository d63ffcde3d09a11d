#pragma once
// Singleton<T>: a lazily made process-wide instance of a plain class; SingletonSetting: the quitting flag that
// the component singletons consult.
//
// GetInstance makes T on first use and hands out the same instance until Dispose drops it. Instances are shared
// pointers, so a caller that still holds one when another disposes it keeps a live object. A simulated new
// process (the test fixture's restart) drops every instance as a real one would.
#include <memory>

#include "engine/base/ProcessResetHooks.h"

namespace Travok::Framework::Core {

class SingletonSetting {
public:
    // Nothing in the system sets it; the game code may, while it shuts down.
    static inline bool ApplicationQuitting = false;
};

template <class T>
class Singleton {
public:
    class Options {};

    virtual ~Singleton() = default;

    static std::shared_ptr<T> GetInstance() {
        if (!p_instance) {
            p_instance = std::make_shared<T>();
            static const bool registered = Engine::ProcessResetHooks::Register(&Singleton::ForgetInstance);
            (void)registered;
        }
        return p_instance;
    }

    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGizmos() {}
    virtual void OnGUI() {}
    virtual void Initialize(const Options& options) { (void)options; }
    // The next GetInstance makes a new instance.
    virtual void Dispose() { p_instance.reset(); }

protected:
    Singleton() = default;
    static inline std::shared_ptr<T> p_instance;

private:
    static void ForgetInstance() { p_instance.reset(); }
};

}  // namespace Travok::Framework::Core
