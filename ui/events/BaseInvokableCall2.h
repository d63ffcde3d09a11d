#pragma once
// Call wrappers: one per listener of a serialisable event. This header holds what every wrapper shares.
//
//   SerialAction<T...>     a listener: a delegate taking 0 to 10 arguments, returning nothing
//   EngineObject           a reference to an engine object that may be none or destroyed
//   ListenerTarget         what a wrapper knows of its listener's object: identity, type, engine liveness
//   BaseInvokableCall2     the untyped call with its argument checks, Find, and the names messages show
//
// The typed wrapper InvokableCall2<T...> and CachedInvokableCall2<T> are in InvokableCall2.h; the wrapper for
// parameter types known only at run time, UpdatableInvokableCall, in UpdatableInvokableCall.h.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/events/ArgumentTraits.h"

namespace Travok::UI::KrEvents {

template <class... T>
using SerialAction = Engine::Delegate<void(T...)>;

using EngineObject = Engine::Ref<Engine::Object>;

// The registered type of engine objects (Engine.Object).
const Engine::TypeInfo* EngineObjectType();

// An object given as a box (registered types) or as an engine reference, seen the same way by every wrapper.
class ListenerTarget {
public:
    ListenerTarget() = default;
    // `object` points at an instance as `type`; a null pointer gives none.
    ListenerTarget(void* object, const Engine::TypeInfo* type);
    explicit ListenerTarget(const Engine::Box& object);
    explicit ListenerTarget(const EngineObject& object);

    // The object an action is bound to. A binding of a registered method names its object's type, so an
    // engine object behind it is recognised; a binding of an unregistered method has an anonymous target;
    // a free function or a callable has none. `method` receives the registered method, if any.
    template <class Sig>
    static ListenerTarget OfAction(const Engine::Delegate<Sig>& action, const Engine::MethodInfo** method = nullptr);

    bool IsNone() const noexcept { return m_Identity == nullptr; }
    // The object as Type() (what method binding and invoking take), and its owner when it is shared.
    void* Object() const noexcept { return m_Object; }
    const std::shared_ptr<void>& Owner() const noexcept { return m_Owner; }
    // A box of the object as Type(); none when the type is unknown.
    Engine::Box ToBox() const;
    // The object's address as its most derived class: equal for the same object whatever it was given as.
    const void* Identity() const noexcept { return m_Identity; }
    const Engine::TypeInfo* Type() const noexcept { return m_Type; }
    bool IsEngineObject() const noexcept { return m_Engine != nullptr; }
    const Engine::Object* EngineObjectPointer() const noexcept { return m_Engine; }
    // The engine object as a reference (sharing its owner); none for anything else.
    EngineObject ToEngineObject() const;
    // True only for an engine object that has been destroyed (or whose memory is already gone).
    bool IsDestroyedEngineObject() const noexcept {
        if (m_Engine == nullptr) return false;
        if (m_Tracked && m_Weak.expired()) return true;
        return m_Engine->IsDestroyed();
    }
    // The object as messages show it: an engine object's text, else its type's full name; "" for none.
    std::string ToString() const;
    // The type's full name and module, as "Travok.Foo, Assembly-CSharp"; "" when unknown.
    std::string QualifiedTypeName() const;

private:
    void SetEngineObject(const Engine::Object* object);

    void* m_Object = nullptr;
    const void* m_Identity = nullptr;
    const Engine::TypeInfo* m_Type = nullptr;
    std::shared_ptr<void> m_Owner;
    const Engine::Object* m_Engine = nullptr;
    std::weak_ptr<const Engine::Object> m_Weak;
    bool m_Tracked = false;  // the engine object is owned by shared_ptr, so its memory can be watched
};

template <class Sig>
ListenerTarget ListenerTarget::OfAction(const Engine::Delegate<Sig>& action, const Engine::MethodInfo** method) {
    if (method != nullptr) *method = nullptr;
    if (action.IsEmpty()) return {};
    const Engine::MethodInfo* m = Engine::TypeRegistry::Instance().FindMethodOf(action);
    if (method != nullptr) *method = m;
    if (action.Target() == nullptr) return {};
    if (m != nullptr && !m->IsStatic()) return ListenerTarget(action.Target(), m->DeclaringType());
    ListenerTarget anonymous;
    anonymous.m_Object = action.Target();
    anonymous.m_Identity = action.Target();
    return anonymous;
}

class BaseInvokableCall2 {
public:
    BaseInvokableCall2(const BaseInvokableCall2&) = delete;
    BaseInvokableCall2& operator=(const BaseInvokableCall2&) = delete;
    virtual ~BaseInvokableCall2() = default;

    // The untyped call: arguments by position in an array.
    virtual void Invoke(ArgumentSpan args) = 0;
    // Whether this wrapper calls `method` on the very object `targetObj` (two absent targets are the same).
    virtual bool Find(const Engine::Box& targetObj, const Engine::MethodInfo* method) const = 0;

    // Set when the wrapper was bound from a method: the target's type and the method's name.
    const std::string& targetAssembly() const noexcept { return m_TargetAssembly; }
    const std::string& methodName() const noexcept { return m_MethodName; }

    // Non-null for a plain typed wrapper (not one with fixed arguments): the events call those typed.
    const void* TypedSignature() const noexcept { return m_TypedSignature; }

protected:
    BaseInvokableCall2() = default;
    // Checks the pair (ArgumentNullException "function" / "target", ArgumentException "target must be null")
    // and records the target's type and the method's name.
    BaseInvokableCall2(const ListenerTarget& target, const Engine::MethodInfo* function);

    template <class T>
    static void ThrowOnInvalidArg(const Engine::Box& arg, const std::string& methodName,
                                  const std::string& targetAssembly) {
        if (arg.IsNone() || ArgumentTraits<T>::IsInstance(arg)) return;
        ThrowWrongType(arg, ArgumentTraits<T>::FullName(), methodName, targetAssembly);
    }
    // The same for a parameter type known at run time.
    static void ThrowOnInvalidArg(const Engine::TypeInfo* type, const Engine::Box& arg, const std::string& methodName,
                                  const std::string& targetAssembly);
    static bool AllowInvoke(const ListenerTarget& target) noexcept { return !target.IsDestroyedEngineObject(); }

    [[noreturn]] static void ThrowInvalidSize(std::size_t expected);
    [[noreturn]] static void ThrowWrongType(const Engine::Box& arg, const std::string& expected,
                                            const std::string& methodName, const std::string& targetAssembly);

    std::string m_TargetAssembly;
    std::string m_MethodName;
    const void* m_TypedSignature = nullptr;
};

}  // namespace Travok::UI::KrEvents
