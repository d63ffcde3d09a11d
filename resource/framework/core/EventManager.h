#pragma once
// The event module (priority 100): one event pool of game events, offered to game code.
#include <cstdint>
#include <memory>

#include "resource/framework/core/EventPool.h"
#include "resource/framework/core/ResFrameworkModule.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Event {

using GameEventHandler = EventPool<GameEventArgs>::Handler;

class IEventManager {
public:
    virtual ~IEventManager() = default;
    virtual int32_t EventHandlerCount() const = 0;
    virtual int32_t EventCount() const = 0;
    virtual int32_t Count(int32_t id) const = 0;
    virtual bool Check(int32_t id, const GameEventHandler& handler) const = 0;
    virtual void Subscribe(int32_t id, const GameEventHandler& handler) = 0;
    virtual void Unsubscribe(int32_t id, const GameEventHandler& handler) = 0;
    virtual void SetDefaultHandler(const GameEventHandler& handler) = 0;
    // Queued for the next update; safe from any thread.
    virtual void Fire(const ResFrameworkObject& sender, std::shared_ptr<GameEventArgs> e) = 0;
    virtual void FireNow(const ResFrameworkObject& sender, std::shared_ptr<GameEventArgs> e) = 0;
};

class EventManager final : public ResFrameworkModule, public IEventManager {
public:
    EventManager() : m_EventPool(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler) {}

    int32_t Priority() const override { return 100; }
    void Update(float elapseSeconds, float realElapseSeconds) override {
        m_EventPool.Update(elapseSeconds, realElapseSeconds);
    }
    void Shutdown() override { m_EventPool.Shutdown(); }

    int32_t EventHandlerCount() const override { return m_EventPool.EventHandlerCount(); }
    int32_t EventCount() const override { return m_EventPool.EventCount(); }
    int32_t Count(int32_t id) const override { return m_EventPool.Count(id); }
    bool Check(int32_t id, const GameEventHandler& handler) const override { return m_EventPool.Check(id, handler); }
    void Subscribe(int32_t id, const GameEventHandler& handler) override { m_EventPool.Subscribe(id, handler); }
    void Unsubscribe(int32_t id, const GameEventHandler& handler) override { m_EventPool.Unsubscribe(id, handler); }
    void SetDefaultHandler(const GameEventHandler& handler) override { m_EventPool.SetDefaultHandler(handler); }
    void Fire(const ResFrameworkObject& sender, std::shared_ptr<GameEventArgs> e) override {
        m_EventPool.Fire(sender, std::move(e));
    }
    void FireNow(const ResFrameworkObject& sender, std::shared_ptr<GameEventArgs> e) override {
        m_EventPool.FireNow(sender, std::move(e));
    }

private:
    EventPool<GameEventArgs> m_EventPool;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Event
