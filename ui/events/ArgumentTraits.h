#pragma once
// Argument arrays and how a typed parameter meets a boxed argument: its registered type, the instance test
// of the untyped call, boxing and unboxing.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/reflect/Box.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/serial/ObjectFields.h"  // engine references as boxed objects

namespace Travok::UI::KrEvents {

// An argument array as the untyped calls take it: arguments by position, value types boxed, none for null.
using ArgumentSpan = std::span<const Engine::Box>;
using ObjectArray = std::vector<Engine::Box>;

template <class T>
struct ArgumentTraits {
    using Value = std::remove_cvref_t<T>;
    using Reflected = Engine::ReflectDetail::ReflectedT<Value>;

    static constexpr bool kBoxable = requires(const Value& v) { Engine::Box(v); };
    // Box::As is declared for every type, so what it can unbox is listed here.
    static constexpr bool kUnboxable =
        std::is_same_v<Value, Engine::Box> || std::is_same_v<Value, bool> || std::is_same_v<Value, int32_t> ||
        std::is_same_v<Value, int64_t> || std::is_same_v<Value, float> || std::is_same_v<Value, double> ||
        std::is_same_v<Value, std::string> || std::is_same_v<Value, Engine::Vector2> ||
        std::is_same_v<Value, Engine::Vector2Int> || std::is_same_v<Value, Engine::Vector3> ||
        std::is_same_v<Value, Engine::Vector3Int> || std::is_same_v<Value, Engine::Vector4> ||
        std::is_same_v<Value, Engine::Color> || std::is_same_v<Value, Engine::LayerMask> || std::is_enum_v<Value> ||
        (std::is_pointer_v<Value> && std::is_class_v<std::remove_pointer_t<Value>>) || Engine::BoxPointer<Value>;

    // The registered type the parameter stands for (a holder stands for its pointee); none if unregistered.
    static const Engine::TypeInfo* Type() { return Engine::TypeOf<Reflected>(); }

    static std::string FullName() {
        const Engine::TypeInfo* t = Type();
        return t != nullptr ? t->FullName() : std::string(typeid(Value).name());
    }

    static Engine::Box ToBox(const Value& v) {
        if constexpr (kBoxable)
            return Engine::Box(v);
        else
            return Engine::Box();
    }

    // `arg` is a T, of a class derived from T or implementing it. None is no instance (callers let it pass).
    static bool IsInstance(const Engine::Box& arg) {
        if (arg.IsNone()) return false;
        if constexpr (std::is_same_v<Value, Engine::Box>) {
            return true;
        } else {
            const Engine::TypeInfo* wanted = Type();
            const Engine::TypeInfo* given = arg.Type();
            if (wanted != nullptr && given != nullptr) return wanted->IsAssignableFrom(given);
            if constexpr (kUnboxable)
                return arg.Is<Value>();
            else
                return false;
        }
    }

    static Value FromBox(const Engine::Box& arg) {
        if constexpr (kUnboxable) {
            return arg.As<Value>();
        } else {
            throw Engine::InvalidCastException();
        }
    }
};

}  // namespace Travok::UI::KrEvents
