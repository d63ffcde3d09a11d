#pragma once
// ResourceName: the identity of one resource (asset bundle or binary file): name, variant, extension.
// The raw name travels along but takes no part in equality, hashing or order.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceName {
public:
    ResourceName() = default;
    // An empty name raises "Resource name is invalid.", an empty extension "Resource extension is invalid.".
    ResourceName(std::string name, std::string rawName, std::optional<std::string> variant, std::string extension);

    const std::string& Name() const { return m_Name; }
    const std::string& RawName() const { return m_RawName; }
    // None for the common variant.
    const std::optional<std::string>& Variant() const { return m_Variant; }
    const std::string& Extension() const { return m_Extension; }
    // "name.extension", or "name.variant.extension"; computed once.
    const std::string& FullName() const;
    const std::string& ToString() const { return FullName(); }

    // Ordinal comparison of names, then variants (none first), then extensions.
    int CompareTo(const ResourceName& other) const;
    size_t Hash() const;

    friend bool operator==(const ResourceName& a, const ResourceName& b) {
        return a.m_Name == b.m_Name && a.m_Variant == b.m_Variant && a.m_Extension == b.m_Extension;
    }

private:
    std::string m_Name;
    std::string m_RawName;
    std::optional<std::string> m_Variant;
    std::string m_Extension;
    mutable std::string m_CachedFullName;
};

// The comparer every table keyed by resource name uses: less-than for ordered tables, hashing and
// equality for the others.
struct ResourceNameComparer {
    bool operator()(const ResourceName& a, const ResourceName& b) const { return a.CompareTo(b) < 0; }
    int Compare(const ResourceName& a, const ResourceName& b) const { return a.CompareTo(b); }
    bool Equals(const ResourceName& a, const ResourceName& b) const { return a == b; }
    size_t GetHashCode(const ResourceName& name) const { return name.Hash(); }
};

struct ResourceNameHash {
    size_t operator()(const ResourceName& name) const { return name.Hash(); }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
