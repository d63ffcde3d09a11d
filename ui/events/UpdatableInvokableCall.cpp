/*
 * Binds a method whose parameter types are known only as run-time type records and calls it
 * through an array of boxed arguments. The constructor refuses a count, signature or target that
 * does not fit, so Invoke can rely on types, arguments and parameters having equal length. Invoke
 * writes event arguments over the stored ones, checks them all and then calls.
 */
#include "ui/events/UpdatableInvokableCall.h"

#include <utility>

#include "engine/base/Exceptions.h"

namespace Travok::UI::KrEvents {

UpdatableInvokableCall::UpdatableInvokableCall(const EngineObject& target, const Engine::MethodInfo* theFunction,
                                               std::vector<const Engine::TypeInfo*> parameterTypes,
                                               ObjectArray arguments, bool isEventDefined)
    : BaseInvokableCall2(ListenerTarget(target), theFunction),
      m_Target(target),
      m_Method(theFunction),
      m_Types(std::move(parameterTypes)),
      m_Args(std::move(arguments)),
      m_IsEventDefined(isEventDefined) {
    if (m_Types.empty() || m_Types.size() > kMaxArguments || m_Args.size() != m_Types.size())
        throw Engine::ArgumentException("Updatable calls take 1 to 10 parameters, one stored argument each");
    if (m_Method->ParameterCount() != m_Types.size() || !m_Method->CanInvoke())
        throw Engine::ArgumentException(
            "Cannot bind to the target method because its signature is not compatible with that of the delegate "
            "type.");
    // The stored type must be assignable to the parameter: a derived type suits a base parameter,
    // not the reverse.
    for (std::size_t i = 0; i < m_Types.size(); ++i) {
        const Engine::TypeInfo* parameter = m_Method->ParameterType(i);
        if (m_Types[i] == nullptr || parameter == nullptr || !parameter->IsAssignableFrom(m_Types[i]))
            throw Engine::ArgumentException(
                "Cannot bind to the target method because its signature is not compatible with that of the "
                "delegate type.");
    }
    if (!m_Method->IsStatic() &&
        (m_Target.Type() == nullptr || !m_Method->DeclaringType()->IsAssignableFrom(m_Target.Type())))
        throw Engine::ArgumentException("Cannot bind to the target method: the target's type does not declare it.");
    if (!m_Method->IsStatic()) m_BoxedTarget = m_Target.ToBox();
}

void UpdatableInvokableCall::Invoke(ArgumentSpan args) {
    if (m_IsEventDefined) {
        // A longer array than the parameters is refused before any stored argument changes.
        if (args.size() > m_Args.size()) throw Engine::IndexOutOfRangeException();
        // With three parameters and one event argument, positions 1 and 2 keep their stored
        // values. What is written here stays in m_Args for later calls.
        for (std::size_t i = 0; i < args.size(); ++i) m_Args[i] = args[i];
    }
    // m_Args always has the parameters' count, so only the types remain to check.
    for (std::size_t i = 0; i < m_Args.size(); ++i) ThrowOnInvalidArg(m_Types[i], m_Args[i], m_MethodName, m_TargetAssembly);
    if (!AllowInvoke(m_Target)) return;
    // An empty box cannot become a value type. This test follows AllowInvoke, so a call that is
    // skipped does not throw for it.
    for (std::size_t i = 0; i < m_Args.size(); ++i)
        if (m_Args[i].IsNone() && m_Types[i]->IsValueType()) throw Engine::NullReferenceException();
    m_Method->Invoke(m_BoxedTarget, ArgumentSpan(m_Args.data(), m_Args.size()));
}

bool UpdatableInvokableCall::Find(const Engine::Box& targetObj, const Engine::MethodInfo* method) const {
    if (method == nullptr || method != m_Method) return false;
    // The method alone is not enough, since two targets may share it.
    return ListenerTarget(targetObj).Identity() == m_Target.Identity();
}

}  // namespace Travok::UI::KrEvents
