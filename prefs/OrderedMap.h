#pragma once
// A string-keyed map that enumerates in insertion order: replacing a value keeps the entry's place, a key that
// is removed and added again moves to the end. Lookups are hashed; entries live in a list so that removal in
// the middle is cheap and iterators of other entries stay valid.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace Halvorn::LocalPreferences {

template <class T>
class OrderedMap {
public:
    using Entry = std::pair<std::string, T>;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& other) { *this = other; }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this == &other) return *this;
        Clear();
        Reserve(other.Size());
        for (const Entry& e : other.m_Entries) Add(e.first, e.second);
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    std::size_t Size() const noexcept { return m_Entries.size(); }
    bool Contains(const std::string& key) const { return m_Index.find(key) != m_Index.end(); }

    const T* Find(const std::string& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &it->second->second;
    }

    // Replaces the value in place, or appends a new entry.
    void Set(const std::string& key, T value) {
        auto it = m_Index.find(key);
        if (it != m_Index.end()) {
            it->second->second = std::move(value);
            return;
        }
        Add(key, std::move(value));
    }

    // Appends; the caller has checked that the key is absent.
    void Add(const std::string& key, T value) {
        m_Entries.emplace_back(key, std::move(value));
        m_Index.emplace(key, std::prev(m_Entries.end()));
    }

    bool Remove(const std::string& key) {
        auto it = m_Index.find(key);
        if (it == m_Index.end()) return false;
        m_Entries.erase(it->second);
        m_Index.erase(it);
        return true;
    }

    void Clear() noexcept {
        m_Index.clear();
        m_Entries.clear();
    }
    void Reserve(std::size_t n) { m_Index.reserve(n); }

    const_iterator begin() const noexcept { return m_Entries.begin(); }
    const_iterator end() const noexcept { return m_Entries.end(); }

private:
    std::list<Entry> m_Entries;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> m_Index;
};

}  // namespace Halvorn::LocalPreferences
