#pragma once
// SetPropertyUtility: stores a value into a field only when it differs, and says whether it did, so that
// property setters can skip their refresh work when nothing changed.
#include <cmath>
#include <memory>
#include <type_traits>

#include "engine/base/MathTypes.h"

namespace Travok::UI::KrGUI::Utility {

class SetPropertyUtility {
public:
    // For colours: false when all four channels are exactly equal.
    static bool SetColor(Engine::Color& currentValue, Engine::Color newValue) {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
            currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }

    // For values: equal by the type's default equality (NaN equals NaN; vectors exactly) leaves the field.
    template <class T>
    static bool SetStruct(T& currentValue, T newValue) {
        if (DefaultEquals(currentValue, newValue)) return false;
        currentValue = std::move(newValue);
        return true;
    }

    // For references (shared_ptr, raw pointers, engine references): both none, or the same object, leaves the
    // field as it is.
    template <class P>
    static bool SetClass(P& currentValue, const P& newValue) {
        const bool currentMissing = Missing(currentValue);
        if (currentMissing && Missing(newValue)) return false;
        if (!currentMissing && currentValue == newValue) return false;
        currentValue = newValue;
        return true;
    }

private:
    template <class T>
    static bool DefaultEquals(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else if constexpr (requires { a.Equals(b); }) {
            return a.Equals(b);
        } else {
            return a == b;
        }
    }
    template <class P>
    static bool Missing(const P& p) {
        if constexpr (requires { p.IsEmpty(); })
            return p.IsEmpty();
        else
            return !p;
    }
};

}  // namespace Travok::UI::KrGUI::Utility
