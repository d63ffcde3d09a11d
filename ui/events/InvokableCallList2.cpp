/*
 * Keeps an event's calls in two owning lists and invokes them through a snapshot of raw pointers.
 * Changes mark the snapshot stale, and the next PrepareInvoke refills it. Removed wrappers are
 * parked while an invoke runs, because the snapshot does not own them.
 */
#include "ui/events/InvokableCallList2.h"

#include <utility>

namespace Travok::UI::KrEvents {

void InvokableCallList2::AddPersistentInvokableCall(CallPtr call) {
    m_PersistentCalls.push_back(std::move(call));
    m_NeedsUpdate = true;
}

void InvokableCallList2::AddListener(CallPtr call) {
    m_RuntimeCalls.push_back(std::move(call));
    m_NeedsUpdate = true;
}

void InvokableCallList2::RemoveListener(const Engine::Box& targetObj, const Engine::MethodInfo* method) {
    RemoveListenerIf([&](const BaseInvokableCall2& call) { return call.Find(targetObj, method); });
}

// Emptying the snapshot also ends a running invoke early. The stored calls remain and return at
// the next refill.
void InvokableCallList2::Clear() {
    m_ExecutingCalls.clear();
    Retire(m_RuntimeCalls, 0);
    m_NeedsUpdate = true;
}

void InvokableCallList2::ClearPersistent() {
    m_ExecutingCalls.clear();
    Retire(m_PersistentCalls, 0);
    m_NeedsUpdate = true;
}

const InvokableCallList2::Snapshot& InvokableCallList2::PrepareInvoke() {
    if (m_NeedsUpdate) {
        m_ExecutingCalls.clear();
        m_ExecutingCalls.reserve(m_PersistentCalls.size() + m_RuntimeCalls.size());
        for (const CallPtr& c : m_PersistentCalls) m_ExecutingCalls.push_back(c.get());
        for (const CallPtr& c : m_RuntimeCalls) m_ExecutingCalls.push_back(c.get());
        m_NeedsUpdate = false;
    }
    return m_ExecutingCalls;
}

void InvokableCallList2::Invoke(ArgumentSpan parameters) {
    InvokeScope scope(*this);
    const Snapshot& calls = PrepareInvoke();
    // Indexed, with the size read anew each step, because a listener may empty or refill this same
    // vector.
    for (std::size_t i = 0; i < calls.size(); ++i) calls[i]->Invoke(parameters);
}

void InvokableCallList2::Retire(std::vector<CallPtr>& calls, std::size_t from) {
    if (m_InvokeDepth > 0) {
        for (std::size_t i = from; i < calls.size(); ++i) m_Retired.push_back(std::move(calls[i]));
    }
    // During an invoke these slots are already moved from; otherwise this drops the list's
    // references.
    calls.resize(from);
}

void InvokableCallList2::Retire(CallPtr call) {
    if (m_InvokeDepth > 0) m_Retired.push_back(std::move(call));
}

void InvokableCallList2::ReleaseRetired() noexcept {
    // Destroying a wrapper may run a listener's destructor, which may change this list again.
    std::vector<CallPtr> retired;
    // Swapped out first, so m_Retired is empty when the destructors run.
    retired.swap(m_Retired);
}

}  // namespace Travok::UI::KrEvents
