#pragma once
// Registering a type, once, in the class's own .cpp at global scope:
//
//   ENGINE_REGISTER_TYPE(Travok::Foo, "Travok.Foo", "Assembly-CSharp")
//       .Base<Travok::Bar>()                      // one base (default: System.Object, System.ValueType for
//       .Interface<Travok::IBaz>()                //   .ValueType(), System.Enum for enumerations)
//       .Method("OnClick", &Travok::Foo::OnClick)
//       .Method<void(int)>("SetCount", &Travok::Foo::SetCount, Engine::MethodAccess::Private);
//
//   ENGINE_REGISTER_TYPE(Travok::Mode, "Travok.Mode", "Assembly-CSharp").Value("Off", Travok::Mode::Off);
//
// What the builder finds by itself: a parameterless factory (default-constructible, not abstract; replace it
// with .Factory(fn) or drop it with .NoFactory()), abstractness, the run-time type of polymorphic classes, and
// the serialisation entry points: a member VisitFields(V&) (template or taking Engine::FieldVisitor&) and the
// hooks OnBeforeSerialize() / OnAfterDeserialize(). A class that registers a field visitor includes
// engine/serial/FieldVisitor.h before registering.
//
// Private members (methods, VisitFields, hooks) need ENGINE_REFLECTION_ACCESS inside the class.
// Only registered methods can be found or called by name.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/base/Delegate.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"

// Grants the registration and the serialiser access to private members.
#define ENGINE_REFLECTION_ACCESS                  \
    template <class>                              \
    friend struct ::Engine::TypeRegistration;     \
    template <class>                              \
    friend class ::Engine::TypeBuilder;           \
    friend struct ::Engine::ReflectAccess

#define ENGINE_REGISTER_TYPE(Type, fullName, assembly)                     \
    template <>                                                            \
    const EngineRegistrationToken Engine::TypeRegistration<Type>::token =  \
        ::Engine::TypeBuilder<Type>(fullName, assembly)

namespace Engine {

struct RegistrationToken {
    const TypeInfo* type = nullptr;
};

// One specialisation per registered type holds its registration; see ENGINE_REGISTER_TYPE.
template <class T>
struct TypeRegistration {
    static const RegistrationToken token;
};

// Everything that calls members a class may keep private.
struct ReflectAccess {
    template <class T>
    static constexpr bool kHasVisitFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };
    template <class T>
    static constexpr bool kHasBeforeWrite = requires(T& t) { t.OnBeforeSerialize(); };
    template <class T>
    static constexpr bool kHasAfterRead = requires(T& t) { t.OnAfterDeserialize(); };

    template <class T, class V>
    static void VisitFields(T& t, V& v) {
        t.VisitFields(v);
    }
    template <class T>
    static void BeforeWrite(T& t) {
        if constexpr (kHasBeforeWrite<T>) t.OnBeforeSerialize();
    }
    template <class T>
    static void AfterRead(T& t) {
        if constexpr (kHasAfterRead<T>) t.OnAfterDeserialize();
    }
};

// Defined by engine/serial/FieldVisitor.h.
template <class T>
void VisitFieldsOf(void* object, FieldVisitor& visitor);

namespace ReflectDetail {

// The type a parameter or result stands for in the registry: references, cv and pointers dropped; holders
// (shared_ptr, engine references) stand for their pointee; a Box stands for System.Object.
template <class P>
struct Reflected {
    using type = std::remove_cvref_t<P>;
};
template <class P>
    requires std::is_pointer_v<std::remove_cvref_t<P>>
struct Reflected<P> {
    using type = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
};
template <class P>
    requires BoxPointer<std::remove_cvref_t<P>>
struct Reflected<P> {
    using type = std::remove_cv_t<typename BoxPointerTraits<std::remove_cvref_t<P>>::element_type>;
};
template <>
struct Reflected<std::string_view> {
    using type = std::string;
};
template <class P>
using ReflectedT = typename Reflected<P>::type;

// Whether a parameter of type P can be filled from a Box and a result of type R boxed.
template <class P>
concept Unboxable = requires(const Box& b) { b.As<std::remove_cvref_t<P>>(); } &&
                    (!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>);
template <class R>
concept Boxable = std::is_void_v<R> || std::is_constructible_v<Box, R>;

template <class M>
struct MethodTraits;
#define ENGINE_REFLECT_METHOD_TRAITS(QUALS)                          \
    template <class C, class R, class... A>                          \
    struct MethodTraits<R (C::*)(A...) QUALS> {                      \
        using Class = C;                                             \
        using Result = R;                                            \
        using Args = std::tuple<A...>;                               \
        using Signature = R(A...);                                   \
        static constexpr bool kInvokable = (Unboxable<A> && ...) && Boxable<R>; \
    };
ENGINE_REFLECT_METHOD_TRAITS()
ENGINE_REFLECT_METHOD_TRAITS(const)
ENGINE_REFLECT_METHOD_TRAITS(noexcept)
ENGINE_REFLECT_METHOD_TRAITS(const noexcept)
#undef ENGINE_REFLECT_METHOD_TRAITS

template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    using Signature = R(A...);
    static constexpr bool kInvokable = (Unboxable<A> && ...) && Boxable<R>;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <class R, class Call>
Box CallAndBox(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return Box();
    } else {
        return Box(call());
    }
}

template <class Fn, class Traits, class Args = typename Traits::Args>
struct Invoker;
template <class Fn, class Traits, class... A>
struct Invoker<Fn, Traits, std::tuple<A...>> {
    template <std::size_t... I, class Call>
    static Box Run([[maybe_unused]] std::span<const Box> args, Call&& call, std::index_sequence<I...>) {
        // Braced initialisation unboxes left to right, so the first bad argument is the one reported.
        std::tuple<std::remove_cvref_t<A>...> values{args[I].template As<std::remove_cvref_t<A>>()...};
        return CallAndBox<typename Traits::Result>([&]() -> decltype(auto) {
            return call(static_cast<A&&>(std::get<I>(values))...);
        });
    }
};

template <class T, class M>
struct MemberThunks {
    using Traits = MethodTraits<M>;
    using Sig = typename Traits::Signature;
    using C = typename Traits::Class;

    static Box Invoke(const MethodInfo& m, void* target, std::span<const Box> args);
    static void Bind(const MethodInfo& m, void* target, std::shared_ptr<void> keepAlive, void* out);
    static bool Match(const MethodInfo& m, const void* d);
};

template <class F>
struct StaticThunks {
    using Traits = FunctionTraits<F>;
    using Sig = typename Traits::Signature;

    static Box Invoke(const MethodInfo& m, void* target, std::span<const Box> args);
    static void Bind(const MethodInfo& m, void* target, std::shared_ptr<void> keepAlive, void* out);
    static bool Match(const MethodInfo& m, const void* d);
};

template <class T>
struct FieldVisitorOf {
    using type = FieldVisitor;
};
template <class T>
inline constexpr bool kSerialVisible = requires { sizeof(typename FieldVisitorOf<T>::type); };

}  // namespace ReflectDetail

// Fluent registration of one type; finished (and published) when converted to a RegistrationToken.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(std::string_view fullName, std::string_view assembly);
    TypeBuilder(const TypeBuilder&) = delete;

    template <class B>
    TypeBuilder& Base();
    template <class I>
    TypeBuilder& Interface();
    TypeBuilder& AsInterface() {
        m_Info->m_Interface = true;
        m_Info->m_Abstract = true;
        m_Info->m_Factory = nullptr;
        return *this;
    }
    TypeBuilder& ValueType() {
        m_Info->m_ValueType = true;
        return *this;
    }
    TypeBuilder& Abstract() {
        m_Info->m_Abstract = true;
        m_Info->m_Factory = nullptr;
        return *this;
    }
    TypeBuilder& NoFactory() {
        m_Info->m_Factory = nullptr;
        return *this;
    }
    // A factory of the caller's own, for classes that must be made in a particular way. F: a captureless
    // callable returning std::shared_ptr<T>.
    template <class F>
    TypeBuilder& Factory(F);

    template <class M>
        requires std::is_member_function_pointer_v<M>
    TypeBuilder& Method(std::string_view name, M method, MethodAccess access = MethodAccess::Public);
    // Picks one overload: .Method<void(int)>("Set", &Foo::Set).
    template <class Sig, class C>
        requires std::is_function_v<Sig> && std::is_class_v<C>
    TypeBuilder& Method(std::string_view name, Sig C::*method, MethodAccess access = MethodAccess::Public) {
        return Method<Sig C::*>(name, method, access);
    }
    template <class F>
        requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>
    TypeBuilder& StaticMethod(std::string_view name, F function, MethodAccess access = MethodAccess::Public);

    // Enumerations: one named member.
    template <class E = T>
        requires std::is_enum_v<E>
    TypeBuilder& Value(std::string_view name, E value) {
        m_Info->m_EnumMembers.push_back({std::string(name), static_cast<int64_t>(value)});
        return *this;
    }

    // A field visitor written outside the class (for classes whose state is reached through properties):
    // void Visit(void* object, Engine::FieldVisitor& v), where object points at a T. Such a visitor writes
    // fields back only while v.IsReading().
    TypeBuilder& Fields(TypeInfo::VisitFieldsFn visit) {
        m_Info->m_VisitFields = visit;
        return *this;
    }

    // Built-in kinds (used by the engine's own registrations).
    TypeBuilder& Code(TypeCode code, bool primitive) {
        m_Info->m_Code = code;
        m_Info->m_Primitive = primitive;
        m_Info->m_ValueType = code != TypeCode::String && code != TypeCode::Object;
        return *this;
    }
    TypeBuilder& NoBase() {
        m_NoBase = true;
        return *this;
    }
    // A base with no C++ relation (the roots): no pointer adjustment.
    template <class B>
    TypeBuilder& RootBase() {
        m_Info->m_Base.reset(new TypeInfo::Edge{LazyType(typeid(B)), nullptr});
        m_HasBase = true;
        return *this;
    }

    operator RegistrationToken() { return Finish(TypeRegistry::Instance()); }
    RegistrationToken Finish(TypeRegistry& registry);

private:
    template <class Thunks, class Fn>
    std::unique_ptr<MethodInfo> NewMethod(std::string_view name, Fn fn, MethodAccess access, bool isStatic);

    std::unique_ptr<TypeInfo> m_Info;
    bool m_NoBase = false;
    bool m_HasBase = false;
};

// ---- builder ----

template <class T>
TypeBuilder<T>::TypeBuilder(std::string_view fullName, std::string_view assembly)
    : m_Info(new TypeInfo(typeid(T))) {
    m_Info->SetNames(fullName, assembly);
    if constexpr (std::is_enum_v<T>) {
        m_Info->m_Code = TypeCode::Enum;
        m_Info->m_ValueType = true;
        using U = std::underlying_type_t<T>;
        m_Info->m_EnumUnderlying = std::is_same_v<U, int32_t>    ? TypeCode::Int32
                                   : std::is_same_v<U, uint32_t> ? TypeCode::UInt32
                                   : std::is_same_v<U, int64_t>  ? TypeCode::Int64
                                   : std::is_same_v<U, uint64_t> ? TypeCode::UInt64
                                   : std::is_same_v<U, int16_t>  ? TypeCode::Int16
                                   : std::is_same_v<U, uint16_t> ? TypeCode::UInt16
                                   : std::is_same_v<U, int8_t>   ? TypeCode::SByte
                                                                 : TypeCode::Byte;
    }
    if constexpr (std::is_class_v<T>) {
        m_Info->m_Abstract = std::is_abstract_v<T>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            m_Info->m_Factory = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        if constexpr (std::is_polymorphic_v<T>) {
            m_Info->m_DynamicType = [](const void* p) { return TypeOfIndex(typeid(*static_cast<const T*>(p))); };
            m_Info->m_ToDynamic = [](void* p) { return dynamic_cast<void*>(static_cast<T*>(p)); };
        }
        if constexpr (ReflectAccess::kHasVisitFields<T>) {
            static_assert(ReflectDetail::kSerialVisible<T>,
                          "a class with VisitFields must include engine/serial/FieldVisitor.h before registering");
            m_Info->m_VisitFields = &VisitFieldsOf<T>;
        }
        if constexpr (ReflectAccess::kHasBeforeWrite<T>)
            m_Info->m_BeforeWrite = [](void* p) { ReflectAccess::BeforeWrite(*static_cast<T*>(p)); };
        if constexpr (ReflectAccess::kHasAfterRead<T>)
            m_Info->m_AfterRead = [](void* p) { ReflectAccess::AfterRead(*static_cast<T*>(p)); };
    }
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    m_Info->m_Base.reset(new TypeInfo::Edge{
        LazyType(typeid(B)), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    m_HasBase = true;
    return *this;
}

template <class T>
template <class I>
TypeBuilder<T>& TypeBuilder<T>::Interface() {
    static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>: I must be a base class of T");
    m_Info->m_Interfaces.emplace_back(
        TypeInfo::Edge{LazyType(typeid(I)), [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); }});
    return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Factory(F) {
    static_assert(std::is_empty_v<F> && std::is_default_constructible_v<F>, "Factory: pass a captureless callable");
    m_Info->m_Factory = [] { return std::shared_ptr<void>(std::shared_ptr<T>(F{}())); };
    return *this;
}

template <class T>
template <class Thunks, class Fn>
std::unique_ptr<MethodInfo> TypeBuilder<T>::NewMethod(std::string_view name, Fn fn, MethodAccess access, bool isStatic) {
    using Traits = typename Thunks::Traits;
    std::unique_ptr<MethodInfo> m(new MethodInfo());
    m->m_Name = std::string(name);
    m->m_Declaring = m_Info.get();
    m->m_Access = access;
    m->m_Static = isStatic;
    m->m_Signature = &typeid(typename Traits::Signature);
    m->m_Return = std::make_unique<LazyType>(typeid(ReflectDetail::ReflectedT<typename Traits::Result>));
    [&]<class... A>(std::tuple<A...>*) {
        (m->m_Params.emplace_back(typeid(ReflectDetail::ReflectedT<A>)), ...);
    }(static_cast<typename Traits::Args*>(nullptr));
    static_assert(sizeof(Fn) <= sizeof(m->m_Fn));
    std::memcpy(m->m_Fn, &fn, sizeof(Fn));
    if constexpr (Traits::kInvokable) m->m_Invoke = &Thunks::Invoke;
    m->m_Bind = &Thunks::Bind;
    m->m_Match = &Thunks::Match;
    return m;
}

template <class T>
template <class M>
    requires std::is_member_function_pointer_v<M>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, M method, MethodAccess access) {
    using C = std::remove_const_t<typename ReflectDetail::MethodTraits<M>::Class>;
    static_assert(std::is_same_v<C, T>, "register a method on the class that declares it");
    m_Info->m_Methods.push_back(NewMethod<ReflectDetail::MemberThunks<T, M>>(name, method, access, false));
    m_Info->m_MethodView.push_back(m_Info->m_Methods.back().get());
    return *this;
}

template <class T>
template <class F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>
TypeBuilder<T>& TypeBuilder<T>::StaticMethod(std::string_view name, F function, MethodAccess access) {
    m_Info->m_Methods.push_back(NewMethod<ReflectDetail::StaticThunks<F>>(name, function, access, true));
    m_Info->m_MethodView.push_back(m_Info->m_Methods.back().get());
    return *this;
}

template <class T>
RegistrationToken TypeBuilder<T>::Finish(TypeRegistry& registry) {
    if (!m_Info) return {};
    if (!m_HasBase && !m_NoBase && !m_Info->m_Interface) {
        std::type_index root = m_Info->IsEnum()        ? std::type_index(typeid(ReflectRoots::Enum))
                               : m_Info->m_ValueType   ? std::type_index(typeid(ReflectRoots::ValueType))
                                                       : std::type_index(typeid(Box));
        m_Info->m_Base.reset(new TypeInfo::Edge{LazyType(root), nullptr});
    }
    return {registry.Add(std::move(m_Info))};
}

// ---- method thunks ----

namespace ReflectDetail {

template <class T, class M>
Box MemberThunks<T, M>::Invoke(const MethodInfo& m, void* target, std::span<const Box> args) {
    M method = m.template LoadFn<M>();
    C* object = static_cast<T*>(target);
    return Invoker<M, Traits>::Run(
        args, [&](auto&&... a) -> decltype(auto) { return (object->*method)(static_cast<decltype(a)&&>(a)...); },
        std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
}

template <class T, class M>
void MemberThunks<T, M>::Bind(const MethodInfo& m, void* target, std::shared_ptr<void> keepAlive, void* out) {
    M method = m.template LoadFn<M>();
    C* object = static_cast<T*>(target);
    auto& d = *static_cast<Delegate<Sig>*>(out);
    if (keepAlive)
        d = Delegate<Sig>::Bind(std::shared_ptr<C>(std::move(keepAlive), object), method);
    else
        d = Delegate<Sig>::Bind(object, method);
}

template <class T, class M>
bool MemberThunks<T, M>::Match(const MethodInfo& m, const void* d) {
    const auto& given = *static_cast<const Delegate<Sig>*>(d);
    if (!given.IsMemberBinding()) return false;
    // The target of a member binding is kept as the method's class, so it can be rebound for comparison.
    return Delegate<Sig>::Bind(static_cast<C*>(given.Target()), m.template LoadFn<M>()) == given;
}

template <class F>
Box StaticThunks<F>::Invoke(const MethodInfo& m, void*, std::span<const Box> args) {
    F function = m.template LoadFn<F>();
    return Invoker<F, Traits>::Run(
        args, [&](auto&&... a) -> decltype(auto) { return function(static_cast<decltype(a)&&>(a)...); },
        std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
}

template <class F>
void StaticThunks<F>::Bind(const MethodInfo& m, void*, std::shared_ptr<void>, void* out) {
    *static_cast<Delegate<Sig>*>(out) = Delegate<Sig>(m.template LoadFn<F>());
}

template <class F>
bool StaticThunks<F>::Match(const MethodInfo& m, const void* d) {
    return Delegate<Sig>(m.template LoadFn<F>()) == *static_cast<const Delegate<Sig>*>(d);
}

}  // namespace ReflectDetail

}  // namespace Engine

// For ENGINE_REGISTER_TYPE, which is written at global scope.
using EngineRegistrationToken = ::Engine::RegistrationToken;
