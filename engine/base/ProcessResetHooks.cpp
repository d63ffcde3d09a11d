#include "engine/base/ProcessResetHooks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

namespace Engine {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<ProcessResetHooks::Hook> hooks;
};

// Never destroyed: libraries may register from static initialisation in any order, and a hook list that
// died before them at exit would be a use after free.
Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

bool ProcessResetHooks::Register(const Hook& hook) {
    if (hook.IsEmpty()) return true;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (std::find(r.hooks.begin(), r.hooks.end(), hook) == r.hooks.end()) r.hooks.push_back(hook);
    return true;
}

bool ProcessResetHooks::Unregister(const Hook& hook) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = std::find(r.hooks.begin(), r.hooks.end(), hook);
    if (it == r.hooks.end()) return false;
    r.hooks.erase(it);
    return true;
}

void ProcessResetHooks::RunAll() {
    std::vector<Hook> hooks;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        hooks = r.hooks;
    }
    std::exception_ptr first;
    for (const Hook& hook : hooks) {
        try {
            hook();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

int ProcessResetHooks::Count() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<int>(r.hooks.size());
}

}  // namespace Engine
