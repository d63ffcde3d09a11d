#pragma once
// The typed events that UI code declares and raises: SerialEvent2<> (no argument) and SerialEvent2<T...>
// with 1 to 10 arguments. Each use declares a small subclass of its own, so that every event has a type of
// its own for serialisation:
//
//   class ToggleEvent : public SerialEvent2<bool> {};
//   toggle.onValueChanged.AddListener(Engine::MakeDelegate(this, &Panel::OnToggle));
//   toggle.onValueChanged.Invoke(true);
//
// Invoking calls the wrappers of the event's own types typed (no array, no boxing, no allocation), a wrapper
// without parameters without arguments, and every other wrapper through its untyped call with the event's
// arguments in the reused argument array.
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/log/Log.h"
#include "ui/events/InvokableCall2.h"
#include "ui/events/SerialEventBase2.h"

namespace Travok::UI::KrEvents {

template <class... T>
class SerialEvent2 : public SerialEventBase2 {
public:
    using Action = SerialAction<T...>;
    using Call = InvokableCall2<T...>;
    static constexpr std::size_t kArity = sizeof...(T);
    static_assert(kArity <= 10, "events take at most 10 arguments");

    SerialEvent2() = default;

    using SerialEventBase2::AddListener;
    using SerialEventBase2::AddPersistentListener;
    using SerialEventBase2::FindMethod_Impl;
    using SerialEventBase2::GetDelegate;
    using SerialEventBase2::Invoke;
    using SerialEventBase2::RegisterPersistentListener;
    using SerialEventBase2::RemoveListener;

    // Appends a runtime listener, called from the next invoke on (after the stored listeners and the runtime
    // listeners added before it). Adding the same action twice calls it twice. An empty action is refused.
    void AddListener(Action call) {
        if (call.IsEmpty()) throw Engine::ArgumentNullException("call");
        AddCall(GetDelegate(std::move(call)));
    }

    // Removes every runtime listener with the action's target and method; stored listeners stay.
    void RemoveListener(const Action& call) {
        if (call.IsEmpty()) throw Engine::NullReferenceException();
        const Engine::MethodInfo* method = nullptr;
        const ListenerTarget target = ListenerTarget::OfAction(call, &method);
        const Engine::Box targetBox = target.ToBox();
        CallList().RemoveListenerIf([&](const BaseInvokableCall2& c) {
            if (c.TypedSignature() == Call::Signature() && static_cast<const Call&>(c).Delegate() == call) return true;
            return method != nullptr && c.Find(targetBox, method);
        });
    }

    void Invoke(const T&... args) {
        InvokableCallList2::InvokeScope scope(CallList());
        // The array feeds event-defined records only when their calls are rebuilt now.
        if (CallsDirty()) Fill(args...);
        const InvokableCallList2::Snapshot& calls = PrepareInvoke(ArgumentSpan(m_InvokeArray.data(), kArity));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            BaseInvokableCall2* call = calls[i];
            const void* signature = call->TypedSignature();
            if (signature == Call::Signature()) {
                static_cast<Call*>(call)->Invoke(args...);
            } else if (signature == InvokableCall2<>::Signature()) {
                static_cast<InvokableCall2<>*>(call)->Invoke();
            } else {
                Fill(args...);
                call->Invoke(ArgumentSpan(m_InvokeArray.data(), kArity));
            }
        }
    }

    // Stored listeners from code: a new record for the action's target and method, with the event's
    // arguments. A registration that fails leaves no record behind.
    void AddPersistentListener(const Action& call,
                               SerialEventCallState callState = SerialEventCallState::RuntimeOnly) {
        AddAndRegister([&](int index) {
            if (!RegisterPersistentListener(index, call)) return false;
            SetPersistentListenerState(index, callState);
            return true;
        });
    }
    bool RegisterPersistentListener(int index, const Action& call) {
        if (call.IsEmpty()) {
            Engine::Log::Warning("Registering a Listener requires an action");
            return false;
        }
        const ActionInfo info = Describe(call);
        return SerialEventBase2::RegisterPersistentListener(index, info.target, info.method);
    }

    const Engine::MethodInfo* FindMethod_Impl(const Engine::TypeInfo* targetObj, const std::string& name) const override {
        return GetValidMethodInfo(targetObj, name, ParameterTypes());
    }
    std::shared_ptr<BaseInvokableCall2> GetDelegate(const ListenerTarget& target,
                                                    const Engine::MethodInfo* theFunction) const override {
        return std::make_shared<Call>(target, theFunction);
    }
    std::span<const Engine::TypeInfo* const> ParameterTypes() const override {
        static const std::array<const Engine::TypeInfo*, kArity> types{ArgumentTraits<T>::Type()...};
        return std::span<const Engine::TypeInfo* const>(types.data(), types.size());
    }

private:
    static std::shared_ptr<BaseInvokableCall2> GetDelegate(Action action) {
        return std::make_shared<Call>(std::move(action));
    }

    void Fill(const T&... args) {
        if constexpr (kArity > 0) {
            std::size_t i = 0;
            ((m_InvokeArray[i++] = ArgumentTraits<T>::ToBox(args)), ...);
        }
    }

    std::array<Engine::Box, kArity> m_InvokeArray;
};

}  // namespace Travok::UI::KrEvents
