#include "resource/framework/versionlist/ResourceName.h"

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourceName::ResourceName(std::string name, std::string rawName, std::optional<std::string> variant,
                           std::string extension)
    : m_Name(std::move(name)), m_RawName(std::move(rawName)), m_Variant(std::move(variant)),
      m_Extension(std::move(extension)) {
    if (m_Name.empty()) throw ResFrameworkException("Resource name is invalid.");
    if (m_Extension.empty()) throw ResFrameworkException("Resource extension is invalid.");
}

const std::string& ResourceName::FullName() const {
    if (m_CachedFullName.empty() && !m_Name.empty()) {
        m_CachedFullName = m_Name;
        m_CachedFullName += '.';
        if (m_Variant) {
            m_CachedFullName += *m_Variant;
            m_CachedFullName += '.';
        }
        m_CachedFullName += m_Extension;
    }
    return m_CachedFullName;
}

namespace {
int Ordinal(const std::string& a, const std::string& b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

int ResourceName::CompareTo(const ResourceName& other) const {
    int result = Ordinal(m_Name, other.m_Name);
    if (result != 0) return result;
    if (m_Variant.has_value() != other.m_Variant.has_value()) return m_Variant.has_value() ? 1 : -1;
    if (m_Variant) {
        result = Ordinal(*m_Variant, *other.m_Variant);
        if (result != 0) return result;
    }
    return Ordinal(m_Extension, other.m_Extension);
}

size_t ResourceName::Hash() const {
    const std::hash<std::string> h;
    size_t value = h(m_Name) ^ h(m_Extension);
    if (m_Variant) value ^= h(*m_Variant);
    return value;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
