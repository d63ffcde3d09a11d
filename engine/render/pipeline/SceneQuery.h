#pragma once
// SceneQuery: the components of the loaded scenes (active objects, scenes in load order, depth first) appended to
// a vector the caller keeps, so a steady frame reuses its capacity.
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

template <class T>
void CollectComponents(std::vector<Ref<T>>& out) {
    out.clear();
    thread_local std::vector<std::shared_ptr<SceneObject>> roots;
    CoreDetail::LoadedRoots(roots);
    for (const auto& root : roots) {
        root->ForEachInHierarchy([&](const SceneObject& o) {
            if (!o.ActiveInHierarchy()) return false;
            CoreDetail::AppendComponents(o, out);
            return true;
        });
    }
    roots.clear();  // no root is kept alive between queries
}

}  // namespace Engine
