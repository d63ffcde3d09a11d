#pragma once
// A registered method: what stored data may call by name.
//
//   MethodInfo     name, declaring type, parameter and return types, access, static flag, text form, an untyped
//                  invoker over boxed arguments and typed binding to a Delegate. Unique per method: identity is
//                  pointer equality.
//
// A delegate made here is the same delegate Engine::MakeDelegate(target, &T::Method) makes, so the two compare
// equal, and TypeRegistry::FindMethodOf(delegate) finds the MethodInfo back.
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/Exceptions.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

enum class MethodAccess : uint8_t { Public, Protected, Private };

namespace ReflectDetail {
template <class T, class M>
struct MemberThunks;
template <class F>
struct StaticThunks;
}  // namespace ReflectDetail

class MethodInfo {
public:
    MethodInfo(const MethodInfo&) = delete;
    MethodInfo& operator=(const MethodInfo&) = delete;

    const std::string& Name() const noexcept { return m_Name; }
    const TypeInfo* DeclaringType() const noexcept { return m_Declaring; }
    std::size_t ParameterCount() const noexcept { return m_Params.size(); }
    // None for a parameter type that is not registered.
    const TypeInfo* ParameterType(std::size_t index) const { return m_Params.at(index).Get(); }
    std::vector<const TypeInfo*> ParameterTypes() const;
    const TypeInfo* ReturnType() const { return m_Return->Get(); }
    MethodAccess Access() const noexcept { return m_Access; }
    bool IsPublic() const noexcept { return m_Access == MethodAccess::Public; }
    bool IsPrivate() const noexcept { return m_Access == MethodAccess::Private; }
    bool IsStatic() const noexcept { return m_Static; }
    // "Void Foo(Int32, System.String)": primitives and Void by short name, other types by full name.
    std::string ToString() const;
    // The C++ signature R(Args...) that delegates of this method have.
    const std::type_info& Signature() const noexcept { return *m_Signature; }
    bool CanInvoke() const noexcept { return m_Invoke != nullptr; }

    // Calls the method on `target` (an object given as `targetType`; null for a static method) with boxed
    // arguments and boxes the result (none for Void). Checks first: the target (ArgumentNullException "target"
    // for an instance method without one; ArgumentException when its type does not derive from the declaring
    // type), the count (ArgumentException "Parameter count mismatch."), then each argument in order: none for a
    // value-type parameter is a NullReferenceException, a value of another type an ArgumentException
    // "Object of type '{0}' cannot be converted to type '{1}'.". Exceptions of the method itself pass unchanged.
    Box Invoke(void* target, const TypeInfo* targetType, std::span<const Box> args) const;
    Box Invoke(const Box& target, std::span<const Box> args) const;
    template <class T>
    Box Invoke(T* target, std::span<const Box> args) const;

    // A delegate of signature Sig bound to target. Sig must be exactly the method's signature (else
    // ArgumentException); an instance method needs a target (ArgumentNullException "target") of a type
    // derived from the declaring type; a static method takes none (ArgumentException).
    template <class Sig, class T>
    Delegate<Sig> CreateDelegate(T* target) const;
    template <class Sig, class T>
    Delegate<Sig> CreateDelegate(const std::shared_ptr<T>& target) const;  // keeps the target alive
    template <class Sig>
    Delegate<Sig> CreateDelegate() const;  // static methods
    // Untyped target: `target` points at an object of `targetType`; `keepAlive` (may be empty) owns it.
    template <class Sig>
    Delegate<Sig> CreateDelegate(void* target, const TypeInfo* targetType, std::shared_ptr<void> keepAlive = {}) const;

    // Whether `d` calls this method (on any target).
    template <class Sig>
    bool IsMethodOf(const Delegate<Sig>& d) const;

private:
    template <class>
    friend class TypeBuilder;
    friend class TypeRegistry;
    template <class, class>
    friend struct ReflectDetail::MemberThunks;
    template <class>
    friend struct ReflectDetail::StaticThunks;

    using InvokeFn = Box (*)(const MethodInfo&, void* target, std::span<const Box> args);
    // Writes a Delegate<Signature()> bound to target (as the declaring type) into out.
    using BindFn = void (*)(const MethodInfo&, void* target, std::shared_ptr<void> keepAlive, void* out);
    // Whether the Delegate<Signature()> at `d` is a binding of this method.
    using MatchFn = bool (*)(const MethodInfo&, const void* d);

    MethodInfo() = default;
    void* PrepareTarget(void* target, const TypeInfo* targetType, bool forBinding) const;
    void* BindTarget(void* target, const TypeInfo* targetType) const;
    static void ThrowSignatureMismatch();

    template <class F>
    F LoadFn() const noexcept {
        F f;
        std::memcpy(&f, m_Fn, sizeof(F));
        return f;
    }

    std::string m_Name;
    const TypeInfo* m_Declaring = nullptr;
    std::deque<LazyType> m_Params;  // filled once, before the method is published
    std::unique_ptr<LazyType> m_Return;
    MethodAccess m_Access = MethodAccess::Public;
    bool m_Static = false;
    const std::type_info* m_Signature = nullptr;
    InvokeFn m_Invoke = nullptr;
    BindFn m_Bind = nullptr;
    MatchFn m_Match = nullptr;
    alignas(void*) unsigned char m_Fn[2 * sizeof(void*)] = {};
};

// ---- templates ----

template <class T>
Box MethodInfo::Invoke(T* target, std::span<const Box> args) const {
    if (target == nullptr) return Invoke(static_cast<void*>(nullptr), nullptr, args);
    Box boxed = Box::Object(target);
    return Invoke(boxed, args);
}

template <class Sig>
Delegate<Sig> MethodInfo::CreateDelegate(void* target, const TypeInfo* targetType, std::shared_ptr<void> keepAlive) const {
    if (typeid(Sig) != *m_Signature) ThrowSignatureMismatch();
    void* asDeclaring = BindTarget(target, targetType);
    Delegate<Sig> d;
    m_Bind(*this, asDeclaring, std::move(keepAlive), &d);
    return d;
}

template <class Sig, class T>
Delegate<Sig> MethodInfo::CreateDelegate(T* target) const {
    if (target == nullptr) return CreateDelegate<Sig>(nullptr, nullptr);
    Box boxed = Box::Object(target);
    return CreateDelegate<Sig>(boxed.ObjectPointer(), boxed.Type());
}

template <class Sig, class T>
Delegate<Sig> MethodInfo::CreateDelegate(const std::shared_ptr<T>& target) const {
    if (target == nullptr) return CreateDelegate<Sig>(nullptr, nullptr);
    Box boxed = Box::Object(target);
    return CreateDelegate<Sig>(boxed.ObjectPointer(), boxed.Type(), boxed.ObjectHandle());
}

template <class Sig>
Delegate<Sig> MethodInfo::CreateDelegate() const {
    return CreateDelegate<Sig>(nullptr, nullptr);
}

template <class Sig>
bool MethodInfo::IsMethodOf(const Delegate<Sig>& d) const {
    if (typeid(Sig) != *m_Signature || d.IsEmpty()) return false;
    return m_Match(*this, &d);
}

}  // namespace Engine
