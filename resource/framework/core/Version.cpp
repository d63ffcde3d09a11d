#include "resource/framework/core/Version.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {
std::shared_ptr<Version::IVersionHelper>& Helper() {
    static std::shared_ptr<Version::IVersionHelper> s_VersionHelper;
    return s_VersionHelper;
}
}  // namespace

std::string Version::GameVersion() { return Helper() ? Helper()->GameVersion() : std::string(); }
int32_t Version::InternalGameVersion() { return Helper() ? Helper()->InternalGameVersion() : 0; }
void Version::SetVersionHelper(std::shared_ptr<IVersionHelper> versionHelper) { Helper() = std::move(versionHelper); }

}  // namespace Travok::Managers::ResourceManagerV2::Framework
