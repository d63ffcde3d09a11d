#pragma once
// Checked reading of UI component fields: template documents come from outside, so a value that would break
// the layout (not finite, an enumeration out of range, a negative size) is refused with an error naming the
// object and the field, and the field keeps the value it had (its default at load).
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/serial/FieldVisitor.h"

namespace Engine::UiFields {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Vector4 v) { return Finite(Vector3(v.x, v.y, v.z)) && std::isfinite(v.w); }
inline bool Finite(Quaternion q) { return Finite(Vector4(q.x, q.y, q.z, q.w)); }
inline bool Finite(Color c) { return Finite(Vector4(c.r, c.g, c.b, c.a)); }

void Refuse(const Object& owner, std::string_view field, std::string_view why);

// Reads `name` into a copy and takes it only when `accept(copy)` holds.
template <class T, class Accept>
void Checked(FieldVisitor& v, const Object& owner, std::string_view name, T& field, Accept accept,
             std::string_view why, std::initializer_list<std::string_view> formers = {}) {
    if (!v.IsReading()) {
        v.Visit(FieldName{name, formers}, field);
        return;
    }
    T copy = field;
    v.Visit(FieldName{name, formers}, copy);
    if (accept(copy))
        field = copy;
    else
        Refuse(owner, name, why);
}

template <class T>
void FiniteField(FieldVisitor& v, const Object& owner, std::string_view name, T& field,
                 std::initializer_list<std::string_view> formers = {}) {
    Checked(v, owner, name, field, [](const T& x) { return Finite(x); }, "is not finite", formers);
}

// An enumeration whose members run from `lo` to `hi`.
template <class E>
void EnumField(FieldVisitor& v, const Object& owner, std::string_view name, E& field, E lo, E hi,
               std::initializer_list<std::string_view> formers = {}) {
    using U = std::underlying_type_t<E>;
    Checked(v, owner, name, field,
            [lo, hi](const E& x) { return static_cast<U>(x) >= static_cast<U>(lo) && static_cast<U>(x) <= static_cast<U>(hi); },
            "is out of range", formers);
}

}  // namespace Engine::UiFields
