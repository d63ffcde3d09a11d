#pragma once
// Variables that hold a reference to an engine object. A destroyed object counts as none: such a variable
// tests as none and its text is "<Null>", while its run-time type stays readable.
//
// EngineObjectVariable<Self, T>: what every such variable does; VarEngineObject (any engine object) here,
// VarSceneObject, VarTransform and VarTexture beside it. Each is made from its reference (From, or the
// implicit conversion) and read back as one (To, or the conversion); a missing variable reads as none. Set
// untyped, a variable takes its own reference, none, or the reference of another engine kind whose object
// is of its kind; anything else raises InvalidCastException.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"
#include "resource/framework/core/Variable.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace EngineObjectVariableDetail {
// The held engine object of a reference of any engine kind the variables know, or nullopt when the value is
// not such a reference.
std::optional<Engine::Ref<Engine::Object>> AsObjectReference(const std::any& value);
}  // namespace EngineObjectVariableDetail

template <class Self, class T>
class EngineObjectVariable : public Framework::Variable<Engine::Ref<T>> {
    using Base = Framework::Variable<Engine::Ref<T>>;

public:
    EngineObjectVariable() = default;
    EngineObjectVariable(Engine::Ref<T> value) : Base(std::move(value)) {}

    static std::shared_ptr<Self> From(Engine::Ref<T> value) { return std::make_shared<Self>(std::move(value)); }
    static Engine::Ref<T> To(const std::shared_ptr<Self>& variable) {
        return variable ? variable->Value() : Engine::Ref<T>();
    }
    operator Engine::Ref<T>() const { return this->Value(); }

    using Base::SetValue;
    // A reference of a derived kind (a VarEngineObject set from a scene object's reference).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    void SetValue(const Engine::Ref<U>& value) {
        Base::SetValue(Engine::Ref<T>(value));
    }
    void SetValue(const std::any& value) override {
        if (!value.has_value()) {
            Base::SetValue(Engine::Ref<T>());
            return;
        }
        if (const auto* same = std::any_cast<Engine::Ref<T>>(&value)) {
            Base::SetValue(*same);
            return;
        }
        const std::optional<Engine::Ref<Engine::Object>> other = EngineObjectVariableDetail::AsObjectReference(value);
        if (!other) throw Engine::InvalidCastException();
        if (other->IsEmpty()) {
            Base::SetValue(Engine::Ref<T>());
            return;
        }
        Engine::Ref<T> typed = other->template As<T>();
        if (typed.IsEmpty()) throw Engine::InvalidCastException();
        Base::SetValue(typed);
    }

    std::string ToString() const override { return this->Value() ? this->Value()->ToString() : std::string("<Null>"); }
};

// A reference to any engine object.
class VarEngineObject final : public EngineObjectVariable<VarEngineObject, Engine::Object> {
public:
    using EngineObjectVariable::EngineObjectVariable;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
