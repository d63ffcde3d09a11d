#pragma once
// UiCast: dynamic_cast with the answer remembered per dynamic type.
//
// The layout asks every component of every object in a rebuilt subtree whether it is a layout element, an
// ignorer or a controller. Across shared libraries a dynamic_cast compares type names, which made these questions
// the bulk of a rebuild. For one most-derived type the offset of a base sub-object never changes, so the first
// answer for each type is kept (main thread only, as all UI code).
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

namespace UiDetail {
inline constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
}

template <class To, class From>
To* UiCast(From* p) {
    if (p == nullptr) return nullptr;
    // Few distinct types meet here: a short list beats hashing.
    static std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> known;
    static std::pair<const std::type_info*, std::ptrdiff_t> last{nullptr, 0};
    const std::type_info* type = &typeid(*p);
    auto apply = [p](std::ptrdiff_t offset) {
        return offset == UiDetail::kNoCast
                   ? nullptr
                   : reinterpret_cast<To*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(p)) + offset);
    };
    if (last.first == type) return apply(last.second);
    for (const auto& entry : known)
        if (entry.first == type) {
            last = entry;
            return apply(entry.second);
        }
    To* cast = dynamic_cast<To*>(p);
    const std::ptrdiff_t offset =
        cast == nullptr ? UiDetail::kNoCast
                        : reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(p);
    known.emplace_back(type, offset);
    last = known.back();
    return cast;
}

}  // namespace Engine
