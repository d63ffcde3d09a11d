#pragma once
// EventPool<T>: events queued from any thread and dispatched by numeric id on the main thread.
//
// The queue is locked only while an event is taken out, never while it is handled, so a handler may fire
// further events (from any thread) without blocking; those fired during an update are handled in the
// same update. Handlers are called in subscription order and may unsubscribe themselves or the next
// handler while an event is being handled. Event records come from the reference pool and go back to it
// once handled, so handlers must not keep them.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/base/ResFrameworkMultiDictionary.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

enum class EventPoolMode : uint8_t {
    Default = 0,
    AllowNoHandler = 1,
    AllowMultiHandler = 2,
    AllowDuplicateHandler = 4,
};
constexpr EventPoolMode operator|(EventPoolMode a, EventPoolMode b) {
    return static_cast<EventPoolMode>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(EventPoolMode mode, EventPoolMode flag) {
    return (static_cast<uint8_t>(mode) & static_cast<uint8_t>(flag)) != 0;
}

template <typename T>
class EventPool {
    static_assert(std::is_base_of_v<BaseEventArgs, T>, "events derive from BaseEventArgs");

public:
    using Handler = ResFrameworkAction<const ResFrameworkObject&, T&>;

    // A queued (sender, event) pair, itself pooled.
    class Event final : public IReference {
    public:
        const ResFrameworkObject& Sender() const { return m_Sender; }
        const std::shared_ptr<T>& EventArgs() const { return m_EventArgs; }
        static std::shared_ptr<Event> Create(ResFrameworkObject sender, std::shared_ptr<T> e) {
            auto wrapper = ReferencePool::Acquire<Event>();
            wrapper->m_Sender = std::move(sender);
            wrapper->m_EventArgs = std::move(e);
            return wrapper;
        }
        void Clear() override {
            m_Sender = nullptr;
            m_EventArgs = nullptr;
        }

    private:
        ResFrameworkObject m_Sender;
        std::shared_ptr<T> m_EventArgs;
    };

    explicit EventPool(EventPoolMode mode) : m_EventPoolMode(mode) {}
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    // Ids that have handlers.
    int32_t EventHandlerCount() const { return m_EventHandlers.Count(); }
    int32_t EventCount() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return static_cast<int32_t>(m_Events.size());
    }
    int32_t Count(int32_t id) const { return m_EventHandlers[id].Count(); }

    bool Check(int32_t id, const Handler& handler) const {
        if (!handler) throw ResFrameworkException("Event handler is invalid.");
        return m_EventHandlers.Contains(id, handler);
    }

    void Subscribe(int32_t id, const Handler& handler) {
        if (!handler) throw ResFrameworkException("Event handler is invalid.");
        if (!m_EventHandlers.Contains(id)) {
            m_EventHandlers.Add(id, handler);
        } else if (!HasFlag(m_EventPoolMode, EventPoolMode::AllowMultiHandler)) {
            throw ResFrameworkException(Utility::Text::Format("Event '{0}' not allow multi handler.", id));
        } else if (!HasFlag(m_EventPoolMode, EventPoolMode::AllowDuplicateHandler) && Check(id, handler)) {
            throw ResFrameworkException(Utility::Text::Format("Event '{0}' not allow duplicate handler.", id));
        } else {
            m_EventHandlers.Add(id, handler);
        }
    }

    void Unsubscribe(int32_t id, const Handler& handler) {
        if (!handler) throw ResFrameworkException("Event handler is invalid.");
        // The node that goes is the id's first one with this handler. Events being handled whose next node
        // it is move on to the node after it; the same handler under another id (or again under this one)
        // stays where it is, so no walk skips a handler that is still subscribed.
        typename ResFrameworkMultiDictionary<int32_t, Handler>::Range range;
        Node* removed = nullptr;
        if (m_EventHandlers.TryGetValue(id, range)) {
            for (Node* n = range.First(); n != nullptr && n != range.Terminal(); n = n->Next()) {
                if (n->Value() == handler) {
                    removed = n;
                    break;
                }
            }
        }
        if (removed == nullptr)
            throw ResFrameworkException(Utility::Text::Format("Event '{0}' not exists specified handler.", id));
        Node* after = removed->Next() != range.Terminal() ? removed->Next() : nullptr;
        for (auto& [e, next] : m_CachedNodes)
            if (next == removed) next = after;
        m_EventHandlers.Remove(id, handler);
    }

    void SetDefaultHandler(const Handler& handler) { m_DefaultHandler = handler; }

    // Queues the event; safe from any thread.
    void Fire(const ResFrameworkObject& sender, std::shared_ptr<T> e) {
        if (!e) throw ResFrameworkException("Event is invalid.");
        std::shared_ptr<Event> wrapper = Event::Create(sender, std::move(e));
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Events.push_back(std::move(wrapper));
    }

    // Handles the event at once, on the caller's thread.
    void FireNow(const ResFrameworkObject& sender, std::shared_ptr<T> e) {
        if (!e) throw ResFrameworkException("Event is invalid.");
        HandleEvent(sender, std::move(e));
    }

    void Update(float elapseSeconds, float realElapseSeconds) {
        (void)elapseSeconds;
        (void)realElapseSeconds;
        for (;;) {
            std::shared_ptr<Event> wrapper;
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                if (m_Events.empty()) return;
                wrapper = std::move(m_Events.front());
                m_Events.pop_front();
            }
            struct GiveBack {
                std::shared_ptr<Event>& wrapper;
                ~GiveBack() { ReferencePool::Release(std::move(wrapper)); }
            } giveBack{wrapper};
            HandleEvent(wrapper->Sender(), wrapper->EventArgs());
        }
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Events.clear();
    }

    void Shutdown() {
        Clear();
        m_EventHandlers.Clear();
        m_CachedNodes.clear();
        m_DefaultHandler = Handler();
    }

private:
    using Node = ResFrameworkLinkedListNode<Handler>;

    void HandleEvent(const ResFrameworkObject& sender, std::shared_ptr<T> e) {
        bool noHandlerException = false;
        const int32_t id = e->Id();
        typename ResFrameworkMultiDictionary<int32_t, Handler>::Range range;
        if (m_EventHandlers.TryGetValue(id, range)) {
            Node* current = range.First();
            T* key = e.get();
            try {
                while (current != nullptr && current != range.Terminal()) {
                    m_CachedNodes[key] = current->Next() != range.Terminal() ? current->Next() : nullptr;
                    const Handler handler = current->Value();  // the node may be recycled by the handler
                    handler(sender, *e);
                    current = m_CachedNodes[key];
                }
            } catch (...) {
                m_CachedNodes.erase(key);
                ReferencePool::Release(std::move(e));
                throw;
            }
            m_CachedNodes.erase(key);
        } else if (m_DefaultHandler) {
            m_DefaultHandler(sender, *e);
        } else if (!HasFlag(m_EventPoolMode, EventPoolMode::AllowNoHandler)) {
            noHandlerException = true;
        }
        ReferencePool::Release(std::move(e));
        if (noHandlerException)
            throw ResFrameworkException(Utility::Text::Format("Event '{0}' not allow no handler.", id));
    }

    ResFrameworkMultiDictionary<int32_t, Handler> m_EventHandlers;
    mutable std::mutex m_Lock;
    std::deque<std::shared_ptr<Event>> m_Events;
    std::unordered_map<const T*, Node*> m_CachedNodes;
    EventPoolMode m_EventPoolMode;
    Handler m_DefaultHandler;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
