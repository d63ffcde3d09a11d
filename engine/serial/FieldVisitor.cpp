/*
 * Provides the fallback for object references: a back end without its own Reference throws, naming
 * the field.
 */
#include "engine/serial/FieldVisitor.h"

#include "engine/base/Exceptions.h"

namespace Engine {

void FieldVisitor::Reference(const FieldName& f, ReferenceAccess&) {
    throw NotSupportedException("Field '" + std::string(f.name) + "' refers to an object, which this format cannot store.");
}

}  // namespace Engine
