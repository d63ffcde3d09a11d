/*
 * Keeps released records for reuse, one queue per run-time type. A global registry maps each type
 * to a collection that is made once and never freed; ClearAll empties and detaches the
 * collections, and the next lookup attaches them again. Acquire takes the oldest free record or
 * makes one, and Release clears a record and queues it. The registry mutex guards the map and the
 * attached list, a spin lock in each collection guards its queue and counters, and where both are
 * held the registry's is taken first. Record constructors, destructors and Clear run outside both
 * locks.
 */
#include "resource/framework/base/ReferencePool.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "resource/framework/base/Utility.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {

// The queue lock: its critical sections are a handful of instructions, so a spin with a fall-back to
// yielding beats a sleeping mutex.
class SpinLock {
public:
    void lock() noexcept {
        // A waiter spins on a plain load and tries the exchange again only after seeing the flag
        // free, which keeps the cache line from bouncing between cores. The first 63 failed looks
        // pause, later ones yield, and the count is not reset between exchanges. The lock is not
        // recursive: taking it twice on one thread never returns.
        for (int spins = 0; m_Flag.exchange(true, std::memory_order_acquire);) {
            while (m_Flag.load(std::memory_order_relaxed)) {
                if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
                    _mm_pause();
#endif
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock() noexcept { m_Flag.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_Flag{false};
};

// Counters are written only under their collection's lock, so a plain read-modify-write of the atomic is
// exact; being atomic lets statistics be read without the lock.
inline void Bump(std::atomic<int32_t>& counter, int32_t by) {
    // Unsigned addition wraps instead of overflowing: 5 with by = -1 is 5 + 0xFFFFFFFF, which is 4
    // again as int32_t.
    counter.store(static_cast<int32_t>(static_cast<uint32_t>(counter.load(std::memory_order_relaxed)) +
                                       static_cast<uint32_t>(by)),
                  std::memory_order_relaxed);
}

std::atomic<bool> s_EnableStrictCheck{false};

}  // namespace

// The queue and counters of one record type. Push, Pop, Holds and ResetCounters take no lock
// themselves, so callers hold m_Lock around them.
class ReferencePool::ReferenceCollection {
public:
    ReferenceCollection(const std::type_info& type, Factory factory) : m_ReferenceType(&type), m_Factory(factory) {}

    // The free records, oldest released first out (a ring over a vector).
    void Push(std::shared_ptr<IReference>&& reference) {
        // Also true for a ring that has no storage yet (0 == 0), so the mask below always works on
        // a power of two: with 16 slots, head 14 and count 3, the record goes to 17 & 15 = 1.
        if (m_Count == m_Ring.size()) Grow();
        m_Ring[(m_Head + m_Count) & (m_Ring.size() - 1)] = std::move(reference);
        ++m_Count;
    }
    // Callers make sure m_Count is above 0. Moving out leaves the slot null, so the ring keeps no
    // hold on the record.
    std::shared_ptr<IReference> Pop() {
        std::shared_ptr<IReference> r = std::move(m_Ring[m_Head]);
        m_Head = (m_Head + 1) & (m_Ring.size() - 1);
        --m_Count;
        return r;
    }
    bool Holds(const IReference* reference) const {
        for (size_t i = 0; i < m_Count; ++i)
            if (m_Ring[(m_Head + i) & (m_Ring.size() - 1)].get() == reference) return true;
        return false;
    }
    // A record released by another thread while ClearAll ran may sit in the queue already; it stays usable
    // and counted as unused.
    void ResetCounters() {
        m_UnusedReferenceCount.store(static_cast<int32_t>(m_Count), std::memory_order_relaxed);
        m_UsingReferenceCount.store(0, std::memory_order_relaxed);
        m_AcquireReferenceCount.store(0, std::memory_order_relaxed);
        m_ReleaseReferenceCount.store(0, std::memory_order_relaxed);
        m_AddReferenceCount.store(0, std::memory_order_relaxed);
        m_RemoveReferenceCount.store(0, std::memory_order_relaxed);
    }

    SpinLock m_Lock;
    const std::type_info* m_ReferenceType;
    // Null until a caller supplies a factory; GetCollection fills it in once and later ones do not
    // replace it.
    std::atomic<Factory> m_Factory;
    std::atomic<bool> m_Attached{false};
    std::atomic<int32_t> m_UnusedReferenceCount{0};
    std::atomic<int32_t> m_UsingReferenceCount{0};
    std::atomic<int32_t> m_AcquireReferenceCount{0};
    std::atomic<int32_t> m_ReleaseReferenceCount{0};
    std::atomic<int32_t> m_AddReferenceCount{0};
    std::atomic<int32_t> m_RemoveReferenceCount{0};
    size_t m_Count = 0;

private:
    void Grow() {
        const size_t capacity = m_Ring.empty() ? 16 : m_Ring.size() * 2;
        std::vector<std::shared_ptr<IReference>> ring(capacity);
        // Unrolls the ring so the oldest record lands in slot 0, which is what allows the head to
        // be reset.
        for (size_t i = 0; i < m_Count; ++i) ring[i] = std::move(m_Ring[(m_Head + i) & (m_Ring.size() - 1)]);
        m_Ring.swap(ring);
        m_Head = 0;
    }

    std::vector<std::shared_ptr<IReference>> m_Ring;
    size_t m_Head = 0;
};

namespace {

using Collection = ReferencePool::ReferenceCollection;

// Every collection ever made, by type; never freed, so cached pointers stay valid. The attached ones, in
// order of first use, form the pool's visible dictionary.
struct Registry {
    std::mutex lock;
    // The unique_ptr keeps each collection at a fixed address when the map rehashes.
    std::unordered_map<std::type_index, std::unique_ptr<Collection>> all;
    std::vector<Collection*> attached;
};

Registry& TheRegistry() {
    static Registry* s_Registry = new Registry();  // outlives every static that may release at exit
    return *s_Registry;
}

}  // namespace

bool ReferencePool::EnableStrictCheck() { return s_EnableStrictCheck.load(std::memory_order_relaxed); }
void ReferencePool::SetEnableStrictCheck(bool value) { s_EnableStrictCheck.store(value, std::memory_order_relaxed); }

// Counts attached record types, not records.
int32_t ReferencePool::Count() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    return static_cast<int32_t>(registry.attached.size());
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllReferencePoolInfos() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    std::vector<ReferencePoolInfo> infos;
    infos.reserve(registry.attached.size());
    for (Collection* c : registry.attached) {
        // The counters are read one by one without the queue lock, so a row may mix values from
        // before and after a concurrent Acquire or Release.
        infos.emplace_back(*c->m_ReferenceType, c->m_UnusedReferenceCount.load(), c->m_UsingReferenceCount.load(),
                           c->m_AcquireReferenceCount.load(), c->m_ReleaseReferenceCount.load(),
                           c->m_AddReferenceCount.load(), c->m_RemoveReferenceCount.load());
    }
    return infos;
}

void ReferencePool::ClearAll() {
    Registry& registry = TheRegistry();
    std::vector<std::shared_ptr<IReference>> dropped;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        for (Collection* c : registry.attached) {
            std::lock_guard<SpinLock> queueLock(c->m_Lock);
            Bump(c->m_RemoveReferenceCount, static_cast<int32_t>(c->m_Count));
            while (c->m_Count > 0) dropped.push_back(c->Pop());
            c->m_UnusedReferenceCount.store(0, std::memory_order_relaxed);
            c->m_Attached.store(false, std::memory_order_release);
        }
        registry.attached.clear();
    }
    // Records are destroyed outside the locks: a destructor may well use the pool itself.
    dropped.clear();
}

bool ReferencePool::IsAttached(const ReferenceCollection& collection) {
    return collection.m_Attached.load(std::memory_order_acquire);
}

ReferencePool::ReferenceCollection& ReferencePool::GetCollection(const std::type_info& type, Factory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    std::unique_ptr<Collection>& slot = registry.all[std::type_index(type)];
    if (!slot) slot = std::make_unique<Collection>(type, factory);
    Collection& c = *slot;
    if (factory != nullptr && c.m_Factory.load(std::memory_order_relaxed) == nullptr)
        c.m_Factory.store(factory, std::memory_order_relaxed);
    if (!c.m_Attached.load(std::memory_order_relaxed)) {
        {
            // The queue lock is needed because another thread may still hold a pointer to this
            // collection and push into it. Resetting before the release store below means a thread
            // that sees m_Attached true also sees the fresh counters.
            std::lock_guard<SpinLock> queueLock(c.m_Lock);
            c.ResetCounters();
        }
        c.m_Attached.store(true, std::memory_order_release);
        registry.attached.push_back(&c);
    }
    return c;
}

void ReferencePool::CheckType(const std::type_info& type) {
    // Without strict checking, a type not yet in the registry passes and gets an empty collection
    // later; Add still rejects it for lack of a factory, and Remove finds nothing to drop.
    if (!EnableStrictCheck()) return;
    // A type the pool has never made through a typed form is not known to be a concrete record class.
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    auto it = registry.all.find(std::type_index(type));
    if (it == registry.all.end() || it->second->m_Factory.load(std::memory_order_relaxed) == nullptr)
        throw ResFrameworkException(Utility::Text::Format("Reference type '{0}' is invalid.", FullTypeName(type)));
}

std::shared_ptr<IReference> ReferencePool::AcquireFrom(ReferenceCollection& c) {
    {
        std::lock_guard<SpinLock> lock(c.m_Lock);
        Bump(c.m_UsingReferenceCount, 1);
        Bump(c.m_AcquireReferenceCount, 1);
        if (c.m_Count > 0) {
            Bump(c.m_UnusedReferenceCount, -1);
            return c.Pop();
        }
        Bump(c.m_AddReferenceCount, 1);
    }
    // The factory runs after the lock is released, so a record's constructor may acquire from the
    // same pool.
    const Factory factory = c.m_Factory.load(std::memory_order_relaxed);
    if (factory == nullptr)
        throw ResFrameworkException(
            Utility::Text::Format("Reference type '{0}' is invalid.", FullTypeName(*c.m_ReferenceType)));
    return factory();
}

std::shared_ptr<IReference> ReferencePool::Acquire(const std::type_info& referenceType) {
    CheckType(referenceType);
    return AcquireFrom(GetCollection(referenceType, nullptr));
}

namespace {

// Releases find their collection by the record's run-time type; a few recent answers per thread spare
// the registry lock on the hot path.
struct CachedCollection {
    // Matched by address. One type may have several type_info objects across shared libraries;
    // that only costs a registry lookup, since type_index compares the types themselves.
    const std::type_info* type = nullptr;
    Collection* collection = nullptr;
};
thread_local CachedCollection t_Recent[8];
thread_local unsigned t_RecentNext = 0;

}  // namespace

void ReferencePool::Release(std::shared_ptr<IReference> reference) {
    if (!reference) throw ResFrameworkException("Reference is invalid.");
    const IReference& released = *reference;
    // typeid on a reference to a polymorphic class gives the most derived type, so a record passed
    // as IReference still goes back to its own class's queue.
    const std::type_info& type = typeid(released);
    Collection* found = nullptr;
    for (const CachedCollection& recent : t_Recent) {
        // The type is tested first, so the null collection of an unused slot is never
        // dereferenced. A collection detached by ClearAll is skipped, and the lookup below
        // attaches it again.
        if (recent.type == &type && IsAttached(*recent.collection)) {
            found = recent.collection;
            break;
        }
    }
    if (found == nullptr) {
        found = &GetCollection(type, nullptr);
        t_Recent[t_RecentNext++ % 8] = CachedCollection{&type, found};
    }
    Collection& c = *found;
    // Clear runs before the lock is taken: if it releases nested records of the same type, doing
    // so under the spin lock would deadlock.
    reference->Clear();
    const bool strict = EnableStrictCheck();
    std::lock_guard<SpinLock> lock(c.m_Lock);
    if (strict && c.Holds(reference.get())) throw ResFrameworkException("The reference has been released.");
    c.Push(std::move(reference));
    Bump(c.m_UnusedReferenceCount, 1);
    Bump(c.m_ReleaseReferenceCount, 1);
    Bump(c.m_UsingReferenceCount, -1);
}

void ReferencePool::AddTo(ReferenceCollection& c, int32_t count) {
    const Factory factory = c.m_Factory.load(std::memory_order_relaxed);
    // A missing factory is reported even for a count of 0.
    if (factory == nullptr)
        throw ResFrameworkException(
            Utility::Text::Format("Reference type '{0}' is invalid.", FullTypeName(*c.m_ReferenceType)));
    if (count <= 0) return;
    // Made before the lock is taken, so record constructors never run under it.
    std::vector<std::shared_ptr<IReference>> made;
    made.reserve(static_cast<size_t>(count));
    // If a factory throws here, nothing has been queued or counted yet.
    for (int32_t i = 0; i < count; ++i) made.push_back(factory());
    std::lock_guard<SpinLock> lock(c.m_Lock);
    Bump(c.m_AddReferenceCount, count);
    for (auto& r : made) c.Push(std::move(r));
    Bump(c.m_UnusedReferenceCount, count);
}

void ReferencePool::Add(const std::type_info& referenceType, int32_t count) {
    CheckType(referenceType);
    AddTo(GetCollection(referenceType, nullptr), count);
}

void ReferencePool::RemoveFrom(ReferenceCollection& c, int32_t count) {
    // Declared outside the block so the records are destroyed after the lock is released, when
    // their destructors may use the pool.
    std::vector<std::shared_ptr<IReference>> dropped;
    {
        std::lock_guard<SpinLock> lock(c.m_Lock);
        // A count of 10 with 3 free records drops 3; a negative count drops none.
        const int32_t n = std::clamp(count, 0, static_cast<int32_t>(c.m_Count));
        Bump(c.m_RemoveReferenceCount, n);
        Bump(c.m_UnusedReferenceCount, -n);
        for (int32_t i = 0; i < n; ++i) dropped.push_back(c.Pop());
    }
}

void ReferencePool::Remove(const std::type_info& referenceType, int32_t count) {
    CheckType(referenceType);
    RemoveFrom(GetCollection(referenceType, nullptr), count);
}

void ReferencePool::RemoveAllFrom(ReferenceCollection& c) {
    std::vector<std::shared_ptr<IReference>> dropped;
    {
        std::lock_guard<SpinLock> lock(c.m_Lock);
        // Uses m_Count before the loop below brings it down to 0.
        Bump(c.m_RemoveReferenceCount, static_cast<int32_t>(c.m_Count));
        c.m_UnusedReferenceCount.store(0, std::memory_order_relaxed);
        while (c.m_Count > 0) dropped.push_back(c.Pop());
    }
}

void ReferencePool::RemoveAll(const std::type_info& referenceType) {
    CheckType(referenceType);
    RemoveAllFrom(GetCollection(referenceType, nullptr));
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
