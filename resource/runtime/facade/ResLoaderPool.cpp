/*
 * Hands out loaders from the back of a stack, makes a new one when it is empty, and records each
 * by id until it is recycled. The record is weak, so a loader its users drop is still destroyed.
 */
#include "resource/runtime/facade/ResLoaderPool.h"

#include "engine/base/Format.h"
#include "engine/log/Log.h"
#include "resource/runtime/facade/ResLoader.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

ResLoaderPool::ResLoaderPool() { m_Loaders.reserve(16); }

void ResLoaderPool::Initialize(int32_t size) {
    for (int32_t i = 0; i < size; ++i) m_Loaders.push_back(std::make_shared<ResLoader>());
}

std::shared_ptr<ResLoader> ResLoaderPool::Alloc() {
    std::shared_ptr<ResLoader> loader;
    if (!m_Loaders.empty()) {
        loader = std::move(m_Loaders.back());
        m_Loaders.pop_back();
    } else {
        loader = std::make_shared<ResLoader>();
    }
    if (m_OutsideLoaders.count(loader->Id()) != 0) {
        Engine::Log::Error(Engine::Format("ResLoader({0})出池多次\n{1}", loader->Id(), ""));
        loader = std::make_shared<ResLoader>();
    }
    m_OutsideLoaders[loader->Id()] = loader;
    return loader;
}

void ResLoaderPool::Recycle(const std::shared_ptr<ResLoader>& loader) {
    if (!loader) return;
    auto it = m_OutsideLoaders.find(loader->Id());
    if (it != m_OutsideLoaders.end()) {
        // The record goes before the reset, so a second return of the same loader, even from a
        // listener run by the reset, takes the error branch and is not stacked twice.
        m_OutsideLoaders.erase(it);
        m_Loaders.push_back(loader);
        loader->OnCacheReset();
    } else {
        Engine::Log::Error(Engine::Format("ResLoader({0})回收多次\n{1}", loader->Id(), ""));
        loader->OnCacheReset();
    }
}

void ResLoaderPool::Clear() {
    // Popped one at a time, since releasing may run listeners that change the stack.
    while (!m_Loaders.empty()) {
        std::shared_ptr<ResLoader> loader = std::move(m_Loaders.back());
        m_Loaders.pop_back();
        loader->isDisposed = true;
        loader->ReleaseAllRes();
        loader->m_allFinishListener = {};
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
