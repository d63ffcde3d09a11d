/*
 * Gives engine objects their identity, a readable type name and the entry points for destroying
 * them. Destroy requests are passed on to Lifecycle, while the virtual steps here mark the object
 * destroyed and later drop what it references. The RefDetail functions let Ref test and share an
 * object without knowing its full type.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Clone.h"
#include "engine/core/Lifecycle.h"

namespace Engine {
namespace {

// Ids start at 1. The atomic increment keeps them distinct across threads, and relaxed order is
// enough because no other data depends on it.
int32_t NextInstanceId() noexcept {
    static std::atomic<int32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace RefDetail {

bool IsDestroyed(const Object* p) noexcept { return p != nullptr && p->IsDestroyed(); }

// Fails for an object no shared_ptr owns yet, such as one still in its constructor.
std::shared_ptr<Object> SharedFrom(const Object* p) {
    try {
        return std::const_pointer_cast<Object>(p->shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        throw InvalidOperationException("The object is not held by the engine.");
    }
}

}  // namespace RefDetail

Object::Object() : m_InstanceID(NextInstanceId()) {}
Object::Object(std::string name) : m_Name(std::move(name)), m_InstanceID(NextInstanceId()) {}
// The flags are not copied, so a copy of a destroyed object starts alive.
Object::Object(const Object& other)
    : LogContext(), std::enable_shared_from_this<Object>(), m_Name(other.m_Name), m_InstanceID(NextInstanceId()) {}
Object::~Object() = default;

std::string Object::TypeName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out != nullptr) ? std::string(out) : std::string(mangled);
    // The demangled buffer comes from malloc; freeing null after a failure does nothing.
    std::free(out);
    // Drop namespaces (not inside template arguments).
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // "Engine::Ref<Engine::Object>" sets start to 8 and gives "Ref<Engine::Object>"; the inner
        // colons are at depth 1.
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

std::string Object::ToString() const { return Name() + " (" + TypeName() + ")"; }

void Object::Destroy(const Ref<Object>& obj, float delaySeconds) { Lifecycle::QueueDestroy(obj.Get(), delaySeconds); }
void Object::Destroy(Object* obj, float delaySeconds) { Lifecycle::QueueDestroy(obj, delaySeconds); }
void Object::DestroyImmediate(const Ref<Object>& obj) { Lifecycle::DestroyImmediate(obj.Get()); }
void Object::DestroyImmediate(Object* obj) { Lifecycle::DestroyImmediate(obj); }

void Object::DontDestroyOnLoad(const Ref<Object>& obj) {
    if (!obj) return;
    obj->MarkDontDestroyOnLoad();
}

void Object::DestroyNow() { MarkDestroyed(); }

void Object::ReleaseReferences() {
    // Looks up the dynamic type; without a cloner or release hook, nothing is dropped.
    if (const ObjectCloner* cloner = CloneRegistry::Find(typeid(*this)); cloner != nullptr && cloner->release) {
        try {
            cloner->release(*this);
        } catch (...) {
            Log::Exception(std::current_exception(), this);
        }
    }
}
void Object::MarkDontDestroyOnLoad() { m_DontDestroyOnLoad = true; }

}  // namespace Engine
