/*
 * Tells whether an effect ID may run at a list index, treating an index without a list as
 * unrestricted.
 */
#include "render/features/postprocess/ZPostProcessQualityCfg.h"

#include <algorithm>

namespace DWEX::Rendering::Zell {

bool ZPostProcessQualityCfg::isEnable(const std::string& id, int lod) {
    if (postConfig.size() < 3 || lod < 0 || postConfig.size() <= static_cast<size_t>(lod)) return true;
    if (!m_Cfgs) {
        // Copies the lists once; later edits to postConfig need Rebuild() to take effect.
        m_Cfgs.emplace();
        for (size_t i = 0; i < 3; ++i)
            (*m_Cfgs)[i] = postConfig[i].postFx;
    }
    if (lod > 2) return true;
    const auto& list = (*m_Cfgs)[static_cast<size_t>(lod)];
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace DWEX::Rendering::Zell
