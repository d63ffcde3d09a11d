#pragma once
// Delegates and events with identity.
//
//   Delegate<R(Args...)>  a callable with an identity: a member binding is (target, method), a free function
//                         is its address, any other callable is its own instance (copies share it).
//   MakeDelegate(obj, &T::Method)
//                         binds a member function; a shared_ptr target is kept alive by the delegate (as the
//                         handler list of an event keeps its listeners), a raw pointer target is not owned.
//   Event<Args...>        an ordered list of Delegate<void(Args...)>: Add, Remove by identity, Invoke in
//                         subscription order over the list as it was when Invoke started.
//
// Neither is thread-safe: events are raised and subscribed on the main thread.
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"

namespace Engine {

template <class Signature>
class Delegate;

namespace DelegateDetail {

// Member-function pointers are at most two words on the ABIs we build for.
constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> {
    using Class = const C;
    using Signature = R(A...);
};

template <class F, class R, class... A>
constexpr bool kCallableAs = std::is_void_v<R> ? std::is_invocable_v<F, A...> : std::is_invocable_r_v<R, F, A...>;

template <class T>
struct IsDelegate : std::false_type {};
template <class S>
struct IsDelegate<Delegate<S>> : std::true_type {};

}  // namespace DelegateDetail

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}

    // Any callable: a function pointer has the identity of its address; anything else (lambda, functor,
    // std::function) is stored once and its copies share that identity.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!DelegateDetail::IsDelegate<D>::value && !std::is_same_v<D, std::nullptr_t> &&
                                       DelegateDetail::kCallableAs<D&, R, Args...>>>
    Delegate(F&& f) {
        if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
            if (f == nullptr) return;
            m_Kind = Kind::Function;
            StoreMethod(f);
            m_Invoke = &InvokeFunction<D>;
        } else {
            auto holder = std::make_shared<D>(std::forward<F>(f));
            m_Identity = holder.get();
            m_Holder = std::move(holder);
            m_Kind = Kind::Callable;
            m_Invoke = &InvokeCallable<D>;
        }
    }

    // A member binding on a target that must outlive the delegate (or be removed before it dies).
    template <class T, class M>
    static Delegate Bind(T* target, M method) {
        Delegate d;
        if (target == nullptr || method == nullptr) throw ArgumentNullException(target == nullptr ? "target" : "method");
        using C = typename DelegateDetail::MemberTraits<M>::Class;
        C* object = target;
        d.m_Kind = Kind::Member;
        d.m_Identity = const_cast<void*>(static_cast<const void*>(object));
        d.StoreMethod(method);
        d.m_Invoke = &InvokeMember<C, M>;
        return d;
    }

    // A member binding that keeps its target alive.
    template <class T, class M>
    static Delegate Bind(std::shared_ptr<T> target, M method) {
        Delegate d = Bind(target.get(), method);
        d.m_Holder = std::move(target);
        return d;
    }

    explicit operator bool() const noexcept { return m_Invoke != nullptr; }
    bool IsEmpty() const noexcept { return m_Invoke == nullptr; }

    // Calling an empty delegate is a null-reference failure, as calling a null delegate is.
    R operator()(Args... args) const {
        if (m_Invoke == nullptr) throw NullReferenceException();
        return m_Invoke(*this, std::forward<Args>(args)...);
    }

    // The bound object of a member binding, else null; callers use it to skip handlers of destroyed objects.
    void* Target() const noexcept { return m_Kind == Kind::Member ? m_Identity : nullptr; }
    bool IsMemberBinding() const noexcept { return m_Kind == Kind::Member; }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a.m_Kind == b.m_Kind && a.m_Identity == b.m_Identity &&
               std::memcmp(a.m_Method, b.m_Method, sizeof a.m_Method) == 0;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) noexcept { return a.IsEmpty(); }

private:
    enum class Kind : unsigned char { Empty, Callable, Function, Member };
    using Invoker = R (*)(const Delegate&, Args&&...);

    template <class M>
    void StoreMethod(M m) noexcept {
        static_assert(sizeof(M) <= DelegateDetail::kMethodBytes, "member pointer larger than expected");
        std::memcpy(m_Method, &m, sizeof(M));
    }
    template <class M>
    M LoadMethod() const noexcept {
        M m;
        std::memcpy(&m, m_Method, sizeof(M));
        return m;
    }

    template <class D>
    static R InvokeCallable(const Delegate& self, Args&&... args) {
        D& f = *static_cast<D*>(self.m_Identity);
        if constexpr (std::is_void_v<R>)
            static_cast<void>(f(std::forward<Args>(args)...));
        else
            return f(std::forward<Args>(args)...);
    }
    template <class D>
    static R InvokeFunction(const Delegate& self, Args&&... args) {
        D f = self.template LoadMethod<D>();
        if constexpr (std::is_void_v<R>)
            static_cast<void>(f(std::forward<Args>(args)...));
        else
            return f(std::forward<Args>(args)...);
    }
    template <class C, class M>
    static R InvokeMember(const Delegate& self, Args&&... args) {
        C* object = static_cast<C*>(self.m_Identity);
        M method = self.template LoadMethod<M>();
        if constexpr (std::is_void_v<R>)
            static_cast<void>((object->*method)(std::forward<Args>(args)...));
        else
            return (object->*method)(std::forward<Args>(args)...);
    }

    Invoker m_Invoke = nullptr;
    void* m_Identity = nullptr;             // the callable's storage or the member binding's target
    std::shared_ptr<void> m_Holder;         // owns the callable, or keeps a shared target alive
    unsigned char m_Method[DelegateDetail::kMethodBytes] = {};
    Kind m_Kind = Kind::Empty;
};

// Binds obj->method as a delegate of the method's own signature.
template <class T, class M>
auto MakeDelegate(T* obj, M method) {
    return Delegate<typename DelegateDetail::MemberTraits<M>::Signature>::Bind(obj, method);
}
template <class T, class M>
auto MakeDelegate(const std::shared_ptr<T>& obj, M method) {
    return Delegate<typename DelegateDetail::MemberTraits<M>::Signature>::Bind(obj, method);
}

// An ordered handler list. Copies share the list until one of them changes (copy on write), which is also
// what makes changes during Invoke safe: Invoke holds the list it started with.
template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    // Adding an empty delegate does nothing.
    void Add(const Handler& handler) {
        if (handler.IsEmpty()) return;
        Writable().push_back(handler);
    }

    // Removes the last-added handler equal to the given one; false when there is none.
    bool Remove(const Handler& handler) {
        if (!m_List || handler.IsEmpty()) return false;
        for (std::size_t i = m_List->size(); i-- > 0;) {
            if ((*m_List)[i] == handler) {
                auto& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    bool Contains(const Handler& handler) const {
        if (!m_List) return false;
        for (const Handler& h : *m_List)
            if (h == handler) return true;
        return false;
    }

    void Clear() noexcept { m_List.reset(); }
    int Count() const noexcept { return m_List ? static_cast<int>(m_List->size()) : 0; }
    bool IsEmpty() const noexcept { return Count() == 0; }
    explicit operator bool() const noexcept { return !IsEmpty(); }

    // Calls every handler in subscription order. Handlers added or removed meanwhile take effect for the next
    // Invoke. An exception from a handler stops the invocation and propagates.
    template <class... A>
    void Invoke(A&&... args) const {
        if (!m_List || m_List->empty()) return;
        std::shared_ptr<std::vector<Handler>> snapshot = m_List;
        for (const Handler& h : *snapshot) h(args...);
    }

private:
    std::vector<Handler>& Writable() {
        if (!m_List)
            m_List = std::make_shared<std::vector<Handler>>();
        else if (m_List.use_count() > 1)
            m_List = std::make_shared<std::vector<Handler>>(*m_List);
        return *m_List;
    }

    std::shared_ptr<std::vector<Handler>> m_List;
};

}  // namespace Engine
