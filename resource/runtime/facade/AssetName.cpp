/*
 * Builds, orders and hashes the key made of an asset name and a type.
 */
#include "resource/runtime/facade/AssetName.h"

#include "engine/core/Object.h"
#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

AssetName::AssetName(std::string assetName, const std::type_info* assetType)
    : m_Name(std::move(assetName)), m_Type(assetType != nullptr ? assetType : &typeid(Engine::Object)) {}

int AssetName::CompareTo(const AssetName& other) const {
    const int byName = m_Name.compare(other.m_Name);
    // Reduces the result to -1 or 1, so "a" against "b" gives -1; types count only when the names
    // are equal.
    if (byName != 0) return byName < 0 ? -1 : 1;
    const int byType = ComponentRegistry::ShortTypeNameOf(*m_Type).compare(ComponentRegistry::ShortTypeNameOf(*other.m_Type));
    return byType < 0 ? -1 : (byType > 0 ? 1 : 0);
}

std::size_t AssetName::Hash() const {
    // Equal keys hash alike, because Equals compares the same name and type.
    return std::hash<std::string>()(m_Name) ^ (std::type_index(*m_Type).hash_code() * 31u);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
