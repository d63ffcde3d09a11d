#pragma once
// Template-instance pools: reuse of scene objects made from one template.
//
//   ModulePoolItemBase   the component every pooled instance carries (its template, identifier, release step)
//   ModulePool           a stack of inactive instances of one template with user counting; a process-wide
//                        registry keeps the pools made through CreatePool under an identifier
//   ModulePoolManager    the component under "ManagerObj" (kept across scene loads) whose object holds the
//                        stored instances of registered pools
//
// Releasing an instance the pool already stores is ignored with a warning (a second push would hand one object
// to two users). A destroyed pool answers Get with InvalidOperationException. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI {

class ModulePoolManager;

class ModulePoolItemBase : public Engine::Component {
public:
    // The object pools instantiate: its own scene object unless a template was set.
    virtual Engine::Ref<Engine::SceneObject> templateObject();
    virtual std::string identifier() { return name(); }
    // Called when the instance goes back to its pool.
    virtual void OnRelease() {}

    void SettemplateObject(Engine::Ref<Engine::SceneObject> t) { m_Template = std::move(t); }
    Engine::Ref<Engine::Transform> cacheTransform() const { return GetTransform(); }
    Engine::Ref<Engine::SceneObject> sceneObject() const { return GetSceneObject(); }
    std::string name();

    void VisitFields(Engine::FieldVisitor& v);

    ModulePoolItemBase() = default;
    ModulePoolItemBase(const ModulePoolItemBase&) = default;

protected:
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    Engine::Ref<Engine::SceneObject> m_Template;
    std::string m_FingerPrint;
};

class ModulePool {
public:
    using Item = Engine::Ref<ModulePoolItemBase>;
    using Action = Engine::Delegate<void(const Item&)>;

    ModulePool(Engine::Ref<Engine::Transform> root, std::string identifier, Item templateItem, int32_t elementCount);
    ModulePool(const ModulePool&) = delete;
    ModulePool& operator=(const ModulePool&) = delete;

    // ---- the registry ----
    static std::shared_ptr<ModulePool> CreatePool(const Item& templateItem, int32_t elementCount);
    static std::shared_ptr<ModulePool> CreatePool(std::string identifier, const Item& templateItem,
                                                  int32_t elementCount);
    static std::shared_ptr<ModulePool> GetPool(std::string_view identifier);
    // None for an identifier without a pool.
    static Item Get(std::string_view identifier);
    static void Release(std::string_view identifier, const Item& element);
    static void DestroyPool(std::string_view identifier);
    static void DestroyPoolAll();
    static int32_t RegisteredCount() noexcept;

    // ---- one pool ----
    // A stored instance (made when none is stored), at the world origin with unit scale, still inactive.
    Item Get(const Engine::Ref<Engine::Transform>& instantiateRoot);
    Item Get() { return Get(Engine::Ref<Engine::Transform>()); }
    void Release(const Item& element);
    void Add2Stack(const Engine::Ref<Engine::Transform>& instantiateRoot);
    void Initialize(int32_t elementCount);
    void Destroy();
    void ForceDestroy();
    void Spawn() noexcept { ++m_SpawnCount; }
    void UnSpawn() noexcept { --m_SpawnCount; }
    void CalcCount() noexcept {}

    const std::string& identifier() const noexcept { return m_Identifier; }
    bool persistent() const noexcept { return m_Persistent; }
    void Setpersistent(bool on) noexcept { m_Persistent = on; }
    int32_t spawnCount() const noexcept { return m_SpawnCount; }
    void SetspawnCount(int32_t n) noexcept { m_SpawnCount = n; }
    int32_t countAll() const noexcept { return m_CountAll; }
    void SetcountAll(int32_t n) noexcept { m_CountAll = n; }
    int32_t countInactive();
    int32_t countActive();
    const Item& templateObject() const noexcept { return m_TemplateObject; }
    const Engine::Ref<Engine::Transform>& root() const noexcept { return m_Root; }
    bool isManaged() const noexcept { return m_IsManaged; }
    ModulePoolManager* manager() const noexcept { return m_Manager.Get(); }
    void Setmanager(const Engine::Ref<ModulePoolManager>& manager);

    void SetActionOnAlloc(Action a) { m_ActionOnAlloc = std::move(a); }
    void SetActionOnGet(Action a) { m_ActionOnGet = std::move(a); }
    void SetActionOnRelease(Action a) { m_ActionOnRelease = std::move(a); }
    void SetActionOnFree(Action a) { m_ActionOnFree = std::move(a); }

    // Forgets the registry (tests that restart in-process).
    static void Reset();

private:
    bool IsStored(const Item& element) const;

    std::string m_Identifier;
    bool m_Persistent = false;
    int32_t m_SpawnCount = 0;
    int32_t m_CountAll = 0;
    int32_t m_CountActive = 0;
    int32_t m_CountInactive = 0;
    std::vector<Item> m_Stack;
    Action m_ActionOnAlloc, m_ActionOnGet, m_ActionOnRelease, m_ActionOnFree;
    Engine::Ref<ModulePoolManager> m_Manager;
    Item m_TemplateObject;
    Engine::Ref<Engine::Transform> m_Root;
    bool m_IsManaged = false;
};

class ModulePoolManager : public Engine::Component {
public:
    static constexpr const char* kManagerObjName = "ManagerObj";

    // Made on first need, unless a manager was destroyed before.
    static Engine::Ref<ModulePoolManager> instance();
    static Engine::Ref<ModulePoolManager> CreateModulePoolManager();
    static void SetNode2Manager();
    static std::shared_ptr<ModulePool> CreatePool(const ModulePool::Item& templateItem, int32_t elementCount);
    static std::shared_ptr<ModulePool> CreatePool(std::string identify, const ModulePool::Item& templateItem,
                                                  int32_t elementCount);
    static std::shared_ptr<ModulePool> GetPool(std::string_view identifyName) { return ModulePool::GetPool(identifyName); }
    static void Release(std::string_view identify, const ModulePool::Item& viewItem) {
        ModulePool::Release(identify, viewItem);
    }
    static void DestroyPool(std::string_view identify) { ModulePool::DestroyPool(identify); }
    static void DestroyPool(const ModulePool& pool) { ModulePool::DestroyPool(pool.identifier()); }
    static void DestroyPoolAll() { ModulePool::DestroyPoolAll(); }
    void OnDestroyPool(ModulePool&) {}

    Engine::Ref<Engine::Transform> cacheTransform() const { return GetTransform(); }
    static bool Destroyed() noexcept;
    static void Reset();

protected:
    void OnDestroy() override;
};

}  // namespace Travok::UI::KrGUI
