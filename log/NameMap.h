#pragma once
// A dictionary by name that enumerates in insertion order; setting an existing name keeps its place.
// The registry and the switch state only add and replace, never remove.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LogSystem {

template <class V>
class NameMap {
public:
    explicit NameMap(std::size_t capacity = 0) {
        m_Entries.reserve(capacity);
        m_Index.reserve(capacity);
    }
    V* Find(const std::string& name) {
        auto it = m_Index.find(name);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    const V* Find(const std::string& name) const {
        auto it = m_Index.find(name);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    bool Contains(const std::string& name) const { return m_Index.count(name) != 0; }
    void Set(const std::string& name, V value) {
        auto it = m_Index.find(name);
        if (it != m_Index.end()) {
            m_Entries[it->second].second = std::move(value);
            return;
        }
        m_Index.emplace(name, m_Entries.size());
        m_Entries.emplace_back(name, std::move(value));
    }
    std::size_t Size() const noexcept { return m_Entries.size(); }
    auto begin() const noexcept { return m_Entries.begin(); }
    auto end() const noexcept { return m_Entries.end(); }

private:
    std::vector<std::pair<std::string, V>> m_Entries;
    std::unordered_map<std::string, std::size_t> m_Index;
};

}  // namespace LogSystem
