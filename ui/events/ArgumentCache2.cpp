/*
 * Fills the value slots of a stored listener argument and keeps the one type name that they share.
 * A value setter writes its own slot and then overwrites that name, so the last setter called
 * decides which type the record stands for, while values set earlier stay in their slots. The
 * enumeration slot carries a type name of its own, from which its box is rebuilt on reading.
 */
#include "ui/events/ArgumentCache2.h"

#include <typeinfo>
#include <utility>

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/events/BaseInvokableCall2.h"
#include "ui/events/SerialEventTools.h"

namespace Travok::UI::KrEvents {

namespace {

// An unregistered type gives an empty name, so a setter for it still stores its value but leaves
// the record naming no type.
template <class T>
std::string QualifiedNameOf() {
    const Engine::TypeInfo* t = Engine::TypeOf<T>();
    return t != nullptr ? t->AssemblyQualifiedName() : std::string();
}

}  // namespace

void ArgumentCache2::SetEngineObjectArgument(EngineObject value) {
    m_ObjectArgument = std::move(value);
    // Cleared before the early return, so that a name from an earlier setter cannot remain: after
    // SetIntArgument(1), storing an empty reference leaves "" and not the int type's name.
    m_ObjectArgumentAssemblyTypeName.clear();
    if (!m_ObjectArgument) return;  // absent or destroyed
    const Engine::Object& argument = *m_ObjectArgument.Get();
    // typeid on a reference to a polymorphic object gives its run-time class, so an Image held as
    // an Engine::Object is looked up as Image.
    const Engine::TypeInfo* t = Engine::TypeOfIndex(typeid(argument));
    // A live object whose class is not registered is named as a plain engine object instead of
    // being left without a name.
    if (t == nullptr) t = EngineObjectType();
    if (t != nullptr) m_ObjectArgumentAssemblyTypeName = t->AssemblyQualifiedName();
}

void ArgumentCache2::SetIntArgument(int32_t value) {
    m_IntArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<int32_t>();
}

void ArgumentCache2::SetFloatArgument(float value) {
    m_FloatArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<float>();
}

void ArgumentCache2::SetStringArgument(std::string value) {
    m_StringArgument = std::move(value);
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<std::string>();
}

void ArgumentCache2::SetBoolArgument(bool value) {
    m_BoolArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<bool>();
}

// The box is built anew on each call. A name that is empty, is not found in the registry or
// belongs to something other than an enumeration gives none, whatever number is stored.
Engine::Box ArgumentCache2::enumArgument() const {
    if (m_EnumArgument.m_EnumType.empty()) return Engine::Box();
    const Engine::TypeInfo* t = Engine::TypeRegistry::Instance().FindByAssemblyQualifiedName(m_EnumArgument.m_EnumType);
    if (t == nullptr || !t->IsEnum()) return Engine::Box();
    return Engine::Box::EnumBox(t, m_EnumArgument.m_Value);
}

// A box that holds no enumeration value resets both the stored value and the shared type name, so
// nothing of an earlier enumeration is left.
void ArgumentCache2::SetEnumArgument(const Engine::Box& value) {
    const Engine::TypeInfo* t = value.GetKind() == Engine::Box::Kind::Enum ? value.Type() : nullptr;
    if (t == nullptr) {
        m_EnumArgument = StoredEnum{};
        m_ObjectArgumentAssemblyTypeName.clear();
        return;
    }
    // Tidied here because the serialisation hooks tidy the shared type name only and do not touch
    // this one.
    m_EnumArgument.m_EnumType = SerialEventTools::TidyAssemblyTypeName(t->AssemblyQualifiedName());
    m_EnumArgument.m_Value = value.EnumValue();
    m_ObjectArgumentAssemblyTypeName = t->AssemblyQualifiedName();
}

void ArgumentCache2::SetVector2Argument(Engine::Vector2 value) {
    m_Vector2Argument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Vector2>();
}

void ArgumentCache2::SetVector2IntArgument(Engine::Vector2Int value) {
    m_Vector2IntArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Vector2Int>();
}

void ArgumentCache2::SetVector3Argument(Engine::Vector3 value) {
    m_Vector3Argument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Vector3>();
}

void ArgumentCache2::SetVector3IntArgument(Engine::Vector3Int value) {
    m_Vector3IntArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Vector3Int>();
}

void ArgumentCache2::SetVector4Argument(Engine::Vector4 value) {
    m_Vector4Argument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Vector4>();
}

void ArgumentCache2::SetLayerMaskArgument(Engine::LayerMask value) {
    m_LayerMaskArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::LayerMask>();
}

void ArgumentCache2::SetColorArgument(Engine::Color value) {
    m_ColorArgument = value;
    m_ObjectArgumentAssemblyTypeName = QualifiedNameOf<Engine::Color>();
}

// Null clears the name. The value slots keep what they held in either case.
void ArgumentCache2::SetParameterType(const Engine::TypeInfo* type) {
    m_ObjectArgumentAssemblyTypeName = type != nullptr ? type->AssemblyQualifiedName() : std::string();
}

// Runs on saving and again on loading, so a name is often tidied more than once; tidying has to
// leave a tidied name unchanged.
void ArgumentCache2::TidyTypeName() {
    m_ObjectArgumentAssemblyTypeName = SerialEventTools::TidyAssemblyTypeName(m_ObjectArgumentAssemblyTypeName);
}

void ArgumentCache2::OnBeforeSerialize() { TidyTypeName(); }
void ArgumentCache2::OnAfterDeserialize() { TidyTypeName(); }

}  // namespace Travok::UI::KrEvents
