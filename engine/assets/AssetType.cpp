/*
 * Matches an object's dynamic type against a wanted one, first by identity where possible and then
 * through the type registry's assignability, with a null type accepting any object.
 */
#include "engine/assets/AssetType.h"

#include <typeindex>

#include "engine/reflect/TypeInfo.h"

namespace Engine {

bool IsAssetOfType(const Object& object, const std::type_info* type) {
    if (type == nullptr || *type == typeid(Object)) return true;
    const std::type_info& actual = typeid(object);
    if (actual == *type) return true;
    // Reached only when the types differ. Derivation is known only to the registry, so if either
    // side is unregistered the answer is false.
    const TypeInfo* wanted = TypeOfIndex(std::type_index(*type));
    const TypeInfo* have = TypeOfIndex(std::type_index(actual));
    return wanted != nullptr && have != nullptr && wanted->IsAssignableFrom(have);
}

bool IsAssetOfType(const Object& object, const TypeInfo* type) {
    if (type == nullptr) return true;
    const TypeInfo* have = TypeOfIndex(std::type_index(typeid(object)));
    return have != nullptr && type->IsAssignableFrom(have);
}

std::string AssetTypeName(const std::type_info* type) {
    if (type == nullptr) return {};
    if (const TypeInfo* t = TypeOfIndex(std::type_index(*type))) return t->FullName();
    return type->name();
}

}  // namespace Engine
