#pragma once
// AssetName: the batch loaders' key, an asset name with the requested type. No type counts as the engine's
// base object type, so (name, none) and (name, Object) are the same key. Ordered by name, then by the types'
// short names.
#include <cstddef>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class AssetName {
public:
    AssetName(std::string assetName, const std::type_info* assetType);

    const std::string& Name() const { return m_Name; }
    const std::type_info& Type() const { return *m_Type; }

    bool Equals(const AssetName& other) const { return m_Name == other.m_Name && *m_Type == *other.m_Type; }
    int CompareTo(const AssetName& other) const;
    // None sorts first: it answers 1.
    int CompareTo(const AssetName* other) const { return other == nullptr ? 1 : CompareTo(*other); }
    friend bool operator==(const AssetName& a, const AssetName& b) { return a.Equals(b); }
    friend bool operator<(const AssetName& a, const AssetName& b) { return a.CompareTo(b) < 0; }
    std::size_t Hash() const;

private:
    std::string m_Name;
    const std::type_info* m_Type;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime

template <>
struct std::hash<Travok::Managers::ResourceManagerV2::Runtime::AssetName> {
    std::size_t operator()(const Travok::Managers::ResourceManagerV2::Runtime::AssetName& n) const noexcept {
        return n.Hash();
    }
};
