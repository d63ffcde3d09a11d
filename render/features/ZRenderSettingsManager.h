#pragma once
// ZRenderSettingsManager: the process-wide registry of per-scene settings records, one per record type, in the
// order of registration, with the global settings asset and its graphic levels.
//
// Walks (Sync, Cleanup) go over the records present when they start: an AddData or RemoveData made from inside a
// record's Sync or a handler during a walk is queued and carried out once the walk ends.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/core/Ref.h"
#include "render/features/ZBaseRenderSettingsData.h"
#include "render/features/ZGlobalRenderSettingsData.h"

namespace DWEX::Rendering::Zell {

class ZRenderSettingsManager {
public:
    using DataPtr = std::shared_ptr<ZBaseRenderSettingsData>;

    // The instance, made on first call.
    static ZRenderSettingsManager& Get();
    // The instance if one was made, else null (makes none).
    static ZRenderSettingsManager* TryGet() noexcept;
    // Drops the instance (a new process); the next Get makes a fresh one.
    static void ResetInstance();

    Engine::Event<> onInited;
    Engine::Event<> onCleanup;
    Engine::Event<ZBaseRenderSettingsData*> onAddData;
    Engine::Event<ZBaseRenderSettingsData*> onRemoveData;

    void Init(const Engine::Ref<ZGlobalRenderSettingsData>& data);
    void AddData(const DataPtr& data);
    void RemoveData(const DataPtr& data);
    // The record registered under exactly T, or null.
    template <class T>
    std::shared_ptr<T> GetData() const {
        for (const auto& e : m_Entries)
            if (e.first == std::type_index(typeid(T))) return std::dynamic_pointer_cast<T>(e.second);
        return nullptr;
    }
    void Sync(bool isForce);
    void Cleanup();

    bool isInited() const noexcept { return m_IsInited; }
    const Engine::Ref<ZGlobalRenderSettingsData>& RenderSettingsData() const noexcept { return m_RenderSettingsData; }
    std::shared_ptr<ZGradeData> gradeData() const;
    std::shared_ptr<ZShaderCollections> shaderData() const;
    std::shared_ptr<ZTextureCollections> textureData() const;
    std::shared_ptr<ZPostProcessQualityCfg> postProcessQualityCfg() const;
    std::shared_ptr<ZVariantsGroupAsset> variantGourpAsset() const;

    int32_t characterGraphicLevel() const;
    // Does nothing without grade data.
    void characterGraphicLevel(int32_t level);
    int32_t sceneGraphicLevel() const;
    int32_t fXGraphicLevel() const;
    int32_t postProcessGraphicLevel() const;
    int32_t characterLODLevel() const;
    int32_t sceneLODLevel() const;

    size_t Count() const noexcept { return m_Entries.size(); }

private:
    struct Pending {
        bool add;
        DataPtr data;
    };
    void AddNow(const DataPtr& data);
    void RemoveNow(const DataPtr& data);
    void EndWalk();
    bool Checked(const DataPtr& data) const;

    bool m_IsInited = false;
    Engine::Ref<ZGlobalRenderSettingsData> m_RenderSettingsData;
    std::vector<std::pair<std::type_index, DataPtr>> m_Entries;
    int32_t m_WalkDepth = 0;
    std::vector<Pending> m_Pending;
};

}  // namespace DWEX::Rendering::Zell
