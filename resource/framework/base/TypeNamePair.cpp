/*
 * Builds the type-and-name pair, its printable text and its hash; the constructors taking a type
 * reject null, so a pair without a type comes from default construction, which ToString refuses
 * and GetHashCode accepts.
 */
#include "resource/framework/base/TypeNamePair.h"

#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/ResFrameworkType.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

TypeNamePair::TypeNamePair(const std::type_info* type) : TypeNamePair(type, std::string()) {}

TypeNamePair::TypeNamePair(const std::type_info* type, std::string name) : m_Type(type), m_Name(std::move(name)) {
    if (type == nullptr) throw ResFrameworkException("Type is invalid.");
}

std::string TypeNamePair::ToString() const {
    if (m_Type == nullptr) throw ResFrameworkException("Type is invalid.");
    const std::string full = FullTypeName(*m_Type);
    return m_Name.empty() ? full : Utility::Text::Format("{0}.{1}", full, m_Name);
}

size_t TypeNamePair::GetHashCode() const {
    // type_index hashes by type, not by address, so two type_info objects for one type hash alike,
    // as operator== requires.
    const size_t typeHash = m_Type ? std::type_index(*m_Type).hash_code() : 0;
    return typeHash ^ std::hash<std::string>()(m_Name);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
