#pragma once
// ArgumentCache2: the stored argument of one parameter of a stored listener: thirteen value slots and the
// name of the type by which the parameter is looked up.
#include <cstdint>
#include <string>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/LayerMask.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace Travok::UI::KrEvents {

using EngineObject = Engine::Ref<Engine::Object>;

class ArgumentCache2 {
public:
    ArgumentCache2() = default;

    // Each setter also names the slot's type (the object's run-time type, the value's enumeration type) in
    // the type-name slot, untidied; the serialisation hooks tidy it.
    const EngineObject& engineObjectArgument() const noexcept { return m_ObjectArgument; }
    void SetEngineObjectArgument(EngineObject value);
    const std::string& engineObjectArgumentAssemblyTypeName() const noexcept { return m_ObjectArgumentAssemblyTypeName; }

    int32_t intArgument() const noexcept { return m_IntArgument; }
    void SetIntArgument(int32_t value);
    float floatArgument() const noexcept { return m_FloatArgument; }
    void SetFloatArgument(float value);
    const std::string& stringArgument() const noexcept { return m_StringArgument; }
    void SetStringArgument(std::string value);
    bool boolArgument() const noexcept { return m_BoolArgument; }
    void SetBoolArgument(bool value);
    // An enumeration value as a box (none or an enum box); writes neither the int slot nor the others.
    Engine::Box enumArgument() const;
    void SetEnumArgument(const Engine::Box& value);
    Engine::Vector2 vector2Argument() const noexcept { return m_Vector2Argument; }
    void SetVector2Argument(Engine::Vector2 value);
    Engine::Vector2Int vector2IntArgument() const noexcept { return m_Vector2IntArgument; }
    void SetVector2IntArgument(Engine::Vector2Int value);
    Engine::Vector3 vector3Argument() const noexcept { return m_Vector3Argument; }
    void SetVector3Argument(Engine::Vector3 value);
    Engine::Vector3Int vector3IntArgument() const noexcept { return m_Vector3IntArgument; }
    void SetVector3IntArgument(Engine::Vector3Int value);
    Engine::Vector4 vector4Argument() const noexcept { return m_Vector4Argument; }
    void SetVector4Argument(Engine::Vector4 value);
    Engine::LayerMask layerMaskArgument() const noexcept { return m_LayerMaskArgument; }
    void SetLayerMaskArgument(Engine::LayerMask value);
    Engine::Color colorArgument() const noexcept { return m_ColorArgument; }
    void SetColorArgument(Engine::Color value);

    // Names a parameter type without storing a value (event-defined records registered from code).
    void SetParameterType(const Engine::TypeInfo* type);

    void OnBeforeSerialize();
    void OnAfterDeserialize();

    // The stored fields in declaration order, with the names they were stored under before.
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_ObjectArgument", m_ObjectArgument, {"objectArgument"});
        v.Field("m_ObjectArgumentAssemblyTypeName", m_ObjectArgumentAssemblyTypeName,
                {"objectArgumentAssemblyTypeName"});
        v.Field("m_IntArgument", m_IntArgument, {"intArgument"});
        v.Field("m_FloatArgument", m_FloatArgument, {"floatArgument"});
        v.Field("m_StringArgument", m_StringArgument, {"stringArgument"});
        v.Field("m_BoolArgument", m_BoolArgument);
        v.Field("m_EnumArgument", m_EnumArgument, {"enumArgument"});
        v.Field("m_Vector2Argument", m_Vector2Argument, {"vector2Argument"});
        v.Field("m_Vector2IntArgument", m_Vector2IntArgument, {"vector2IntArgument"});
        v.Field("m_Vector3Argument", m_Vector3Argument, {"vector3Argument"});
        v.Field("m_Vector3IntArgument", m_Vector3IntArgument, {"vector3IntArgument"});
        v.Field("m_Vector4Argument", m_Vector4Argument, {"vector4Argument"});
        v.Field("m_LayerMaskArgument", m_LayerMaskArgument, {"layerMaskArgument"});
        v.Field("m_ColorArgument", m_ColorArgument, {"colorArgument"});
    }

    // How an enumeration value is stored: its type's tidied name and its integer value. Binding never reads
    // it (enumerations bind from the int slot).
    struct StoredEnum {
        std::string m_EnumType;
        int64_t m_Value = 0;
        template <class V>
        void VisitFields(V& v) {
            v.Field("m_EnumType", m_EnumType);
            v.Field("m_Value", m_Value);
        }
    };

private:
    void TidyTypeName();

    EngineObject m_ObjectArgument;
    std::string m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument = 0;
    float m_FloatArgument = 0.0f;
    std::string m_StringArgument;
    bool m_BoolArgument = false;
    StoredEnum m_EnumArgument;
    Engine::Vector2 m_Vector2Argument;
    Engine::Vector2Int m_Vector2IntArgument;
    Engine::Vector3 m_Vector3Argument;
    Engine::Vector3Int m_Vector3IntArgument;
    Engine::Vector4 m_Vector4Argument;
    Engine::LayerMask m_LayerMaskArgument;
    Engine::Color m_ColorArgument;
};

}  // namespace Travok::UI::KrEvents
