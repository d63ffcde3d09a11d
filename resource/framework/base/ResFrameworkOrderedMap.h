#pragma once
// A dictionary that enumerates in insertion order (where the framework's dictionary order is observable:
// pools, pool records, collections). Lookups are hashed; iterators stay valid across other insertions
// and removals.
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename K, typename V, typename Hash = std::hash<K>>
class ResFrameworkOrderedMap {
public:
    using Entry = std::pair<const K, V>;
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

    iterator find(const K& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? m_Entries.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? m_Entries.end() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return m_Index.count(key) != 0; }
    V* get(const K& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &it->second->second;
    }
    const V* get(const K& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &it->second->second;
    }
    // Inserts at the end, or replaces the value in place when the key is present.
    V& set(const K& key, V value) {
        auto it = m_Index.find(key);
        if (it != m_Index.end()) {
            it->second->second = std::move(value);
            return it->second->second;
        }
        m_Entries.emplace_back(key, std::move(value));
        auto last = std::prev(m_Entries.end());
        m_Index.emplace(key, last);
        return last->second;
    }
    bool erase(const K& key) {
        auto it = m_Index.find(key);
        if (it == m_Index.end()) return false;
        m_Entries.erase(it->second);
        m_Index.erase(it);
        return true;
    }
    void clear() {
        m_Index.clear();
        m_Entries.clear();
    }

private:
    std::list<Entry> m_Entries;
    std::unordered_map<K, iterator, Hash> m_Index;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
