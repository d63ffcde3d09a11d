#pragma once
// InvokableCallList2: an event's run-time call registry. The calls built from stored records come first, in
// record order, then the calls added by code, in the order they were added; an invoke walks a snapshot of
// both that is refilled only after a change.
//
// Listeners may change the lists while an invoke walks the snapshot. Wrappers removed meanwhile are kept
// until the outermost invoke has ended, so the running listener and the snapshot never point at freed calls.
#include <cstddef>
#include <memory>
#include <vector>

#include "ui/events/BaseInvokableCall2.h"

namespace Travok::UI::KrEvents {

class InvokableCallList2 {
public:
    using CallPtr = std::shared_ptr<BaseInvokableCall2>;
    using Snapshot = std::vector<BaseInvokableCall2*>;

    InvokableCallList2() = default;
    InvokableCallList2(const InvokableCallList2&) = delete;
    InvokableCallList2& operator=(const InvokableCallList2&) = delete;

    void AddPersistentInvokableCall(CallPtr call);
    void AddListener(CallPtr call);
    // Removes every runtime call whose Find(targetObj, method) holds; stored calls are never removed here.
    void RemoveListener(const Engine::Box& targetObj, const Engine::MethodInfo* method);
    // The same with a test of the caller's own (the typed events compare actions).
    template <class Pred>
    void RemoveListenerIf(Pred&& matches);
    // Empty the snapshot, then the runtime calls / the stored calls.
    void Clear();
    void ClearPersistent();

    int Count() const noexcept { return static_cast<int>(m_PersistentCalls.size() + m_RuntimeCalls.size()); }
    int GetRuntimeListenerCount() const noexcept { return static_cast<int>(m_RuntimeCalls.size()); }
    int GetPersistentCallCount() const noexcept { return static_cast<int>(m_PersistentCalls.size()); }

    // The snapshot, refilled when stale; the same list every time.
    const Snapshot& PrepareInvoke();
    // PrepareInvoke, then the untyped call of every wrapper of the snapshot with `parameters`.
    void Invoke(ArgumentSpan parameters);

    // Held by whatever walks the snapshot, for as long as it walks it.
    class InvokeScope {
    public:
        explicit InvokeScope(InvokableCallList2& list) noexcept : m_List(list) { ++m_List.m_InvokeDepth; }
        ~InvokeScope() {
            if (--m_List.m_InvokeDepth == 0 && !m_List.m_Retired.empty()) m_List.ReleaseRetired();
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;

    private:
        InvokableCallList2& m_List;
    };

    const std::vector<CallPtr>& PersistentCalls() const noexcept { return m_PersistentCalls; }
    const std::vector<CallPtr>& RuntimeCalls() const noexcept { return m_RuntimeCalls; }

private:
    void Retire(std::vector<CallPtr>& calls, std::size_t from);
    void Retire(CallPtr call);
    void ReleaseRetired() noexcept;

    std::vector<CallPtr> m_PersistentCalls;
    std::vector<CallPtr> m_RuntimeCalls;
    Snapshot m_ExecutingCalls;
    bool m_NeedsUpdate = true;
    int m_InvokeDepth = 0;
    std::vector<CallPtr> m_Retired;
};

template <class Pred>
void InvokableCallList2::RemoveListenerIf(Pred&& matches) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_RuntimeCalls.size(); ++i) {
        if (matches(*m_RuntimeCalls[i]))
            Retire(std::move(m_RuntimeCalls[i]));
        else
            m_RuntimeCalls[kept++] = std::move(m_RuntimeCalls[i]);
    }
    m_RuntimeCalls.resize(kept);
    m_NeedsUpdate = true;
}

}  // namespace Travok::UI::KrEvents
