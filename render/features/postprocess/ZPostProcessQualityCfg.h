#pragma once
// ZPostProcessQualityCfg: the effect IDs each post-processing quality allows (entries 0, 1 and 2).
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace DWEX::Rendering::Zell {

class ZPostProcessQualityCfg {
public:
    struct postcfg {
        std::string level;  // not consulted
        std::vector<std::string> postFx;
    };
    std::vector<postcfg> postConfig;

    // True with fewer than three entries or no more than lod entries; else whether list lod holds the ID.
    bool isEnable(const std::string& id, int lod);
    // Forgets the lists built from postConfig (after editing it).
    void Rebuild() { m_Cfgs.reset(); }

private:
    std::optional<std::array<std::vector<std::string>, 3>> m_Cfgs;
};

}  // namespace DWEX::Rendering::Zell
