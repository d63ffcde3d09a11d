#pragma once
// Typed asset loads: which objects answer a load that asks for a type.
//
// A load names the wanted type by its C++ identity (none: any object). An object answers when it is of that
// type or derived from it; derivation is read from the type registry, so asset kinds and component types
// that are registered (every engine asset kind is) match their bases too.
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"

namespace Engine {

class TypeInfo;

bool IsAssetOfType(const Object& object, const std::type_info* type);
// The same with a registered type (none: any type).
bool IsAssetOfType(const Object& object, const TypeInfo* type);
// The registered full name of the type ("Engine.Sprite"), the C++ name when unregistered, "" for none.
std::string AssetTypeName(const std::type_info* type);

}  // namespace Engine
