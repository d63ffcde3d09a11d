/*
 * Resolves a helper in two exclusive ways: a non-empty type name decides alone, and the template
 * is looked at only when the name is empty. A name that fails does not fall back to the template.
 * An empty Ref comes back on failure, so callers must test the result.
 */
#pragma once
// Helper::CreateHelper<T>: makes a helper component either from a registered type name (on a new scene
// object) or from a template the scene supplies (the in-scene template itself for index 0, clones for the
// rest; a template outside every scene is always cloned). Failures are warnings and answer none.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeInfo.h"
#include "resource/framework/base/UtilityAssembly.h"
#include "resource/runtime/helpers/EngineExtension.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class Helper {
public:
    template <class T>
    static Engine::Ref<T> CreateHelper(const std::string& helperTypeName, const Engine::Ref<T>& customHelper) {
        return CreateHelper<T>(helperTypeName, customHelper, 0);
    }

    template <class T>
    static Engine::Ref<T> CreateHelper(const std::string& helperTypeName, const Engine::Ref<T>& customHelper,
                                       int32_t index) {
        static_assert(std::is_base_of_v<Engine::Component, T>, "helpers are engine components");
        if (!helperTypeName.empty()) {
            const Engine::TypeInfo* found = Framework::Utility::Assembly::GetType(helperTypeName);
            if (found == nullptr) {
                Log::Warning("Can not find helper type '{0}'.", helperTypeName);
                return {};
            }
            // T itself must be registered too: without type info for it nothing can be checked,
            // and the name is refused.
            const Engine::TypeInfo* wanted = Engine::TypeOf<T>();
            if (wanted == nullptr || !wanted->IsAssignableFrom(found)) {
                Log::Warning("Type '{0}' is not assignable from '{1}'.", ComponentRegistry::FullTypeNameOf(typeid(T)),
                             found->FullName());
                return {};
            }
            // A type can pass the check above and still yield no instance, so the pointer is
            // tested separately.
            std::shared_ptr<Engine::Component> component = found->CreateShared<Engine::Component>();
            if (!component) {
                Log::Warning("Type '{0}' is not assignable from '{1}'.", ComponentRegistry::FullTypeNameOf(typeid(T)),
                             found->FullName());
                return {};
            }
            // The scene object is made only after the checks have passed, so a refused name leaves
            // no empty object in the scene.
            Engine::Ref<Engine::SceneObject> holder = Engine::SceneObject::Create();
            return holder->AddComponent(std::move(component)).template As<T>();
        }
        if (!customHelper) {
            Log::Warning("You must set custom helper with '{0}' type first.",
                         ComponentRegistry::FullTypeNameOf(typeid(T)));
            return {};
        }
        // With three helpers and an in-scene template, index 0 gets the template itself and 1 and
        // 2 get clones; handing it out twice would make two helpers one object.
        if (EngineExtension::InScene(customHelper->GetSceneObject()) && index <= 0) return customHelper;
        return Engine::Instantiate(customHelper);
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
