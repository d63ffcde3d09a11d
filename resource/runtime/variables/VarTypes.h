#pragma once
// The typed variables of the update-step data store and of game code. Each makes a new variable from a
// plain value (From) and reads the held value back (To; the variable must exist). A missing VarString
// reads as the empty string, while a VarString holding none reads as none.
//
// The variables of engine object references (VarEngineObject, VarSceneObject, VarTransform, VarTexture) live
// with the engine-side resource code, in resource/runtime. The engine has no materials, so there is no
// VarMaterial; there is no 128-bit decimal either, so no VarDecimal.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "resource/framework/core/Variable.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

#define TRAVOK_VARIABLE_CLASS(Name, Type)                                                                     \
    class Name final : public Framework::Variable<Type> {                                                    \
    public:                                                                                                  \
        Name() = default;                                                                                    \
        Name(Type value) : Framework::Variable<Type>(std::move(value)) {}                                    \
        static std::shared_ptr<Name> From(Type value) { return std::make_shared<Name>(std::move(value)); }   \
        static Type To(const std::shared_ptr<Name>& variable) {                                              \
            if (!variable) throw Engine::NullReferenceException();                                           \
            return variable->Value();                                                                        \
        }                                                                                                    \
        operator Type() const { return Value(); }                                                            \
    };

TRAVOK_VARIABLE_CLASS(VarBool, bool)
TRAVOK_VARIABLE_CLASS(VarByte, uint8_t)
TRAVOK_VARIABLE_CLASS(VarSByte, int8_t)
TRAVOK_VARIABLE_CLASS(VarChar, char16_t)
TRAVOK_VARIABLE_CLASS(VarShort, int16_t)
TRAVOK_VARIABLE_CLASS(VarUShort, uint16_t)
TRAVOK_VARIABLE_CLASS(VarInt, int32_t)
TRAVOK_VARIABLE_CLASS(VarUInt, uint32_t)
TRAVOK_VARIABLE_CLASS(VarLong, int64_t)
TRAVOK_VARIABLE_CLASS(VarULong, uint64_t)
TRAVOK_VARIABLE_CLASS(VarFloat, float)
TRAVOK_VARIABLE_CLASS(VarDouble, double)
TRAVOK_VARIABLE_CLASS(VarBytes, std::vector<uint8_t>)
TRAVOK_VARIABLE_CLASS(VarChars, std::vector<char16_t>)
TRAVOK_VARIABLE_CLASS(VarColor, Engine::Color)
TRAVOK_VARIABLE_CLASS(VarColor32, Engine::Color32)
TRAVOK_VARIABLE_CLASS(VarVector2, Engine::Vector2)
TRAVOK_VARIABLE_CLASS(VarVector3, Engine::Vector3)
TRAVOK_VARIABLE_CLASS(VarVector4, Engine::Vector4)
TRAVOK_VARIABLE_CLASS(VarQuaternion, Engine::Quaternion)
TRAVOK_VARIABLE_CLASS(VarRect, Engine::Rect)
#undef TRAVOK_VARIABLE_CLASS

// A local date and time; its text is "MM/dd/yyyy HH:mm:ss".
class VarDateTime final : public Framework::Variable<std::chrono::system_clock::time_point> {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    VarDateTime() = default;
    VarDateTime(TimePoint value) : Framework::Variable<TimePoint>(value) {}
    static std::shared_ptr<VarDateTime> From(TimePoint value) { return std::make_shared<VarDateTime>(value); }
    static TimePoint To(const std::shared_ptr<VarDateTime>& variable) {
        if (!variable) throw Engine::NullReferenceException();
        return variable->Value();
    }
    operator TimePoint() const { return Value(); }
    std::string ToString() const override;
};

// Text that may be none.
class VarString final : public Framework::Variable<std::optional<std::string>> {
public:
    VarString() = default;
    VarString(std::optional<std::string> value) : Framework::Variable<std::optional<std::string>>(std::move(value)) {}
    VarString(std::string value) : VarString(std::optional<std::string>(std::move(value))) {}
    // A null pointer is held as none.
    VarString(const char* value) : VarString(value ? std::optional<std::string>(value) : std::nullopt) {}

    static std::shared_ptr<VarString> From(std::optional<std::string> value) {
        return std::make_shared<VarString>(std::move(value));
    }
    static std::shared_ptr<VarString> From(const char* value) { return std::make_shared<VarString>(value); }
    // The held value (which may be none); the empty string when the variable itself is missing.
    static std::optional<std::string> To(const std::shared_ptr<VarString>& variable) {
        if (!variable) return std::string();
        return variable->Value();
    }
    operator std::optional<std::string>() const { return Value(); }
};

// Any object; constructors only.
class VarObject final : public Framework::Variable<Framework::ResFrameworkObject> {
public:
    VarObject() = default;
    explicit VarObject(Framework::ResFrameworkObject value) : Framework::Variable<Framework::ResFrameworkObject>(std::move(value)) {}
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
