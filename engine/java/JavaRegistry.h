#pragma once
// The Java side of the bridge, written in C++: classes with constructors, static and instance methods and
// static fields, defined by tests and by the player in place of the Java code of a device.
//
//   JavaInstance   one Java-side object: its class, fields, and any C++ state its class keeps
//   JavaClassDef   one Java-side class; members are found by name and argument count
//   JavaRegistry   the classes by name ("a.b.C" or "a/b/C"); java.lang.System and the player classes are
//                  defined from the start (JavaBridge.h)
//
// Typed members take and return bool, int32_t, int64_t, float, double, std::string, JavaRef,
// std::vector<std::string>, std::vector<uint8_t> or JavaValue (void results too); an argument of another
// kind fails the call with JavaException. A member may throw JavaException to play a Java exception;
// any other exception reaches the caller as a java.lang.RuntimeException.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/java/JavaValue.h"

namespace Engine {

class JavaClassDef;

class JavaInstance : public std::enable_shared_from_this<JavaInstance> {
public:
    explicit JavaInstance(std::shared_ptr<const JavaClassDef> type) : m_Class(std::move(type)) {}

    const JavaClassDef& Class() const { return *m_Class; }
    const std::string& ClassName() const;

    JavaValue GetField(const std::string& name) const;
    void SetField(const std::string& name, JavaValue value);

    // C++ state of a class's own (the Java object's private fields).
    template <class T>
    std::shared_ptr<T> State() const {
        std::lock_guard<std::mutex> l(m_Lock);
        return std::static_pointer_cast<T>(m_State);
    }
    void SetState(std::shared_ptr<void> state) {
        std::lock_guard<std::mutex> l(m_Lock);
        m_State = std::move(state);
    }

    // A call made on the Java side (one fake calling another, a UI thread running a runnable).
    JavaValue Invoke(const std::string& method, std::span<const JavaValue> args = {});

private:
    std::shared_ptr<const JavaClassDef> m_Class;
    mutable std::mutex m_Lock;
    std::map<std::string, JavaValue> m_Fields;
    std::shared_ptr<void> m_State;
};

namespace JavaDetail {

template <class T>
struct Callable : Callable<decltype(&T::operator())> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Callable<R(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};

template <class T>
T From(const JavaValue& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, JavaValue>) return v;
    else if constexpr (std::is_same_v<D, bool>) return v.AsBoolean();
    else if constexpr (std::is_same_v<D, int32_t>) return v.AsInt();
    else if constexpr (std::is_same_v<D, int64_t>) return v.AsLong();
    else if constexpr (std::is_same_v<D, float>) return v.AsFloat();
    else if constexpr (std::is_same_v<D, double>) return v.AsDouble();
    else if constexpr (std::is_same_v<D, std::string>) return v.AsString();
    else if constexpr (std::is_same_v<D, JavaRef>) return v.AsObject();
    else if constexpr (std::is_same_v<D, std::vector<std::string>>) return v.AsStringArray();
    else if constexpr (std::is_same_v<D, std::vector<uint8_t>>) return v.AsByteArray();
    else static_assert(sizeof(D) == 0, "not a Java kind");
}

template <class Traits, std::size_t Skip, class F, std::size_t... I, class... Lead>
JavaValue Apply(F& fn, std::span<const JavaValue> args, std::index_sequence<I...>, Lead&... lead) {
    using R = typename Traits::Result;
    if constexpr (std::is_void_v<R>) {
        fn(lead..., From<std::tuple_element_t<I + Skip, typename Traits::Args>>(args[I])...);
        return JavaValue();
    } else {
        return JavaValue(fn(lead..., From<std::tuple_element_t<I + Skip, typename Traits::Args>>(args[I])...));
    }
}

}  // namespace JavaDetail

class JavaClassDef {
public:
    using StaticFn = std::function<JavaValue(std::span<const JavaValue>)>;
    using MethodFn = std::function<JavaValue(JavaInstance&, std::span<const JavaValue>)>;
    using CtorFn = std::function<void(JavaInstance&, std::span<const JavaValue>)>;

    explicit JavaClassDef(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    // Untyped forms, for members that take several shapes.
    JavaClassDef& StaticMethodRaw(const std::string& name, int argumentCount, StaticFn fn);
    JavaClassDef& MethodRaw(const std::string& name, int argumentCount, MethodFn fn);
    JavaClassDef& ConstructorRaw(int argumentCount, CtorFn fn);

    // fn(typed args...)
    template <class F>
    JavaClassDef& StaticMethod(const std::string& name, F fn) {
        using T = JavaDetail::Callable<std::decay_t<F>>;
        constexpr std::size_t n = std::tuple_size_v<typename T::Args>;
        return StaticMethodRaw(name, static_cast<int>(n), [fn](std::span<const JavaValue> args) mutable {
            return JavaDetail::Apply<T, 0>(fn, args, std::make_index_sequence<n>{});
        });
    }
    // fn(JavaInstance& self, typed args...)
    template <class F>
    JavaClassDef& Method(const std::string& name, F fn) {
        using T = JavaDetail::Callable<std::decay_t<F>>;
        constexpr std::size_t n = std::tuple_size_v<typename T::Args> - 1;
        return MethodRaw(name, static_cast<int>(n), [fn](JavaInstance& self, std::span<const JavaValue> args) mutable {
            return JavaDetail::Apply<T, 1>(fn, args, std::make_index_sequence<n>{}, self);
        });
    }
    // fn(JavaInstance& self, typed args...), returning void
    template <class F>
    JavaClassDef& Constructor(F fn) {
        using T = JavaDetail::Callable<std::decay_t<F>>;
        constexpr std::size_t n = std::tuple_size_v<typename T::Args> - 1;
        return ConstructorRaw(static_cast<int>(n), [fn](JavaInstance& self, std::span<const JavaValue> args) mutable {
            JavaDetail::Apply<T, 1>(fn, args, std::make_index_sequence<n>{}, self);
        });
    }

    JavaClassDef& StaticField(const std::string& name, JavaValue value);
    // A field computed when read (a current activity that changes, say).
    JavaClassDef& StaticFieldGetter(const std::string& name, std::function<JavaValue()> getter);

    // ---- used by the bridge ----
    // Each raises JavaException when the member is missing; the member's own exceptions pass through as
    // described at the top of this file.
    JavaValue CallStatic(const std::string& name, std::span<const JavaValue> args) const;
    JavaValue Call(JavaInstance& self, const std::string& name, std::span<const JavaValue> args) const;
    // A new instance; a class without any constructor has the no-argument one.
    JavaRef Construct(std::span<const JavaValue> args) const;
    JavaValue GetStatic(const std::string& name) const;
    void SetStatic(const std::string& name, JavaValue value);

private:
    friend class JavaRegistry;
    using Key = std::pair<std::string, int>;

    std::string m_Name;
    std::weak_ptr<const JavaClassDef> m_Self;
    mutable std::mutex m_Lock;
    std::map<Key, StaticFn> m_Statics;
    std::map<Key, MethodFn> m_Methods;
    std::map<int, CtorFn> m_Ctors;
    std::map<std::string, JavaValue> m_StaticFields;
    std::map<std::string, std::function<JavaValue()>> m_FieldGetters;
};

class JavaRegistry {
public:
    // The class of that name, made empty when it is not defined yet; members added later replace members
    // of the same name and argument count.
    static JavaClassDef& Define(const std::string& className);
    static std::shared_ptr<JavaClassDef> Find(const std::string& className);
    static bool Remove(const std::string& className);
    // Forgets every class and defines the built-in ones again; for tests that restart in-process.
    static void Reset();
    // "a/b/C" and "a.b.C" name the same class.
    static std::string NormalName(const std::string& className);
};

}  // namespace Engine
