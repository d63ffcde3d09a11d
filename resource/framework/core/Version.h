#pragma once
// The framework's version and, through a pluggable helper, the game's.
#include <cstdint>
#include <memory>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework {

class Version {
public:
    class IVersionHelper {
    public:
        virtual ~IVersionHelper() = default;
        virtual std::string GameVersion() const = 0;
        virtual int32_t InternalGameVersion() const = 0;
    };

    static std::string ResFrameworkVersion() { return "2020.07.30"; }
    // The empty string without a helper.
    static std::string GameVersion();
    // 0 without a helper.
    static int32_t InternalGameVersion();
    static void SetVersionHelper(std::shared_ptr<IVersionHelper> versionHelper);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
