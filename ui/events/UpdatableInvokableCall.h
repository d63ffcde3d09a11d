#pragma once
// UpdatableInvokableCall: a stored listener whose parameter types are known only at run time (they come from
// the record's argument records). Holds one stored argument per parameter; when the record takes any of them
// from the event, each untyped invoke overwrites every position its arguments reach. It also carries the single fixed argument of an
// object or enumeration record, whose parameter type is likewise known only at run time.
#include <cstddef>
#include <vector>

#include "ui/events/BaseInvokableCall2.h"

namespace Travok::UI::KrEvents {

class UpdatableInvokableCall : public BaseInvokableCall2 {
public:
    static constexpr std::size_t kMaxArguments = 10;

    // `parameterTypes` and `arguments` have one entry per parameter (1 to 10); `isEventDefined`: the event's
    // arguments feed the parameters at their own positions.
    UpdatableInvokableCall(const EngineObject& target, const Engine::MethodInfo* theFunction,
                           std::vector<const Engine::TypeInfo*> parameterTypes, ObjectArray arguments,
                           bool isEventDefined = false);

    // When event-defined, copies event argument i over stored argument i for every i the event passes (one
    // flag for the whole call, so a stored value never shifts an event argument to another parameter); then
    // calls with the stored arguments.
    void Invoke(ArgumentSpan args) override;
    bool Find(const Engine::Box& targetObj, const Engine::MethodInfo* method) const override;

    bool IsEventDefined() const noexcept { return m_IsEventDefined; }
    // The stored arguments, as the next call would pass them.
    ArgumentSpan Arguments() const noexcept { return ArgumentSpan(m_Args.data(), m_Args.size()); }
    const std::vector<const Engine::TypeInfo*>& ParameterTypes() const noexcept { return m_Types; }
    const ListenerTarget& Target() const noexcept { return m_Target; }
    const Engine::MethodInfo* Method() const noexcept { return m_Method; }

private:
    ListenerTarget m_Target;
    Engine::Box m_BoxedTarget;
    const Engine::MethodInfo* m_Method;
    std::vector<const Engine::TypeInfo*> m_Types;
    ObjectArray m_Args;
    bool m_IsEventDefined;
};

}  // namespace Travok::UI::KrEvents
