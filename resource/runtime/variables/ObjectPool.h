#pragma once
// ObjectPool<T>: a process-wide free list per type for the engine-facing layer's small records (batch
// requests, request lists, load-handler records), with an optional provider that makes, prepares and
// resets them. Main thread only; it has no upper bound and does not detect an object released twice.
#include <cstdint>
#include <deque>
#include <memory>

namespace Travok::Managers::ResourceManagerV2::Runtime {

template <typename T>
class ObjectPool {
public:
    class IProvider {
    public:
        virtual ~IProvider() = default;
        // Offered to callers; the pool does not read it.
        virtual int32_t Priority() const = 0;
        virtual std::shared_ptr<T> Create() = 0;
        virtual void Use(const std::shared_ptr<T>& obj) = 0;
        virtual void Release(const std::shared_ptr<T>& obj) = 0;
    };

    // Replaces the provider (none allowed) and the free list with `size` fresh objects; Use is not called.
    static void Initialize(std::shared_ptr<IProvider> provider, int32_t size) {
        State& s = TheState();
        s.provider = std::move(provider);
        s.freelist.clear();
        for (int32_t i = 0; i < size; ++i) s.freelist.push_back(Make(s));
    }

    // The oldest free object, or a new one; the provider's Use runs on it either way. Works before
    // Initialize too, as a pool without a provider.
    static std::shared_ptr<T> Get() {
        State& s = TheState();
        std::shared_ptr<T> obj;
        if (s.freelist.empty()) {
            obj = Make(s);
        } else {
            obj = std::move(s.freelist.front());
            s.freelist.pop_front();
        }
        if (s.provider) s.provider->Use(obj);
        return obj;
    }

    // None is ignored.
    static void Release(std::shared_ptr<T> obj) {
        if (!obj) return;
        State& s = TheState();
        if (s.provider) s.provider->Release(obj);
        s.freelist.push_back(std::move(obj));
    }

    static int32_t FreeCount() { return static_cast<int32_t>(TheState().freelist.size()); }

private:
    struct State {
        std::deque<std::shared_ptr<T>> freelist;
        std::shared_ptr<IProvider> provider;
    };
    static State& TheState() {
        static State s_State;
        return s_State;
    }
    static std::shared_ptr<T> Make(State& s) {
        if (s.provider) return s.provider->Create();
        return std::make_shared<T>();
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
