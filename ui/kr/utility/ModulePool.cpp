/*
 * Keeps reusable scene objects: each pool holds a stack of inactive copies of one template, and a
 * process-wide registry shares pools by identifier. CreatePool registers a new pool or adds a user
 * to the one already there. Get pops an instance, making one when the stack is empty, and Release
 * switches it off and pushes it back. Destroy takes one user away and frees the stored instances
 * once no user is left, unless the pool is persistent. Pools made without a root of their own take
 * it from the manager component, which the registry also holds.
 */
#include "ui/kr/utility/ModulePool.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace Travok::UI::KrGUI {

namespace {

struct Registry {
    // Insertion order: DestroyPoolAll frees the pools in the order they were made.
    std::vector<std::pair<std::string, std::shared_ptr<ModulePool>>> pools;
    Engine::Ref<ModulePoolManager> manager;
    // Set by OnDestroy and cleared only by Reset; while it is set, instance() makes no new
    // manager.
    bool managerDestroyed = false;
    Registry() { pools.reserve(64); }
};
// Kept for the whole process: pools hold scene objects, which must not outlive the engine at exit.
Registry& R() {
    static Registry* r = new Registry;
    return *r;
}

// The iterator is good only until the next insertion into or erase from the pools vector.
auto FindEntry(std::string_view identifier) {
    auto& pools = R().pools;
    return std::find_if(pools.begin(), pools.end(), [&](const auto& e) { return e.first == identifier; });
}

}  // namespace

// ---- ModulePoolItemBase ----

Engine::Ref<Engine::SceneObject> ModulePoolItemBase::templateObject() {
    if (!m_Template) m_Template = GetSceneObject();
    return m_Template;
}

std::string ModulePoolItemBase::name() {
    auto t = templateObject();
    return t ? t->Name() : std::string();
}

// The copy constructor carries m_Template over to a clone, and name() may already have filled it
// on the template, so the copied reference has to go through the clone context.
void ModulePoolItemBase::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    m_Template = context.Remap(m_Template);
}

void ModulePoolItemBase::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_Template", m_Template);
    v.Field("m_FingerPrint", m_FingerPrint);
}

// ---- ModulePool: the registry ----

ModulePool::ModulePool(Engine::Ref<Engine::Transform> root, std::string identifier, Item templateItem,
                       int32_t elementCount)
    : m_Identifier(std::move(identifier)), m_TemplateObject(std::move(templateItem)) {
    m_Stack.reserve(16);
    // A root given by the caller makes an unmanaged pool. Otherwise the manager supplies the root,
    // which must be set before Initialize because the first instances are parented to it.
    if (root)
        m_Root = std::move(root);
    else
        Setmanager(ModulePoolManager::instance());
    Initialize(elementCount);
    // The creator counts as the first user, so a single Destroy frees a pool nobody else has
    // joined.
    m_SpawnCount = 1;
}

std::shared_ptr<ModulePool> ModulePool::CreatePool(const Item& templateItem, int32_t elementCount) {
    if (!templateItem) throw Engine::ArgumentNullException("template");
    return CreatePool(templateItem->name(), templateItem, elementCount);
}

std::shared_ptr<ModulePool> ModulePool::CreatePool(std::string identifier, const Item& templateItem,
                                                   int32_t elementCount) {
    if (identifier.empty()) {
        if (!templateItem) throw Engine::ArgumentNullException("template");
        identifier = templateItem->name();
    }
    // An existing pool only gains a user: templateItem and elementCount are ignored, so asking for
    // 5 under an identifier made with 3 still leaves 3 instances.
    if (auto found = FindEntry(identifier); found != R().pools.end()) {
        found->second->Spawn();
        return found->second;
    }
    // Construction comes before registration, so a null template with a positive elementCount
    // throws from Add2Stack and leaves no entry behind.
    auto pool = std::make_shared<ModulePool>(Engine::Ref<Engine::Transform>(), identifier, templateItem, elementCount);
    R().pools.emplace_back(std::move(identifier), pool);
    return pool;
}

std::shared_ptr<ModulePool> ModulePool::GetPool(std::string_view identifier) {
    auto found = FindEntry(identifier);
    return found == R().pools.end() ? nullptr : found->second;
}

ModulePool::Item ModulePool::Get(std::string_view identifier) {
    auto pool = GetPool(identifier);
    return pool ? pool->Get(Engine::Ref<Engine::Transform>()) : Item();
}

void ModulePool::Release(std::string_view identifier, const Item& element) {
    if (auto pool = GetPool(identifier)) pool->Release(element);
}

void ModulePool::DestroyPool(std::string_view identifier) {
    // The local shared_ptr keeps the pool alive while Destroy erases the registry's own reference
    // to it.
    if (auto pool = GetPool(identifier)) pool->Destroy();
}

void ModulePool::DestroyPoolAll() {
    // Destroy erases from the registry vector, so the loop walks a copy, which also keeps the
    // pools alive meanwhile. The final clear removes unmanaged pools, which do not erase
    // themselves.
    const auto copy = R().pools;
    for (const auto& [name, pool] : copy) {
        pool->m_Persistent = false;
        pool->m_SpawnCount = 1;
        pool->Destroy();
    }
    R().pools.clear();
}

int32_t ModulePool::RegisteredCount() noexcept { return static_cast<int32_t>(R().pools.size()); }

// Drops references only: Destroy is not run, so stored scene objects are not destroyed here.
void ModulePool::Reset() {
    R().pools.clear();
    R().manager = {};
    R().managerDestroyed = false;
}

// ---- one pool ----

void ModulePool::Setmanager(const Engine::Ref<ModulePoolManager>& manager) {
    // Root and managed flag change together. Instances already stored keep their old parent; later
    // allocations and releases use the new root.
    m_Manager = manager;
    if (manager) {
        m_Root = manager->cacheTransform();
        m_IsManaged = true;
    } else {
        m_Root = {};
        m_IsManaged = false;
    }
}

int32_t ModulePool::countInactive() { return m_CountInactive = static_cast<int32_t>(m_Stack.size()); }
int32_t ModulePool::countActive() { return m_CountActive = m_CountAll - countInactive(); }

bool ModulePool::IsStored(const Item& element) const {
    for (std::size_t i = m_Stack.size(); i-- > 0;)
        if (m_Stack[i].Get() == element.Get()) return true;
    return false;
}

void ModulePool::Add2Stack(const Engine::Ref<Engine::Transform>& instantiateRoot) {
    if (!m_TemplateObject) throw Engine::InvalidOperationException("The pool '" + m_Identifier + "' has no template.");
    const Engine::Ref<Engine::Transform>& parent = instantiateRoot ? instantiateRoot : m_Root;
    // Switching the template off acts on the caller's own object, which stays off afterwards.
    Engine::Ref<Engine::SceneObject> source = m_TemplateObject->GetSceneObject();
    // Instances start inactive because their template is.
    if (source->ActiveSelf()) source->SetActive(false);
    Engine::Ref<Engine::SceneObject> made = parent ? Engine::Instantiate(source, parent, false) : Engine::Instantiate(source);
    made->SetName(source->Name());
    Item item = made->GetComponent<ModulePoolItemBase>();
    if (!item) throw Engine::InvalidOperationException("The template of pool '" + m_Identifier + "' has no pool item.");
    m_Stack.push_back(item);
    ++m_CountAll;
    if (m_ActionOnAlloc) m_ActionOnAlloc(item);
}

void ModulePool::Initialize(int32_t elementCount) {
    for (int32_t i = 0; i < elementCount; ++i) Add2Stack({});
}

// The instance stored last is handed out first. instantiateRoot matters only when the stack is
// empty and a new instance is made; a stored one keeps the parent it has.
ModulePool::Item ModulePool::Get(const Engine::Ref<Engine::Transform>& instantiateRoot) {
    if (!m_TemplateObject && m_Stack.empty())
        throw Engine::InvalidOperationException("The pool has been destroyed.");
    if (m_Stack.empty()) Add2Stack(instantiateRoot);
    Item item = std::move(m_Stack.back());
    m_Stack.pop_back();
    Engine::Ref<Engine::Transform> t = item->cacheTransform();
    t->SetPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    if (m_ActionOnGet) m_ActionOnGet(item);
    return item;
}

void ModulePool::Release(const Item& element) {
    if (!element) return;
    if (IsStored(element)) {
        Engine::Log::Warning("ModulePool.Release: '" + element->Name() + "' is already stored in pool '" +
                             m_Identifier + "'.");
        return;
    }
    // OnRelease runs while the instance still has its active state and transform;
    // m_ActionOnRelease runs after both were reset.
    element->OnRelease();
    element->SceneObjectPtr()->SetActive(false);
    Engine::Ref<Engine::Transform> t = element->cacheTransform();
    t->SetPosition({0, 0, 0});
    t->SetLocalScale({0, 0, 0});
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    // Without a root the instance is not stored: it leaves the total and stays with its holder,
    // not destroyed.
    if (m_Root) {
        t->SetParent(m_Root, false);
        m_Stack.push_back(element);
    } else {
        --m_CountAll;
    }
}

void ModulePool::Destroy() {
    // Persistent pools lose a user here too, so their count can fall below zero. With two users,
    // the first call goes from 2 to 1 and returns; the second reaches 0 and frees.
    --m_SpawnCount;
    if (m_SpawnCount >= 1 || m_Persistent) return;
    // Must run before m_Identifier is cleared and Setmanager resets m_IsManaged. Comparing
    // pointers keeps this pool from erasing another one registered under the same identifier.
    if (m_IsManaged) {
        auto found = FindEntry(m_Identifier);
        if (found != R().pools.end() && found->second.get() == this) R().pools.erase(found);
    }
    // Frees stored instances only; those handed out stay with their users and are no longer
    // counted.
    while (!m_Stack.empty()) {
        Item item = std::move(m_Stack.back());
        m_Stack.pop_back();
        if (m_ActionOnFree) m_ActionOnFree(item);
        if (item) Engine::Object::DestroyImmediate(item->GetSceneObject());
    }
    m_Identifier.clear();
    m_TemplateObject = {};
    Setmanager({});
    m_CountAll = 0;
    m_ActionOnAlloc = m_ActionOnGet = m_ActionOnRelease = m_ActionOnFree = nullptr;
}

void ModulePool::ForceDestroy() {
    m_Persistent = false;
    // Destroy decrements first, so 1 brings the count to 0 however many users there were.
    m_SpawnCount = 1;
    Destroy();
}

// ---- ModulePoolManager ----

Engine::Ref<ModulePoolManager> ModulePoolManager::instance() {
    if (!R().manager && !R().managerDestroyed) CreateModulePoolManager();
    return R().manager;
}

Engine::Ref<ModulePoolManager> ModulePoolManager::CreateModulePoolManager() {
    Engine::Ref<Engine::SceneObject> go = Engine::SceneObject::Create("ModulePoolManager");
    // A manager registered earlier is replaced, but its object is not destroyed here.
    R().manager = {};
    Engine::Ref<Engine::SceneObject> holder = Engine::SceneObject::Find(kManagerObjName);
    if (!holder) {
        holder = Engine::SceneObject::Create(kManagerObjName);
        Engine::Object::DontDestroyOnLoad(holder);
    }
    go->SetParent(holder, false);
    R().manager = go->AddComponent<ModulePoolManager>();
    return R().manager;
}

void ModulePoolManager::SetNode2Manager() {
    Engine::Ref<Engine::SceneObject> holder = Engine::SceneObject::Find(kManagerObjName);
    if (!holder) {
        holder = Engine::SceneObject::Create(kManagerObjName);
        Engine::Object::DontDestroyOnLoad(holder);
    }
    if (R().manager) R().manager->GetSceneObject()->SetParent(holder, false);
}

std::shared_ptr<ModulePool> ModulePoolManager::CreatePool(const ModulePool::Item& templateItem,
                                                          int32_t elementCount) {
    if (!templateItem) throw Engine::ArgumentNullException("template");
    return CreatePool(templateItem->name(), templateItem, elementCount);
}

std::shared_ptr<ModulePool> ModulePoolManager::CreatePool(std::string identify, const ModulePool::Item& templateItem,
                                                          int32_t elementCount) {
    auto pool = ModulePool::CreatePool(std::move(identify), templateItem, elementCount);
    // Applies to a found pool as well as a new one. With no manager registered this clears the
    // root, so later releases are not stored.
    pool->Setmanager(R().manager);
    return pool;
}

bool ModulePoolManager::Destroyed() noexcept { return R().managerDestroyed; }
void ModulePoolManager::Reset() { ModulePool::Reset(); }

void ModulePoolManager::OnDestroy() {
    R().managerDestroyed = true;
    // Destroying a manager that was already replaced leaves its successor registered.
    if (R().manager.Get() == this) R().manager = {};
}

ENGINE_PROCESS_RESET_HOOK(&ModulePool::Reset);

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::ModulePoolItemBase, "Travok.UI.KrGUI.ModulePoolItemBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::ModulePoolManager, "Travok.UI.KrGUI.ModulePoolManager", "Assembly-CSharp")
    .Base<Engine::Component>();
