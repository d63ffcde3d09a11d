#pragma once
// Pools of plain objects (not scene objects), shared through shared_ptr.
//
//   ObjectPool<T>   a stack of reusable objects with get and release actions
//   Pool<T>         one process-wide ObjectPool<T> per type, without actions
//   ListPool2<T>    one process-wide pool of lists per element type; a list comes back emptied, capacity kept
//
// Releasing an object that the pool already stores (anywhere in the stack) or releasing none is an error
// that is logged and changes nothing, so Get never hands one object to two owners.
// Main thread only. The process-wide pools empty themselves when tests mimic a new process.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/ProcessResetHooks.h"

namespace Travok::UI::KrGUI::Utility {

namespace PoolDetail {
void LogAlreadyReleased();
void LogReleaseNone();
}  // namespace PoolDetail

template <class T>
class ObjectPool {
public:
    using Element = std::shared_ptr<T>;
    using Action = Engine::Delegate<void(T&)>;

    ObjectPool() = default;
    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    // Objects made by the pool.
    int32_t countAll() const noexcept { return m_CountAll; }
    void SetcountAll(int32_t v) noexcept { m_CountAll = v; }
    int32_t countInactive() const noexcept { return static_cast<int32_t>(m_Stack.size()); }
    int32_t countActive() const noexcept { return m_CountAll - countInactive(); }

    Element Get() {
        Element element;
        if (m_Stack.empty()) {
            element = std::make_shared<T>();
            ++m_CountAll;
        } else {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(const Element& element) {
        if (!element) {
            PoolDetail::LogReleaseNone();
            return;
        }
        // From the top: a double release is nearly always the object released last.
        for (std::size_t i = m_Stack.size(); i-- > 0;) {
            if (m_Stack[i] == element) {
                PoolDetail::LogAlreadyReleased();
                return;
            }
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(element);
    }

    // Forgets every stored object and the count.
    void Clear() noexcept {
        m_Stack.clear();
        m_CountAll = 0;
    }

private:
    std::vector<Element> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int32_t m_CountAll = 0;
};

template <class T>
class Pool {
public:
    static std::shared_ptr<T> Get() { return Instance().Get(); }
    static void Release(const std::shared_ptr<T>& element) { Instance().Release(element); }
    static ObjectPool<T>& Instance() {
        static ObjectPool<T> _objectPool = [] {
            Engine::ProcessResetHooks::Register(&Pool::Reset);
            return ObjectPool<T>();
        }();
        return _objectPool;
    }
    static void Reset() { Instance().Clear(); }
};

template <class T>
class ListPool2 {
public:
    using List = std::vector<T>;
    static std::shared_ptr<List> Get() { return Instance().Get(); }
    // The list is emptied (its capacity kept) before it is stored.
    static void Release(const std::shared_ptr<List>& list) { Instance().Release(list); }
    static ObjectPool<List>& Instance() {
        static ObjectPool<List> s_ListPool = [] {
            Engine::ProcessResetHooks::Register(&ListPool2::Reset);
            return ObjectPool<List>(nullptr, [](List& l) { l.clear(); });
        }();
        return s_ListPool;
    }
    static void Reset() { Instance().Clear(); }
};

}  // namespace Travok::UI::KrGUI::Utility
