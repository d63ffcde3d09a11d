/*
 * Keeps one settings record per concrete type and applies each through its own Sync. Init must
 * come first: until then AddData and RemoveData log an error and change nothing. Sync and Cleanup
 * raise m_WalkDepth while they walk the list, and changes requested meanwhile wait in m_Pending
 * until EndWalk replays them in order. Cleanup syncs the records as inactive and leaves the
 * manager ready for another Init.
 */
#include "render/features/ZRenderSettingsManager.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"

namespace DWEX::Rendering::Zell {
namespace {

// Never destroyed: components torn down during static destruction may still look for it.
std::unique_ptr<ZRenderSettingsManager>& Instance() {
    // Only the holder lasts for the whole process. The manager inside can be dropped by
    // ResetInstance and is made anew by the next Get.
    static auto* instance = new std::unique_ptr<ZRenderSettingsManager>();
    return *instance;
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&ZRenderSettingsManager::ResetInstance);

ZRenderSettingsManager& ZRenderSettingsManager::Get() {
    auto& i = Instance();
    if (!i) i = std::make_unique<ZRenderSettingsManager>();
    return *i;
}

// Null before the first Get and after ResetInstance; unlike Get, it creates nothing.
ZRenderSettingsManager* ZRenderSettingsManager::TryGet() noexcept { return Instance().get(); }

void ZRenderSettingsManager::ResetInstance() { Instance().reset(); }

void ZRenderSettingsManager::Init(const Engine::Ref<ZGlobalRenderSettingsData>& data) {
    if (!data) {
        Engine::Log::Error("[ERROR] The GlobalRenderSettingsData is null !!!");
        return;
    }
    // A second Init is ignored, even with different data, until Cleanup has cleared the flag.
    if (m_IsInited) return;
    m_RenderSettingsData = data;
    // Must be set before AddData, which would otherwise refuse the grade record. That record is
    // then registered by the time the onInited listeners run.
    m_IsInited = true;
    AddData(data->gradeData);
    onInited.Invoke();
}

bool ZRenderSettingsManager::Checked(const DataPtr& data) const {
    if (!m_IsInited) {
        Engine::Log::Error("[ERROR] The RenderSettingsManager is not inited !!!");
        return false;
    }
    if (!data) {
        Engine::Log::Error("[ERROR] The RenderSettingsData is null !!!");
        return false;
    }
    return true;
}

void ZRenderSettingsManager::AddData(const DataPtr& data) {
    if (!Checked(data)) return;
    if (m_WalkDepth > 0) {
        m_Pending.push_back({true, data});
        return;
    }
    AddNow(data);
}

void ZRenderSettingsManager::AddNow(const DataPtr& data) {
    const ZBaseRenderSettingsData& record = *data;
    // typeid on a reference to a polymorphic object gives its dynamic type, so a ZGradeData held
    // through the base pointer is keyed as ZGradeData.
    const std::type_index key(typeid(record));
    bool replaced = false;
    for (auto& e : m_Entries) {
        if (e.first == key) {
            // Replacing in place keeps the type's position in the list, and with it the order in
            // which records are synced.
            e.second = data;
            replaced = true;
            break;
        }
    }
    if (!replaced) m_Entries.emplace_back(key, data);
    onAddData.Invoke(data.get());
    // Makes the next unforced Sync apply the record once, even if nothing else marks it.
    data->isNeedOnceUpdate = true;
}

void ZRenderSettingsManager::RemoveData(const DataPtr& data) {
    if (!Checked(data)) return;
    if (m_WalkDepth > 0) {
        m_Pending.push_back({false, data});
        return;
    }
    RemoveNow(data);
}

void ZRenderSettingsManager::RemoveNow(const DataPtr& data) {
    // A record replaced by a later one of its type neither clears nor overwrites its successor.
    const ZBaseRenderSettingsData& record = *data;
    const std::type_index key(typeid(record));
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].first == key && m_Entries[i].second == data) {
            // The record writes its neutral values while it is still registered; after the erase
            // no walk would reach it.
            data->Sync(false);
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Raised even when no entry matched, for example for a record already replaced, so listeners
    // must not take it as proof that an entry was erased.
    onRemoveData.Invoke(data.get());
}

void ZRenderSettingsManager::EndWalk() {
    // Only the outermost walk replays the queue: when a nested Sync ends, the depth goes from 2 to
    // 1 and the changes keep waiting.
    if (--m_WalkDepth > 0 || m_Pending.empty()) return;
    std::vector<Pending> pending;
    // Swapped out first, because a listener called during the replay may start a new walk and
    // queue more changes, which would otherwise invalidate this loop.
    pending.swap(m_Pending);
    for (auto& p : pending) {
        if (p.add)
            AddData(p.data);
        else
            RemoveData(p.data);
    }
}

void ZRenderSettingsManager::Sync(bool isForce) {
    if (!m_IsInited || !m_RenderSettingsData || m_Entries.empty()) return;
    ++m_WalkDepth;
    try {
        // By index: queued changes leave the vector alone until the walk ends.
        const size_t n = m_Entries.size();
        for (size_t i = 0; i < n; ++i) {
            ZBaseRenderSettingsData* r = m_Entries[i].second.get();
            if (r == nullptr) continue;
            if (isForce) {
                r->Sync(r->isActive);
            } else if (r->isNeedOnceUpdate || r->isNeedForceUpdate) {
                r->Sync(r->isActive);
                // isNeedForceUpdate is left set, so a record that has it is synced on every
                // unforced walk until someone clears it.
                r->isNeedOnceUpdate = false;
            }
        }
    } catch (...) {
        // The depth has to come down on a throw as well; if it stayed raised, later additions and
        // removals would be queued and never applied.
        EndWalk();
        throw;
    }
    EndWalk();
}

void ZRenderSettingsManager::Cleanup() {
    if (!m_IsInited) return;
    // Listeners and records may ask for removals during the cleanup. With the depth raised these
    // are queued, and m_Entries keeps its size for the loop.
    ++m_WalkDepth;
    try {
        onCleanup.Invoke();
        // Listeners serve for one cleanup and have to subscribe again for the next.
        onCleanup.Clear();
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            ZBaseRenderSettingsData* r = m_Entries[i].second.get();
            if (r != nullptr) r->Sync(false);
            onRemoveData.Invoke(r);
        }
    } catch (...) {
        m_Entries.clear();
        m_IsInited = false;
        EndWalk();
        throw;
    }
    m_Entries.clear();
    m_IsInited = false;
    // Changes queued meanwhile meet a manager that is no longer inited, as they would right after Cleanup;
    // removals are already done by the walk itself.
    std::erase_if(m_Pending, [](const Pending& p) { return !p.add; });
    EndWalk();
}

// Cleanup does not drop m_RenderSettingsData, so this and the getters below still answer after it.
std::shared_ptr<ZGradeData> ZRenderSettingsManager::gradeData() const {
    return m_RenderSettingsData ? m_RenderSettingsData->gradeData : nullptr;
}
std::shared_ptr<ZShaderCollections> ZRenderSettingsManager::shaderData() const {
    return m_RenderSettingsData ? m_RenderSettingsData->shaderCollections : nullptr;
}
std::shared_ptr<ZTextureCollections> ZRenderSettingsManager::textureData() const {
    return m_RenderSettingsData ? m_RenderSettingsData->textureCollections : nullptr;
}
std::shared_ptr<ZPostProcessQualityCfg> ZRenderSettingsManager::postProcessQualityCfg() const {
    return m_RenderSettingsData ? m_RenderSettingsData->postProcessQualityCfg : nullptr;
}
std::shared_ptr<ZVariantsGroupAsset> ZRenderSettingsManager::variantGourpAsset() const {
    return m_RenderSettingsData ? m_RenderSettingsData->VariantGroupAsset : nullptr;
}

int32_t ZRenderSettingsManager::characterGraphicLevel() const {
    auto g = gradeData();
    // Without a grade record the graphic levels report 2, the MEDIUM value on each scale.
    return g ? static_cast<int32_t>(g->_characterGraphicLevel) : 2;
}
void ZRenderSettingsManager::characterGraphicLevel(int32_t level) {
    // Stores the value without marking the record for an update, so the keywords change at the
    // record's next Sync. Without a grade record the level is dropped.
    if (auto g = gradeData()) g->_characterGraphicLevel = static_cast<CharacterGraphicLevel>(level);
}
int32_t ZRenderSettingsManager::sceneGraphicLevel() const {
    auto g = gradeData();
    return g ? static_cast<int32_t>(g->_sceneGraphicLevel) : 2;
}
int32_t ZRenderSettingsManager::fXGraphicLevel() const {
    auto g = gradeData();
    return g ? static_cast<int32_t>(g->_fXGraphicLevel) : 2;
}
int32_t ZRenderSettingsManager::postProcessGraphicLevel() const {
    auto g = gradeData();
    return g ? static_cast<int32_t>(g->_postProcessGraphicLevel) : 2;
}
int32_t ZRenderSettingsManager::characterLODLevel() const {
    auto g = gradeData();
    // The fallback 1 means _CHARACTER_LOD0, whereas a new grade record starts at 0,
    // _CHARACTER_LODS.
    return g ? static_cast<int32_t>(g->_characterLODLevel) : 1;
}
int32_t ZRenderSettingsManager::sceneLODLevel() const {
    auto g = gradeData();
    return g ? static_cast<int32_t>(g->_sceneLODLevel) : 0;
}

}  // namespace DWEX::Rendering::Zell
