#pragma once
// Object: the root of every engine object (scene objects, components, assets).
//
// An object has a name, a process-unique instance id and a destroyed flag. It is always owned by
// shared_ptr and handed out as Ref<T> (engine/core/Ref.h), whose null test follows the destroyed flag.
// Destroy() takes effect at the end of the frame (after an optional delay in scaled seconds);
// DestroyImmediate() at once. Memory is released when the last Ref goes.
// Instantiate and the Find functions live in engine/core/SceneObject.h.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/log/Log.h"

namespace Engine {

class Object : public LogContext, public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    virtual const std::string& Name() const noexcept { return m_Name; }
    virtual void SetName(std::string name) { m_Name = std::move(name); }
    int32_t GetInstanceID() const noexcept { return m_InstanceID; }
    bool IsDestroyed() const noexcept { return m_Destroyed; }
    // Whether the object is kept when scenes are replaced.
    bool IsDontDestroyOnLoad() const noexcept { return m_DontDestroyOnLoad; }

    // The dynamic type's name without namespaces ("SceneObject", "Button").
    std::string TypeName() const;
    // "<name> (<TypeName>)", as logs show objects.
    std::string ToString() const;

    // Queues the object for destruction at the end of the frame (after delaySeconds of scaled time).
    // A scene object takes its components and children with it. None or already destroyed: nothing.
    static void Destroy(const Ref<Object>& obj, float delaySeconds = 0.0f);
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    // Destroys at once: disabled and destroyed callbacks run before this returns.
    static void DestroyImmediate(const Ref<Object>& obj);
    static void DestroyImmediate(Object* obj);
    // Keeps a root scene object (or the root object of a component) across scene loads; any other
    // object is only marked.
    static void DontDestroyOnLoad(const Ref<Object>& obj);

    // LogContext
    bool LogContextAlive() const noexcept override { return !m_Destroyed; }
    std::string LogContextName() const override { return ToString(); }
    int32_t LogContextId() const noexcept override { return m_InstanceID; }

protected:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: same name, new instance id, alive.
    Object(const Object& other);

    // The kind's own teardown, run once by DestroyImmediate; overrides call MarkDestroyed().
    virtual void DestroyNow();
    virtual void MarkDontDestroyOnLoad();
    // Run once the engine lets go of the destroyed object: drops what it references (through the type's
    // cloner release hook by default) so that destroyed objects do not keep each other alive.
    virtual void ReleaseReferences();
    void MarkDestroyed() noexcept { m_Destroyed = true; }
    void SetDontDestroyOnLoadFlag(bool on) noexcept { m_DontDestroyOnLoad = on; }

private:
    friend class Lifecycle;
    std::string m_Name;
    int32_t m_InstanceID;
    bool m_Destroyed = false;
    bool m_DontDestroyOnLoad = false;
};

// A new engine object that lives outside scenes (assets, data objects).
template <class T, class... A>
Ref<T> MakeObject(A&&... args) {
    static_assert(std::is_base_of_v<Object, T>, "MakeObject makes engine objects");
    return Ref<T>(std::make_shared<T>(std::forward<A>(args)...));
}

}  // namespace Engine
