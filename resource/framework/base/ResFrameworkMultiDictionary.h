#pragma once
// ResFrameworkMultiDictionary<TKey, TValue>: a key to many values, all values of all keys on one shared
// node-recycling list. A key's values are consecutive nodes followed by a terminal node (holding the empty
// value) that belongs to that key alone.
#include <cstdint>
#include <utility>

#include "resource/framework/base/ResFrameworkLinkedList.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename TKey, typename TValue>
class ResFrameworkMultiDictionary {
public:
    using Range = ResFrameworkLinkedListRange<TValue>;
    using Map = ResFrameworkOrderedMap<TKey, Range>;

    int32_t Count() const { return static_cast<int32_t>(m_Dictionary.size()); }
    // The key's range; the empty (invalid) range for an unknown key.
    Range operator[](const TKey& key) const {
        const Range* range = m_Dictionary.get(key);
        return range ? *range : Range();
    }
    void Clear() {
        m_Dictionary.clear();
        m_LinkedList.Clear();
    }
    bool Contains(const TKey& key) const { return m_Dictionary.contains(key); }
    bool Contains(const TKey& key, const TValue& value) const {
        const Range* range = m_Dictionary.get(key);
        return range != nullptr && range->Contains(value);
    }
    bool TryGetValue(const TKey& key, Range& range) const {
        const Range* found = m_Dictionary.get(key);
        if (found == nullptr) return false;
        range = *found;
        return true;
    }

    void Add(const TKey& key, TValue value) {
        if (Range* range = m_Dictionary.get(key)) {
            m_LinkedList.AddBefore(range->Terminal(), std::move(value));
            return;
        }
        auto* first = m_LinkedList.AddLast(std::move(value));
        auto* terminal = m_LinkedList.AddLast(TValue{});
        m_Dictionary.set(key, Range(first, terminal));
    }

    bool Remove(const TKey& key, const TValue& value) {
        Range* range = m_Dictionary.get(key);
        if (range == nullptr) return false;
        for (auto* current = range->First(); current != nullptr && current != range->Terminal();
             current = current->Next()) {
            if (current->Value() == value) {
                if (current == range->First()) {
                    auto* next = current->Next();
                    if (next == range->Terminal()) {
                        auto* terminal = range->Terminal();
                        m_Dictionary.erase(key);
                        m_LinkedList.Remove(terminal);
                    } else {
                        *range = Range(next, range->Terminal());
                    }
                }
                m_LinkedList.Remove(current);
                return true;
            }
        }
        return false;
    }

    bool RemoveAll(const TKey& key) {
        Range* found = m_Dictionary.get(key);
        if (found == nullptr) return false;
        const Range range = *found;
        m_Dictionary.erase(key);
        auto* current = range.First();
        while (current != nullptr) {
            auto* next = current != range.Terminal() ? current->Next() : nullptr;
            m_LinkedList.Remove(current);
            current = next;
        }
        return true;
    }

    // (key, range) pairs in the order keys were first added.
    typename Map::const_iterator begin() const { return m_Dictionary.begin(); }
    typename Map::const_iterator end() const { return m_Dictionary.end(); }
    // The shared list, for tests and diagnostics.
    const ResFrameworkLinkedList<TValue>& Values() const { return m_LinkedList; }

private:
    ResFrameworkLinkedList<TValue> m_LinkedList;
    Map m_Dictionary;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
