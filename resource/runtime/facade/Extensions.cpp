#include "resource/runtime/facade/Extensions.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "resource/framework/resource/IResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

std::optional<std::string> Extensions::GetBinaryUrl(Framework::Resource::IResourceManager& mgr,
                                                    const std::string& assetName) {
    const std::string path = mgr.GetBinaryPath(assetName);
    if (path.empty()) {
        Engine::Log::Info("binary path null");
        return std::nullopt;
    }
    if (path.find("://") != std::string::npos) return path;
    return "file://" + path;
}

ReferencingAssemblies Extensions::Referenced(std::vector<std::string> assemblies, std::string referenced) {
    return ReferencingAssemblies(std::move(assemblies), std::move(referenced));
}

bool ReferencingAssemblies::Matches(const std::string& assembly) const {
    // The assembly itself counts even with no recorded references.
    if (assembly == m_Referenced) return true;
    const auto refs = Engine::TypeRegistry::Instance().ReferencedAssemblies(assembly);
    return std::find(refs.begin(), refs.end(), m_Referenced) != refs.end();
}

ReferencingAssemblies::iterator ReferencingAssemblies::begin() const {
    iterator it(this, 0);
    it.SkipToMatch();
    return it;
}

void ReferencingAssemblies::iterator::SkipToMatch() {
    // With no match left the index stops at size(), which equals end().
    const auto& all = *m_Owner->m_Assemblies;
    while (m_Index < all.size() && !m_Owner->Matches(all[m_Index])) ++m_Index;
}

ReferencingAssemblies::iterator& ReferencingAssemblies::iterator::operator++() {
    ++m_Index;
    SkipToMatch();
    return *this;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
