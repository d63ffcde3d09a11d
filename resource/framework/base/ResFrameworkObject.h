#pragma once
// ResFrameworkObject: what the framework's contracts call "object" (a pool object's target, a loaded
// asset or bundle, an event's sender): a shared reference to anything, or none. Two references are equal
// when they point at the same thing. The dynamic type is remembered for messages, and the reference can
// be read back as the type it was made from.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "resource/framework/base/ResFrameworkType.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// The opaque user data that travels with a request and comes back unchanged.
using ResFrameworkUserData = std::any;

class ResFrameworkObject {
public:
    ResFrameworkObject() noexcept = default;
    ResFrameworkObject(std::nullptr_t) noexcept {}
    template <typename U>
    ResFrameworkObject(std::shared_ptr<U> pointer) noexcept
        : m_Pointer(std::const_pointer_cast<std::remove_const_t<U>>(std::move(pointer))) {
        if (m_Pointer) {
            m_StaticType = &typeid(U);
            if constexpr (std::is_polymorphic_v<U>) m_DynamicType = &typeid(*static_cast<U*>(Get()));
            else m_DynamicType = &typeid(U);
        }
    }

    explicit operator bool() const noexcept { return m_Pointer != nullptr; }
    void* Get() const noexcept { return m_Pointer.get(); }
    const std::shared_ptr<void>& Shared() const noexcept { return m_Pointer; }
    // The run-time type of what is referenced (none for none).
    const std::type_info* Type() const noexcept { return m_DynamicType; }
    std::string TypeFullName() const { return m_DynamicType ? FullTypeName(*m_DynamicType) : std::string(); }

    // The reference as the type it was made from; none for any other type.
    template <typename U>
    std::shared_ptr<U> As() const noexcept {
        if (!m_Pointer || *m_StaticType != typeid(U)) return nullptr;
        return std::static_pointer_cast<U>(m_Pointer);
    }

    friend bool operator==(const ResFrameworkObject& a, const ResFrameworkObject& b) noexcept {
        return a.Get() == b.Get();
    }
    friend bool operator==(const ResFrameworkObject& a, std::nullptr_t) noexcept { return !a; }

private:
    std::shared_ptr<void> m_Pointer;
    const std::type_info* m_StaticType = nullptr;
    const std::type_info* m_DynamicType = nullptr;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework

template <>
struct std::hash<Travok::Managers::ResourceManagerV2::Framework::ResFrameworkObject> {
    size_t operator()(const Travok::Managers::ResourceManagerV2::Framework::ResFrameworkObject& o) const noexcept {
        return std::hash<const void*>()(o.Get());
    }
};
