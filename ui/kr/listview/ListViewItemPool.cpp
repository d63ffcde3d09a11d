/*
 * Hands out list views by identify name and takes them back, in two tiers: a stack of parked views
 * that are ready at once, and behind it a ModulePool that supplies views from the template.
 * CreatePool has to run for a name before Get or Put can serve it. Get tries the stack first and
 * falls back to the pool, Put fills the stack, and Clear passes the parked views on to their pools
 * and forgets both maps.
 */
#include "ui/kr/listview/ListViewItemPool.h"

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"

namespace Travok::UI::KrGUI {

void ListViewItemPool::CreatePool(bool enableSharePool, Engine::Ref<Engine::Transform> root,
                                  const Engine::Ref<ListViewItem>& tmpl, const std::string& identifyName) {
    m_Root = std::move(root);
    m_EnableSharePool = enableSharePool;
    // A second call with a known name keeps the existing pool and its template; the root is
    // replaced all the same, and later Get calls use the new one.
    if (m_PoolDic.find(identifyName) == m_PoolDic.end()) {
        std::shared_ptr<ModulePool> pool =
            enableSharePool ? ModulePoolManager::CreatePool(identifyName, tmpl, 0)
                            : std::make_shared<ModulePool>(m_Root, identifyName, tmpl, 0);
        m_PoolDic.emplace(identifyName, pool);
        pool->SetActionOnGet([this](const ModulePool::Item& item) {
            if (onCreatedGO && item) onCreatedGO(item->sceneObject());
        });
        pool->SetActionOnRelease([this](const ModulePool::Item& item) {
            if (onRemoveGO && item) onRemoveGO(item->sceneObject());
        });
    }
    if (m_CacheDic.find(identifyName) == m_CacheDic.end()) m_CacheDic.emplace(identifyName, std::vector<Engine::Ref<ListViewItem>>{});
}

Engine::Ref<ListViewItem> ListViewItemPool::Get(std::string_view identifyName) {
    auto parked = m_CacheDic.find(identifyName);
    if (parked != m_CacheDic.end() && !parked->second.empty()) {
        Engine::Ref<ListViewItem> view = parked->second.back();
        parked->second.pop_back();
        // Undoes what Put did to the view. Without the scale reset it would stay invisible.
        Engine::Transform* t = view->GetTransform().Get();
        t->SetPosition({0, 0, 0});
        t->SetLocalScale({1, 1, 1});
        return view;
    }
    auto pool = m_PoolDic.find(identifyName);
    if (pool == m_PoolDic.end())
        throw Engine::InvalidOperationException("Can not Found " + std::string(identifyName) +
                                                ", please check the default item template of the list.");
    Engine::Ref<ListViewItem> view = pool->second->Get(m_Root).As<ListViewItem>();
    // The pool's object is cast to ListViewItem; an empty result means the template has no such
    // component.
    if (!view) throw Engine::InvalidOperationException("Can not Found " + std::string(identifyName) +
                                                       ": its template carries no ListViewItem.");
    Engine::SceneObject* go = view->GetSceneObject().Get();
    if (m_Root) go->SetParent(m_Root->GetSceneObject(), false);
    go->SetActive(true);
    return view;
}

void ListViewItemPool::Put(std::string_view identifyName, const Engine::Ref<ListViewItem>& item) {
    auto parked = m_CacheDic.find(identifyName);
    // A name without CreatePool, or an empty item, is ignored silently, whereas Get throws for an
    // unknown name.
    if (parked == m_CacheDic.end() || !item) return;
    Engine::Transform* t = item->GetTransform().Get();
    t->SetPosition(m_InvalidPosition);
    t->SetLocalScale({0, 0, 0});
    parked->second.push_back(item);
}

int32_t ListViewItemPool::ParkedCount(std::string_view identifyName) const {
    auto parked = m_CacheDic.find(identifyName);
    return parked == m_CacheDic.end() ? 0 : static_cast<int32_t>(parked->second.size());
}

void ListViewItemPool::Clear() {
    for (auto& [name, stack] : m_CacheDic) {
        auto pool = m_PoolDic.find(name);
        if (pool == m_PoolDic.end()) continue;
        // Views that are still displayed are not in the stack, so they are not released here.
        for (const auto& view : stack)
            if (view && !view->IsDestroyed()) pool->second->Release(view);
        pool->second->Destroy();
    }
    m_CacheDic.clear();
    m_PoolDic.clear();
}

}  // namespace Travok::UI::KrGUI
