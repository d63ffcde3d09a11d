#pragma once
// The typed call wrappers.
//
//   InvokableCall2<T...>      one listener action of 0 to 10 typed arguments; the typed Invoke calls it
//                             without boxing, the untyped one checks an argument array first
//   CachedInvokableCall2<T>   a method with one argument fixed when the wrapper was made
#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/base/Exceptions.h"
#include "ui/events/BaseInvokableCall2.h"

namespace Travok::UI::KrEvents {

namespace CallDetail {

// Whether a method takes exactly these parameter types as the registry sees them (a string by value and by
// const reference are the same parameter).
template <class... T>
bool ParametersAre(const Engine::MethodInfo& method) {
    if (method.ParameterCount() != sizeof...(T)) return false;
    std::size_t i = 0;
    bool same = true;
    ((same = same && ArgumentTraits<T>::Type() != nullptr && method.ParameterType(i++) == ArgumentTraits<T>::Type()),
     ...);
    return same;
}

// Binds `method` to `target` as an action. A method whose C++ signature is spelt otherwise than the action
// (const references) but takes the same parameter types is called through its invoker.
template <class... T>
SerialAction<T...> BindAction(const ListenerTarget& target, const Engine::MethodInfo& method) {
    using Sig = void(T...);
    if (method.Signature() == typeid(Sig)) {
        if (method.IsStatic()) return method.template CreateDelegate<Sig>();
        return method.template CreateDelegate<Sig>(target.Object(), target.Type(), target.Owner());
    }
    if (!method.CanInvoke() || !ParametersAre<T...>(method) ||
        (!method.IsStatic() && (target.Type() == nullptr || !method.DeclaringType()->IsAssignableFrom(target.Type()))))
        throw Engine::ArgumentException(
            "Cannot bind to the target method because its signature is not compatible with that of the delegate "
            "type.");
    const Engine::MethodInfo* m = &method;
    Engine::Box boxedTarget = method.IsStatic() ? Engine::Box() : target.ToBox();
    return SerialAction<T...>([m, boxedTarget](T... args) {
        const std::array<Engine::Box, sizeof...(T)> boxed{ArgumentTraits<T>::ToBox(args)...};
        m->Invoke(boxedTarget, std::span<const Engine::Box>(boxed.data(), boxed.size()));
    });
}

}  // namespace CallDetail

template <class... T>
class InvokableCall2 : public BaseInvokableCall2 {
public:
    using Action = SerialAction<T...>;
    static constexpr std::size_t kArity = sizeof...(T);
    static_assert(kArity <= 10, "listeners take at most 10 arguments");

    // Binds `theFunction` to `target` (see BaseInvokableCall2 for the checks); a method that does not fit the
    // action raises ArgumentException and no wrapper is made.
    InvokableCall2(const ListenerTarget& target, const Engine::MethodInfo* theFunction)
        : BaseInvokableCall2(target, theFunction), m_Target(target), m_Method(theFunction) {
        m_Delegate = CallDetail::BindAction<T...>(target, *theFunction);
        m_TypedSignature = Signature();
    }
    InvokableCall2(const Engine::Box& target, const Engine::MethodInfo* theFunction)
        : InvokableCall2(ListenerTarget(target), theFunction) {}
    InvokableCall2(const EngineObject& target, const Engine::MethodInfo* theFunction)
        : InvokableCall2(ListenerTarget(target), theFunction) {}

    // Wraps an action of code; an empty action makes a wrapper that fails when it is called.
    explicit InvokableCall2(Action action) : m_Delegate(std::move(action)) {
        m_Target = ListenerTarget::OfAction(m_Delegate, &m_Method);
        m_TypedSignature = Signature();
    }

    // The checked untyped call: count, then each element's type, then the destroyed-target test.
    void Invoke(ArgumentSpan args) override {
        if constexpr (kArity == 0) {
            // A listener without parameters does not look at the array.
            static_cast<void>(args);
            Invoke();
        } else {
            if (args.size() != kArity) ThrowInvalidSize(kArity);
            CheckArguments(args, std::index_sequence_for<T...>{});
            if (!AllowInvoke(m_Target)) return;
            CallUnboxed(args, std::index_sequence_for<T...>{});
        }
    }

    // The typed call: no array, no checks beyond the destroyed-target test.
    void Invoke(const T&... args) {
        if (AllowInvoke(m_Target)) m_Delegate(args...);
    }

    bool Find(const Engine::Box& targetObj, const Engine::MethodInfo* method) const override {
        if (m_Delegate.IsEmpty()) throw Engine::NullReferenceException();
        if (method == nullptr || m_Method != method) return false;
        return ListenerTarget(targetObj).Identity() == m_Target.Identity();
    }

    const Action& Delegate() const noexcept { return m_Delegate; }
    const ListenerTarget& Target() const noexcept { return m_Target; }
    // The registered method the action calls; none for an action of an unregistered function.
    const Engine::MethodInfo* Method() const noexcept { return m_Method; }

    // What the events compare TypedSignature() with to call a wrapper typed.
    static const void* Signature() noexcept {
        static const char key = 0;
        return &key;
    }

private:
    template <std::size_t... I>
    void CheckArguments(ArgumentSpan args, std::index_sequence<I...>) const {
        (ThrowOnInvalidArg<T>(args[I], m_MethodName, m_TargetAssembly), ...);
    }
    template <std::size_t... I>
    void CallUnboxed(ArgumentSpan args, std::index_sequence<I...>) const {
        // Braced initialisation converts left to right, before the action is called.
        std::tuple<std::remove_cvref_t<T>...> values{ArgumentTraits<T>::FromBox(args[I])...};
        std::apply(m_Delegate, std::move(values));
    }

    Action m_Delegate;
    ListenerTarget m_Target;
    const Engine::MethodInfo* m_Method = nullptr;
};

template <class T>
class CachedInvokableCall2 : public InvokableCall2<T> {
public:
    CachedInvokableCall2(const EngineObject& target, const Engine::MethodInfo* theFunction, const T& arg)
        : InvokableCall2<T>(target, theFunction) {
        m_Args[0] = ArgumentTraits<T>::ToBox(arg);
        // The fixed argument always counts: the events never call this wrapper typed.
        this->m_TypedSignature = nullptr;
    }

    using InvokableCall2<T>::Invoke;
    // Ignores the given array: the checked call runs over the fixed argument.
    void Invoke(ArgumentSpan) override { InvokableCall2<T>::Invoke(ArgumentSpan(m_Args.data(), m_Args.size())); }

    const Engine::Box& Argument() const noexcept { return m_Args[0]; }

private:
    std::array<Engine::Box, 1> m_Args;
};

}  // namespace Travok::UI::KrEvents
