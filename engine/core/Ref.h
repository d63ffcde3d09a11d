#pragma once
// Ref<T>: how engine objects are held.
//
// A Ref owns its object through a shared_ptr, so the memory is never dangling, but it follows the engine's
// null rule: a destroyed object tests false and compares equal to none (and to any other destroyed or empty
// Ref), while its run-time type and its last state stay readable. Two live Refs are equal when they hold the
// same object. `->` on an empty Ref raises NullReferenceException; on a destroyed one it still reaches the
// object (reading a destroyed object's name is allowed).
// T may also be an interface that engine objects implement (Ref<IPointerClickHandler>).
// WeakRef<T> does not keep the object's memory.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine {

class Object;

namespace RefDetail {
// Whether the object behind p has been destroyed (a non-engine object never is).
bool IsDestroyed(const Object* p) noexcept;
template <class T>
bool Destroyed(const T* p) noexcept {
    if constexpr (std::is_base_of_v<Object, T>) {
        return IsDestroyed(static_cast<const Object*>(p));
    } else if constexpr (std::is_polymorphic_v<T>) {
        return IsDestroyed(dynamic_cast<const Object*>(p));
    } else {
        return false;
    }
}
template <class T>
const void* Identity(const T* p) noexcept {
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(p);
    else
        return static_cast<const void*>(p);
}
// The owning pointer of an object that is already held by a shared_ptr (raises for one that is not).
std::shared_ptr<Object> SharedFrom(const Object* p);
}  // namespace RefDetail

template <class T>
class Ref {
public:
    using element_type = T;

    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(std::shared_ptr<U> p) noexcept : m_Ptr(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : m_Ptr(other.Shared()) {}
    // From a raw pointer to an object the engine already holds (typically `this`).
    explicit Ref(T* raw) {
        if (raw == nullptr) return;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>)
            obj = raw;
        else
            obj = dynamic_cast<const Object*>(raw);
        if (obj == nullptr) throw InvalidCastException();
        m_Ptr = std::shared_ptr<T>(RefDetail::SharedFrom(obj), raw);
    }

    // The engine's null test: false when empty or destroyed.
    explicit operator bool() const noexcept { return m_Ptr && !RefDetail::Destroyed(m_Ptr.get()); }
    bool IsAlive() const noexcept { return static_cast<bool>(*this); }
    // No object at all (a destroyed object is not empty).
    bool IsEmpty() const noexcept { return !m_Ptr; }
    bool IsDestroyed() const noexcept { return m_Ptr && RefDetail::Destroyed(m_Ptr.get()); }

    T* operator->() const {
        if (!m_Ptr) throw NullReferenceException();
        return m_Ptr.get();
    }
    T& operator*() const {
        if (!m_Ptr) throw NullReferenceException();
        return *m_Ptr;
    }
    // The object, destroyed or not; null when empty.
    T* Get() const noexcept { return m_Ptr.get(); }
    const std::shared_ptr<T>& Shared() const noexcept { return m_Ptr; }
    void Reset() noexcept { m_Ptr.reset(); }

    // Run-time type of the object (readable after destruction); typeid(void) when empty.
    const std::type_info& Type() const noexcept {
        if (!m_Ptr) return typeid(void);
        if constexpr (std::is_polymorphic_v<T>)
            return typeid(*m_Ptr);
        else
            return typeid(T);
    }

    // A Ref of another static type: empty when the object is not a U (destroyed objects still cast).
    template <class U>
    Ref<U> As() const noexcept {
        if (!m_Ptr) return {};
        if constexpr (std::is_convertible_v<T*, U*>) {
            return Ref<U>(std::shared_ptr<U>(m_Ptr));
        } else {
            U* p = dynamic_cast<U*>(m_Ptr.get());
            if (p == nullptr) return {};
            return Ref<U>(std::shared_ptr<U>(m_Ptr, p));
        }
    }
    template <class U>
    bool Is() const noexcept {
        return m_Ptr && dynamic_cast<const U*>(m_Ptr.get()) != nullptr;
    }

    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        const bool an = !a, bn = !b;
        if (an || bn) return an && bn;
        return RefDetail::Identity(a.Get()) == RefDetail::Identity(b.Get());
    }

private:
    std::shared_ptr<T> m_Ptr;
};

// Does not keep the object's memory; Lock() gives an empty Ref once it is gone.
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(const Ref<T>& r) noexcept : m_Ptr(r.Shared()) {}
    Ref<T> Lock() const noexcept { return Ref<T>(m_Ptr.lock()); }
    // Alive: the memory exists and the object is not destroyed.
    bool IsAlive() const noexcept { return static_cast<bool>(Lock()); }
    // The memory is gone.
    bool Expired() const noexcept { return m_Ptr.expired(); }
    void Reset() noexcept { m_Ptr.reset(); }

private:
    std::weak_ptr<T> m_Ptr;
};

template <class T, class U>
Ref<T> StaticRefCast(const Ref<U>& r) noexcept {
    return Ref<T>(std::static_pointer_cast<T>(r.Shared()));
}

}  // namespace Engine

// Hashes by identity, for dictionaries keyed by engine objects.
template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.Get() ? Engine::RefDetail::Identity(r.Get()) : nullptr);
    }
};
