/*
 * Holds the parts of Box that need no template: building enum and object boxes, looking up the
 * run-time type, reaching the boxed object, comparing and naming kinds. The header's templates do
 * the typed work and call in here, above all through ObjectAsCpp and the two throw helpers.
 * GetKind is the variant's index, so the order of Kind and of the storage alternatives must stay
 * the same; each std::get here relies on the kind having been checked first.
 */
#include "engine/reflect/Box.h"

#include "engine/reflect/TypeRegistry.h"

namespace Engine {

Box Box::EnumBox(const TypeInfo* enumType, int64_t value) {
    // Rejecting a null type here means that later readers of an enum box can count on its type
    // being set.
    if (enumType == nullptr || !enumType->IsEnum()) throw ArgumentException("The type is not a registered enumeration.");
    Box b;
    b.m_Value = EnumValueData{enumType, value};
    return b;
}

Box Box::Object(std::shared_ptr<void> object, const TypeInfo* type, std::type_index cpp) {
    Box b;
    // The test looks at the stored address, not at ownership. A borrowed pointer has an address
    // but no owner, so it passes; a null address gives none whatever the type.
    if (object == nullptr) return b;
    b.m_Value = ObjectData{std::move(object), type, cpp};
    return b;
}

// Neither helper returns, which lets callers such as Value end on them without a return statement.
void Box::ThrowNull() { throw NullReferenceException(); }
void Box::ThrowCast() { throw InvalidCastException(); }

const TypeInfo* Box::Type() const {
    switch (GetKind()) {
        case Kind::None: return nullptr;
        case Kind::Bool: return TypeOf<bool>();
        case Kind::Int32: return TypeOf<int32_t>();
        case Kind::Int64: return TypeOf<int64_t>();
        case Kind::Float: return TypeOf<float>();
        case Kind::Double: return TypeOf<double>();
        case Kind::String: return TypeOf<std::string>();
        case Kind::Vector2: return TypeOf<Vector2>();
        case Kind::Vector2Int: return TypeOf<Vector2Int>();
        case Kind::Vector3: return TypeOf<Vector3>();
        case Kind::Vector3Int: return TypeOf<Vector3Int>();
        case Kind::Vector4: return TypeOf<Vector4>();
        case Kind::Color: return TypeOf<Color>();
        case Kind::LayerMask: return TypeOf<LayerMask>();
        case Kind::Enum: return std::get<EnumValueData>(m_Value).type;
        // Null here means that the object's class is not registered; the box still holds a value.
        case Kind::Object: return std::get<ObjectData>(m_Value).type;
    }
    // Reached only for an index outside Kind, such as that of a variant without a value.
    return nullptr;
}

void* Box::ObjectPointer() const noexcept {
    if (GetKind() != Kind::Object) return nullptr;
    return std::get<ObjectData>(m_Value).object.get();
}

// Lets a caller share ownership. An alias without an owner would look like a valid handle yet keep
// nothing alive, so a borrowed object answers null.
std::shared_ptr<void> Box::ObjectHandle() const noexcept {
    if (GetKind() != Kind::Object) return nullptr;
    const std::shared_ptr<void>& object = std::get<ObjectData>(m_Value).object;
    if (object.use_count() == 0) return nullptr;  // borrowed: an alias without an owner
    return object;
}

void* Box::ObjectAs(const TypeInfo* target) const {
    if (GetKind() != Kind::Object || target == nullptr) return nullptr;
    const ObjectData& o = std::get<ObjectData>(m_Value);
    // An unregistered class has no known bases, so no cast can be tried.
    if (o.type == nullptr) return nullptr;
    return o.type->CastTo(o.object.get(), target);
}

void* Box::ObjectAsCpp(std::type_index cpp, const TypeInfo* target) const {
    if (GetKind() != Kind::Object) return nullptr;
    const ObjectData& o = std::get<ObjectData>(m_Value);
    // An exact match of the C++ type needs no registration, which is how unregistered classes
    // unbox as themselves. Other targets go through the registered casts, and As turns a null
    // result into InvalidCastException.
    if (o.cpp == cpp) return o.object.get();
    return ObjectAs(target);
}

int64_t Box::EnumValue() const {
    if (GetKind() != Kind::Enum) {
        // None raises the null error and any other kind the cast error. An int32 box is refused
        // too, although As accepts it for a 32-bit enumeration.
        if (IsNone()) ThrowNull();
        ThrowCast();
    }
    return std::get<EnumValueData>(m_Value).value;
}

bool operator==(const Box& a, const Box& b) {
    // No conversion between kinds: an int32 1 and an int64 1 are unequal.
    if (a.GetKind() != b.GetKind()) return false;
    switch (a.GetKind()) {
        case Box::Kind::Float: {
            const float x = std::get<float>(a.m_Value), y = std::get<float>(b.m_Value);
            // Without the second half, a box holding NaN would not even equal itself.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case Box::Kind::Double: {
            const double x = std::get<double>(a.m_Value), y = std::get<double>(b.m_Value);
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case Box::Kind::Vector2: return std::get<Vector2>(a.m_Value).Equals(std::get<Vector2>(b.m_Value));
        case Box::Kind::Vector3: return std::get<Vector3>(a.m_Value).Equals(std::get<Vector3>(b.m_Value));
        case Box::Kind::Vector4: return std::get<Vector4>(a.m_Value).Equals(std::get<Vector4>(b.m_Value));
        case Box::Kind::Enum: {
            const auto& x = std::get<Box::EnumValueData>(a.m_Value);
            const auto& y = std::get<Box::EnumValueData>(b.m_Value);
            return x.type == y.type && x.value == y.value;
        }
        case Box::Kind::Object:
            // Compares addresses only, so an owning and a borrowed box of one object are equal.
            // For registered polymorphic classes the address is that of the complete object,
            // whichever base the box was made from.
            return std::get<Box::ObjectData>(a.m_Value).object.get() == std::get<Box::ObjectData>(b.m_Value).object.get();
        case Box::Kind::None: return true;
        case Box::Kind::Bool: return std::get<bool>(a.m_Value) == std::get<bool>(b.m_Value);
        case Box::Kind::Int32: return std::get<int32_t>(a.m_Value) == std::get<int32_t>(b.m_Value);
        case Box::Kind::Int64: return std::get<int64_t>(a.m_Value) == std::get<int64_t>(b.m_Value);
        case Box::Kind::String: return std::get<std::string>(a.m_Value) == std::get<std::string>(b.m_Value);
        case Box::Kind::Vector2Int: return std::get<Vector2Int>(a.m_Value) == std::get<Vector2Int>(b.m_Value);
        case Box::Kind::Vector3Int: return std::get<Vector3Int>(a.m_Value) == std::get<Vector3Int>(b.m_Value);
        case Box::Kind::Color: return std::get<Color>(a.m_Value) == std::get<Color>(b.m_Value);
        case Box::Kind::LayerMask: return std::get<LayerMask>(a.m_Value) == std::get<LayerMask>(b.m_Value);
    }
    return false;
}

// These are the names used in messages and can differ from the enumerators: Bool gives "Boolean"
// and Float gives "Single". The strings are literals, so callers never free them.
const char* Box::KindName(Kind k) noexcept {
    switch (k) {
        case Kind::None: return "None";
        case Kind::Bool: return "Boolean";
        case Kind::Int32: return "Int32";
        case Kind::Int64: return "Int64";
        case Kind::Float: return "Single";
        case Kind::Double: return "Double";
        case Kind::String: return "String";
        case Kind::Vector2: return "Vector2";
        case Kind::Vector2Int: return "Vector2Int";
        case Kind::Vector3: return "Vector3";
        case Kind::Vector3Int: return "Vector3Int";
        case Kind::Vector4: return "Vector4";
        case Kind::Color: return "Color";
        case Kind::LayerMask: return "LayerMask";
        case Kind::Enum: return "Enum";
        case Kind::Object: return "Object";
    }
    return "?";
}

}  // namespace Engine
