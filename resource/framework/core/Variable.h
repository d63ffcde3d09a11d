#pragma once
// Variable<>: a box for one value that can be stored under a name and read back without knowing its type
// in advance. Variable<T>: the box for a T.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename T = void>
class Variable;

template <>
class Variable<void> {
public:
    virtual ~Variable() = default;
    // The value's type.
    virtual const std::type_info& Type() const = 0;
    virtual std::any GetValue() const = 0;
    // The value must be of the variable's type; an empty value is accepted only by types that can be none.
    virtual void SetValue(const std::any& value) = 0;
    // Back to the empty value of the type.
    virtual void Reset() = 0;
    // The value's text, or "<Null>" for none.
    virtual std::string ToString() const = 0;
};

namespace VariableDetail {
template <typename T>
struct CanBeNone : std::false_type {};
template <typename U>
struct CanBeNone<std::optional<U>> : std::true_type {};
template <typename U>
struct CanBeNone<std::shared_ptr<U>> : std::true_type {};
template <>
struct CanBeNone<ResFrameworkObject> : std::true_type {};

template <typename T>
bool IsNone(const T& value) {
    if constexpr (CanBeNone<T>::value) return !value;
    else return false;
}

using Engine::ToText;
template <typename T>
concept HasText = std::is_arithmetic_v<T> || std::is_enum_v<T> || requires(const T& v) {
    { ToText(v) } -> std::convertible_to<std::string>;
};

template <typename T>
std::string Text(const T& value) {
    if constexpr (std::is_same_v<T, std::optional<std::string>>) return *value;
    else if constexpr (std::is_same_v<T, ResFrameworkObject>) return value.TypeFullName();
    else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) return "System.Byte[]";
    else if constexpr (std::is_same_v<T, std::vector<char16_t>>) return "System.Char[]";
    else if constexpr (HasText<T>) return Engine::Format("{0}", value);
    else return FullTypeNameOf<T>();
}
}  // namespace VariableDetail

template <typename T>
class Variable : public Variable<void> {
public:
    Variable() = default;
    explicit Variable(T value) : m_Value(std::move(value)) {}

    const T& Value() const { return m_Value; }
    void SetValue(const T& value) { m_Value = value; }

    const std::type_info& Type() const override { return typeid(T); }
    std::any GetValue() const override { return std::any(m_Value); }
    void SetValue(const std::any& value) override {
        if (!value.has_value()) {
            if constexpr (VariableDetail::CanBeNone<T>::value) {
                m_Value = T{};
                return;
            }
            throw Engine::InvalidCastException();
        }
        const T* typed = std::any_cast<T>(&value);
        if (typed == nullptr) throw Engine::InvalidCastException();
        m_Value = *typed;
    }
    void Reset() override { m_Value = T{}; }
    std::string ToString() const override {
        return VariableDetail::IsNone(m_Value) ? std::string("<Null>") : VariableDetail::Text(m_Value);
    }

private:
    T m_Value{};
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
