/*
 * Blends the parameters of active volumes into a stack for one camera position. Volumes enter a
 * global list when constructed and leave it when destroyed; an update resets the stack, filters
 * and sorts that list, then applies the profiles in turn. Component types come from a registry
 * that fills new stacks and supplies types registered later. The reset has to come first, because
 * blending starts from whatever value the stack holds.
 */
#include "engine/render/pipeline/Volume.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Built on first use, so static initialisers in other source files can register types whatever
// order they run in.
std::vector<VolumeComponentRegistry::Entry>& RegistryEntries() {
    static auto* v = new std::vector<VolumeComponentRegistry::Entry>();
    return *v;
}
std::atomic<uint64_t> g_VolumeOrder{0};
// Every live volume, so an update walks them without a scene search.
std::vector<Volume*>& AllVolumes() {
    static auto* v = new std::vector<Volume*>();
    return *v;
}
}  // namespace

// A repeated type name replaces the old entry in place and keeps its position. The constant true
// lets a registration initialise a static variable.
bool VolumeComponentRegistry::Add(Entry e) {
    auto& v = RegistryEntries();
    for (auto& existing : v)
        if (existing.typeName == e.typeName) {
            existing = std::move(e);
            return true;
        }
    v.push_back(std::move(e));
    return true;
}

const std::vector<VolumeComponentRegistry::Entry>& VolumeComponentRegistry::Entries() { return RegistryEntries(); }

// The pointer refers into the registry's vector, so a later registration that grows it can leave
// the pointer dangling.
const VolumeComponentRegistry::Entry* VolumeComponentRegistry::Find(const std::string& typeName) {
    for (const auto& e : RegistryEntries())
        if (e.typeName == typeName) return &e;
    return nullptr;
}

// Clones each component, so editing the copy's parameters leaves the source profile as it was.
VolumeProfile::VolumeProfile(const VolumeProfile& o) : Object(o) {
    for (const auto& [type, c] : o.m_Components)
        m_Components.push_back({type, c->Clone()});
}

Volume::Volume() : m_Order(++g_VolumeOrder) { AllVolumes().push_back(this); }
// The list holds raw pointers, so a volume must leave it before its memory goes away.
Volume::~Volume() {
    auto& all = AllVolumes();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Without a transform the distance is 0, which counts as inside. Otherwise each axis is measured
// on its own: local x 3 against a maximum of 1 at scale 2 gives (3 - 1) * 2 = 4. The absolute
// value keeps mirrored objects from producing negative lengths.
float Volume::DistanceTo(Vector3 world) const {
    auto t = GetTransform();
    if (!t) return 0;
    // The box lives in the object's space: bring the point there and scale distances back by the object's scale.
    const Vector3 local = t->InverseTransformPoint(world);
    const Vector3 scale = t->LossyScale();
    const Vector3 mn = box.Min(), mx = box.Max();
    const Vector3 d(std::fmax(0.0f, std::fmax(mn.x - local.x, local.x - mx.x)) * std::fabs(scale.x),
                    std::fmax(0.0f, std::fmax(mn.y - local.y, local.y - mx.y)) * std::fabs(scale.y),
                    std::fmax(0.0f, std::fmax(mn.z - local.z, local.z - mx.z)) * std::fabs(scale.z));
    return d.Magnitude();
}

VolumeStack::VolumeStack() {
    for (const auto& e : VolumeComponentRegistry::Entries())
        m_Components.emplace(e.type, e.make());
}

VolumeComponent* VolumeStack::Find(std::type_index type) {
    auto it = m_Components.find(type);
    if (it != m_Components.end()) return it->second.get();
    // Covers types registered after this stack was built.
    for (const auto& e : VolumeComponentRegistry::Entries())
        if (e.type == type) return m_Components.emplace(type, e.make()).first->second.get();
    return nullptr;
}

VolumeComponent* VolumeStack::FindOrAdd(std::type_index type, const VolumeComponent& prototype) {
    if (VolumeComponent* c = Find(type)) return c;
    // The clone carries the volume's values and overrides. Resetting it makes the blend start from
    // defaults, so a low weight does not show the volume at full strength.
    auto made = prototype.Clone();
    made->active = true;
    for (VolumeParameterBase* p : made->Parameters())
        p->ResetToDefault();
    return m_Components.emplace(type, std::move(made)).first->second.get();
}

void VolumeStack::ResetToDefaults() {
    for (auto& [type, c] : m_Components) {
        c->active = true;
        for (VolumeParameterBase* p : c->Parameters())
            p->ResetToDefault();
    }
}

VolumeStack& VolumeManager::Stack() {
    static auto* s = new VolumeStack();
    return *s;
}

void VolumeManager::Update(VolumeStack& stack, Vector3 position, uint32_t layerMask) {
    stack.ResetToDefaults();
    // Keeps its capacity between calls, so repeated updates on a thread seldom allocate.
    thread_local std::vector<Volume*> volumes;
    volumes.clear();
    for (Volume* v : AllVolumes()) {
        if (v->IsDestroyed() || !v->IsActiveAndEnabled() || !v->sharedProfile) continue;
        const int32_t layer = v->SceneObjectPtr() ? v->SceneObjectPtr()->Layer() : 0;
        // The range test comes before the shift, as shifting a 32-bit value by a negative count or
        // by 32 and more is undefined.
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        volumes.push_back(v);
    }
    // Priority, then registration: a total order, so an unstable sort (which needs no buffer) is enough.
    std::sort(volumes.begin(), volumes.end(), [](const Volume* a, const Volume* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->RegistrationOrder() < b->RegistrationOrder();
    });
    // Ascending order lets higher priorities blend last, over earlier results: 0 blended to 10 at
    // weight 1, then towards 20 at weight 0.5, ends at 15.
    for (Volume* v : volumes) {
        // std::clamp would pass NaN through, so non-finite weights become 0 first.
        float w = std::clamp(std::isfinite(v->weight) ? v->weight : 0.0f, 0.0f, 1.0f);
        if (!v->isGlobal) {
            const float d = v->DistanceTo(position);
            const float blend = std::fmax(0.0f, v->blendDistance);
            if (d > blend) continue;
            // At distance 1 with blend distance 4 the weight is scaled by 0.75. With blend
            // distance 0 the volume acts only inside its box, and the division is skipped.
            if (blend > 0) w *= 1.0f - d / blend;
        }
        if (w <= 0) continue;
        for (const auto& [type, component] : v->sharedProfile->Components()) {
            if (!component->active) continue;
            VolumeComponent* target = stack.FindOrAdd(type, *component);
            const auto& from = component->Parameters();
            const auto& into = target->Parameters();
            // Parameters are paired by index, which relies on both components listing them in the
            // same order.
            for (size_t i = 0; i < from.size() && i < into.size(); ++i)
                if (from[i]->overrideState()) into[i]->BlendFrom(*from[i], w);
        }
    }
}

}  // namespace Engine
