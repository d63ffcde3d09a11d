#pragma once
// The system's side of the Java bridge.
//
//   JavaObject     a handle to a Java object: made with `new` of a class, or answered by a call
//   JavaClass      a handle to a class, for static members
//   JavaRunnable   a java.lang.Runnable whose run() calls a C++ action (a proxy the Java side may run on
//                  any thread of its own)
//
// Arguments may be bool, int32_t, int64_t, float, double, text, JavaObject, JavaRunnable, String[]
// (std::vector<std::string>), byte[] (std::vector<uint8_t>), nullptr or JavaValue. Results: void, those
// kinds, std::optional<...> of an array or text (none for null) or JavaValue; a null String reads as "".
// Every operation raises JavaException when the bridge is unavailable (any platform but Android), when a
// class, member or conversion is missing, or when the Java side throws.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "engine/java/JavaRegistry.h"
#include "engine/java/JavaValue.h"

namespace Engine {

class JavaObject;

class JavaRunnable {
public:
    explicit JavaRunnable(std::function<void()> action);
    const JavaRef& Ref() const { return m_Ref; }

private:
    JavaRef m_Ref;
};

namespace JavaDetail {

template <class T>
JavaValue ToJava(T&& v);

template <class R>
R FromJavaResult(const JavaValue& v);

std::shared_ptr<JavaClassDef> RequireClass(const std::string& className);

}  // namespace JavaDetail

class JavaObject {
public:
    JavaObject() = default;
    // new className(args...)
    template <class... A>
    explicit JavaObject(const std::string& className, A&&... args) {
        JavaBridge::RequireAvailable();
        m_Class = JavaDetail::RequireClass(className);
        const JavaValue values[] = {JavaValue(), JavaDetail::ToJava(std::forward<A>(args))...};
        m_Object = m_Class->Construct(std::span<const JavaValue>(values + 1, sizeof...(A)));
    }
    // A handle to an object the Java side answered (none for null).
    static JavaObject FromRef(JavaRef ref);

    bool IsNull() const noexcept { return !m_Object; }
    explicit operator bool() const noexcept { return static_cast<bool>(m_Object); }
    const JavaRef& Ref() const noexcept { return m_Object; }
    std::string ClassName() const;

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        JavaBridge::RequireAvailable();
        RequireObject();
        const JavaValue values[] = {JavaValue(), JavaDetail::ToJava(std::forward<A>(args))...};
        return JavaDetail::FromJavaResult<R>(
            m_Object->Invoke(method, std::span<const JavaValue>(values + 1, sizeof...(A))));
    }
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        JavaBridge::RequireAvailable();
        RequireClassHandle();
        const JavaValue values[] = {JavaValue(), JavaDetail::ToJava(std::forward<A>(args))...};
        return JavaDetail::FromJavaResult<R>(
            m_Class->CallStatic(method, std::span<const JavaValue>(values + 1, sizeof...(A))));
    }
    template <class R>
    R Get(const std::string& field) const {
        JavaBridge::RequireAvailable();
        RequireObject();
        return JavaDetail::FromJavaResult<R>(m_Object->GetField(field));
    }
    template <class V>
    void Set(const std::string& field, V&& value) const {
        JavaBridge::RequireAvailable();
        RequireObject();
        m_Object->SetField(field, JavaDetail::ToJava(std::forward<V>(value)));
    }
    template <class R>
    R GetStatic(const std::string& field) const {
        JavaBridge::RequireAvailable();
        RequireClassHandle();
        return JavaDetail::FromJavaResult<R>(m_Class->GetStatic(field));
    }
    template <class V>
    void SetStatic(const std::string& field, V&& value) const {
        JavaBridge::RequireAvailable();
        RequireClassHandle();
        m_Class->SetStatic(field, JavaDetail::ToJava(std::forward<V>(value)));
    }

    // Lets go of the handle; the object itself lives on while the Java side holds it.
    void Dispose() noexcept {
        m_Object.reset();
        m_Class.reset();
    }

protected:
    void RequireObject() const;
    void RequireClassHandle() const;

    std::shared_ptr<const JavaClassDef> m_Class;
    JavaRef m_Object;
};

class JavaClass : public JavaObject {
public:
    explicit JavaClass(const std::string& className);
};

// ---- conversions ----

namespace JavaDetail {

template <class T>
JavaValue ToJava(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, JavaValue>) return v;
    else if constexpr (std::is_same_v<D, JavaObject> || std::is_same_v<D, JavaClass>) return JavaValue(v.Ref());
    else if constexpr (std::is_same_v<D, JavaRunnable>) return JavaValue(v.Ref());
    else if constexpr (std::is_same_v<D, JavaRef>) return JavaValue(v);
    else if constexpr (std::is_same_v<D, std::nullptr_t>) return JavaValue();
    else if constexpr (std::is_same_v<D, bool>) return JavaValue(v);
    else if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int16_t> || std::is_same_v<D, int8_t>)
        return JavaValue(static_cast<int32_t>(v));
    else if constexpr (std::is_same_v<D, int64_t>) return JavaValue(v);
    else if constexpr (std::is_same_v<D, float>) return JavaValue(v);
    else if constexpr (std::is_same_v<D, double>) return JavaValue(v);
    else if constexpr (std::is_convertible_v<T, std::string>) return JavaValue(std::string(std::forward<T>(v)));
    else if constexpr (std::is_same_v<D, std::vector<std::string>> || std::is_same_v<D, std::vector<uint8_t>>)
        return JavaValue(std::forward<T>(v));
    else static_assert(sizeof(D) == 0, "not a Java kind");
}

template <class R>
R FromJavaResult(const JavaValue& v) {
    if constexpr (std::is_void_v<R>) {
        (void)v;
    } else if constexpr (std::is_same_v<R, JavaObject>) {
        return JavaObject::FromRef(v.AsObject());
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
        if (v.IsNull()) return std::nullopt;
        return v.AsString();
    } else if constexpr (std::is_same_v<R, std::optional<std::vector<uint8_t>>>) {
        if (v.IsNull()) return std::nullopt;
        return v.AsByteArray();
    } else if constexpr (std::is_same_v<R, std::optional<std::vector<std::string>>>) {
        if (v.IsNull()) return std::nullopt;
        return v.AsStringArray();
    } else {
        return From<R>(v);
    }
}

}  // namespace JavaDetail

}  // namespace Engine
