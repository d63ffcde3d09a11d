#pragma once
// ExecuteEvents: sends an event to the handlers of an object, or of the first object up the parent chain that
// has one.
//
//   ExecuteEvents::Execute(target, data, &IPointerClickHandler::OnPointerClick)
//
// Every enabled component of the object that implements the handler receives it, in component order; the answer
// says whether there was one. A handler's exception is logged and the other handlers still run. Destroyed and
// inactive objects receive nothing.
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/events/EventInterfaces.h"

namespace Engine {

class ExecuteEvents {
public:
    template <class H, class D, class A>
        requires std::is_base_of_v<D, A>
    static bool Execute(SceneObject* target, A& data, void (H::*fn)(D&)) {
        if (target == nullptr || target->IsDestroyed() || !target->ActiveInHierarchy()) return false;
        std::vector<std::shared_ptr<Component>> handlers;
        for (const auto& c : target->Components())
            if (!c->IsDestroyed() && c->IsActiveAndEnabled() && UiCast<H>(c.get()) != nullptr) handlers.push_back(c);
        for (const auto& c : handlers) {
            if (c->IsDestroyed()) continue;
            try {
                (UiCast<H>(c.get())->*fn)(static_cast<D&>(data));
            } catch (...) {
                Log::Exception(std::current_exception(), c.get());
            }
        }
        return !handlers.empty();
    }
    template <class H, class D, class A>
        requires std::is_base_of_v<D, A>
    static bool Execute(const Ref<SceneObject>& target, A& data, void (H::*fn)(D&)) {
        return target ? Execute(target.Get(), data, fn) : false;
    }

    // The first object from root upwards that handled the event, or none.
    template <class H, class D, class A>
        requires std::is_base_of_v<D, A>
    static Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& root, A& data, void (H::*fn)(D&)) {
        for (SceneObject* o = root ? root.Get() : nullptr; o != nullptr; o = o->ParentPtr())
            if (Execute(o, data, fn)) return Ref<SceneObject>(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
        return {};
    }

    template <class H>
    static bool CanHandleEvent(const SceneObject* o) {
        if (o == nullptr || o->IsDestroyed() || !o->ActiveInHierarchy()) return false;
        for (const auto& c : o->Components())
            if (!c->IsDestroyed() && c->IsActiveAndEnabled() && UiCast<H>(c.get()) != nullptr) return true;
        return false;
    }

    // The first object from root upwards with an enabled handler, or none.
    template <class H>
    static Ref<SceneObject> GetEventHandler(const Ref<SceneObject>& root) {
        for (SceneObject* o = root ? root.Get() : nullptr; o != nullptr; o = o->ParentPtr())
            if (CanHandleEvent<H>(o)) return Ref<SceneObject>(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
        return {};
    }
};

}  // namespace Engine
