#pragma once
// Extensions::GetBinaryUrl: a binary's address for a web request: the manager's path as is when it already
// names a scheme, else with "file://" in front; none (and a log line) when the manager knows no path.
// Extensions::Referenced: the assemblies of a list that are a given assembly or reference it, read lazily.
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {
class IResourceManager;
}

namespace Travok::Managers::ResourceManagerV2::Runtime {

// A lazy filter over assembly names: each element is tested against the type registry's references only when
// iteration reaches it, so references recorded after the call still count.
class ReferencingAssemblies {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        iterator() = default;
        reference operator*() const { return (*m_Owner->m_Assemblies)[m_Index]; }
        pointer operator->() const { return &**this; }
        iterator& operator++();
        iterator operator++(int) { iterator old = *this; ++*this; return old; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_Index == b.m_Index; }

    private:
        friend class ReferencingAssemblies;
        iterator(const ReferencingAssemblies* owner, std::size_t index) : m_Owner(owner), m_Index(index) {}
        void SkipToMatch();
        const ReferencingAssemblies* m_Owner = nullptr;
        std::size_t m_Index = 0;
    };

    ReferencingAssemblies(std::vector<std::string> assemblies, std::string referenced)
        : m_Assemblies(std::make_shared<const std::vector<std::string>>(std::move(assemblies))),
          m_Referenced(std::move(referenced)) {}

    iterator begin() const;
    iterator end() const { return iterator(this, m_Assemblies->size()); }

private:
    bool Matches(const std::string& assembly) const;
    std::shared_ptr<const std::vector<std::string>> m_Assemblies;
    std::string m_Referenced;
};

class Extensions {
public:
    static std::optional<std::string> GetBinaryUrl(Framework::Resource::IResourceManager& mgr,
                                                   const std::string& assetName);
    // In order, every assembly of `assemblies` that is `referenced` itself or lists it among its references
    // (full names compared; here an assembly's full name is its name).
    static ReferencingAssemblies Referenced(std::vector<std::string> assemblies, std::string referenced);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
