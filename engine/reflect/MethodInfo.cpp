/*
 * Checks and runs calls to registered methods, and prints their signatures. Boxed calls and
 * delegate binding share PrepareTarget, which turns the caller's pointer into one to the declaring
 * type. Invoke then compares the argument count and types with the parameter list, and only after
 * that hands over to the stored invoker, so a rejected call has no effect on the target.
 */
#include "engine/reflect/MethodInfo.h"

#include "engine/reflect/TypeRegistry.h"

namespace Engine {

namespace {

// A type that is not registered resolves to null and prints as "?".
std::string TypeText(const TypeInfo* t) {
    if (t == nullptr) return "?";
    if (t->IsPrimitive() || t->Code() == TypeCode::Void) return t->Name();
    return t->FullName();
}

// Error messages use the full name even for primitives: "System.Int32" here, where ToString prints
// "Int32".
std::string TypeNameOrNull(const TypeInfo* t) { return t == nullptr ? std::string("null") : t->FullName(); }

// Whether an argument of type `given` may fill a parameter of type `wanted` (an int32 and an enumeration with
// int32 underlying stand in for each other, as the unboxing rules allow).
bool Fits(const TypeInfo* wanted, const Box& arg) {
    const TypeInfo* given = arg.Type();
    if (wanted->IsAssignableFrom(given)) return true;
    if (given == nullptr) return false;
    if (wanted->Code() == TypeCode::Int32 && given->IsEnum() && given->EnumUnderlying() == TypeCode::Int32) return true;
    if (wanted->IsEnum() && wanted->EnumUnderlying() == TypeCode::Int32 && given->Code() == TypeCode::Int32) return true;
    return false;
}

}  // namespace

// Keeps one entry per parameter, null where the type is not registered, so positions match the
// argument list.
std::vector<const TypeInfo*> MethodInfo::ParameterTypes() const {
    std::vector<const TypeInfo*> out;
    out.reserve(m_Params.size());
    for (const LazyType& p : m_Params) out.push_back(p.Get());
    return out;
}

std::string MethodInfo::ToString() const {
    std::string text = TypeText(ReturnType());
    text += ' ';
    text += m_Name;
    text += '(';
    for (std::size_t i = 0; i < m_Params.size(); ++i) {
        if (i > 0) text += ", ";
        text += TypeText(m_Params[i].Get());
    }
    text += ')';
    return text;
}

// Static methods yield null in both modes, but only binding rejects a target given to one; Invoke
// ignores it. For instance methods the result may differ from the pointer passed in, because the
// declaring type can be a later base sub-object, so callers must use the returned pointer.
void* MethodInfo::PrepareTarget(void* target, const TypeInfo* targetType, bool forBinding) const {
    if (m_Static) {
        if (forBinding && target != nullptr) throw ArgumentException("A static method cannot be bound to a target.");
        return nullptr;
    }
    if (target == nullptr) throw ArgumentNullException("target", "Non-static method requires a target.");
    void* adjusted = targetType == nullptr ? nullptr : targetType->CastTo(target, m_Declaring);
    if (adjusted == nullptr) throw ArgumentException("Object does not match target type.");
    return adjusted;
}

void* MethodInfo::BindTarget(void* target, const TypeInfo* targetType) const {
    return PrepareTarget(target, targetType, true);
}

// CreateDelegate calls this before it looks at the target, so a wrong signature is reported even
// when the target is null as well.
void MethodInfo::ThrowSignatureMismatch() {
    throw ArgumentException(
        "Cannot bind to the target method because its signature is not compatible with that of the delegate type.");
}

Box MethodInfo::Invoke(void* target, const TypeInfo* targetType, std::span<const Box> args) const {
    void* self = PrepareTarget(target, targetType, false);
    // Must precede the loop, which indexes m_Params by argument position.
    if (args.size() != m_Params.size()) throw ArgumentException("Parameter count mismatch.");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const TypeInfo* wanted = m_Params[i].Get();
        if (wanted == nullptr) continue;  // an unregistered C++ type: the unboxing below decides
        if (args[i].IsNone()) {
            if (wanted->IsValueType()) throw NullReferenceException();
            // None is acceptable for a parameter that is not a value type, and there is no type to
            // compare.
            continue;
        }
        if (!Fits(wanted, args[i]))
            throw ArgumentException("Object of type '" + TypeNameOrNull(args[i].Type()) +
                                    "' cannot be converted to type '" + wanted->FullName() + "'.");
    }
    // Tested last, so target and argument errors are reported first.
    if (m_Invoke == nullptr) throw NotSupportedException("Method '" + ToString() + "' cannot be called with boxed arguments.");
    return m_Invoke(*this, self, args);
}

Box MethodInfo::Invoke(const Box& target, std::span<const Box> args) const {
    // An empty box passes this test, leaving a missing target to the untyped overload.
    if (target.GetKind() != Box::Kind::Object && !target.IsNone())
        throw ArgumentException("Object does not match target type.");
    return Invoke(target.ObjectPointer(), target.Type(), args);
}

}  // namespace Engine
