#pragma once
// ListViewItemPool: one template-instance pool and one parking stack per identify name. Parked views stay
// active under the content, out of sight (z -9999, scale 0), so taking one back costs no re-activation.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"
#include "ui/kr/listview/ListViewItem.h"
#include "ui/kr/utility/ModulePool.h"

namespace Travok::UI::KrGUI {

class ListViewItemPool {
public:
    using CreatedGO = std::function<void(const Engine::Ref<Engine::SceneObject>&)>;
    using RemoveGO = std::function<void(const Engine::Ref<Engine::SceneObject>&)>;

    void CreatePool(bool enableSharePool, Engine::Ref<Engine::Transform> root, const Engine::Ref<ListViewItem>& tmpl,
                    const std::string& identifyName);
    Engine::Ref<ListViewItem> Get(std::string_view identifyName);
    void Put(std::string_view identifyName, const Engine::Ref<ListViewItem>& item);
    void Clear();

    int32_t ParkedCount(std::string_view identifyName) const;
    bool HasPool(std::string_view identifyName) const { return m_PoolDic.find(identifyName) != m_PoolDic.end(); }

    CreatedGO onCreatedGO;
    RemoveGO onRemoveGO;

private:
    std::map<std::string, std::shared_ptr<ModulePool>, std::less<>> m_PoolDic;
    std::map<std::string, std::vector<Engine::Ref<ListViewItem>>, std::less<>> m_CacheDic;
    Engine::Ref<Engine::Transform> m_Root;
    Engine::Vector3 m_InvalidPosition{0, 0, -9999};
    bool m_EnableSharePool = false;
};

}  // namespace Travok::UI::KrGUI
