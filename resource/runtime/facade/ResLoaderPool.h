#pragma once
// ResLoaderPool: the stack of idle batch loaders and the table of loaders handed out (by id, weakly).
// A loader handed out twice or returned twice is logged and neutralised.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResLoader;

class ResLoaderPool {
public:
    ResLoaderPool();

    // Pushes `size` new loaders.
    void Initialize(int32_t size);
    std::shared_ptr<ResLoader> Alloc();
    void Recycle(const std::shared_ptr<ResLoader>& loader);
    // Disposes every idle loader; loaders handed out are not touched.
    void Clear();
    const std::unordered_map<int32_t, std::weak_ptr<ResLoader>>& GetOutsideLoaders() const { return m_OutsideLoaders; }
    int32_t PooledCount() const { return static_cast<int32_t>(m_Loaders.size()); }

private:
    std::vector<std::shared_ptr<ResLoader>> m_Loaders;
    std::unordered_map<int32_t, std::weak_ptr<ResLoader>> m_OutsideLoaders;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
