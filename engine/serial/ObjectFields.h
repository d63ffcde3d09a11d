#pragma once
// Engine object references in fields and in boxes.
//
//   Ref<T> fields      visited as references (FieldVisitor::Reference). Documents store them as the local id of
//                      an object or component of the same document, or as an asset path; the JSON utility
//                      cannot store them.
//   Box(Ref<T>)        a box carries an engine reference as an object (destroyed objects included: their
//                      run-time type stays readable), and gives it back with As<Ref<U>>() for any registered
//                      base or interface U.
// Include this header wherever Ref fields are visited or Refs are boxed.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Box.h"
#include "engine/serial/FieldVisitor.h"

namespace Engine {

template <class T>
struct BoxPointerTraits<Ref<T>> {
    using element_type = T;
    static std::shared_ptr<T> Share(const Ref<T>& r) { return r.Shared(); }
    static Ref<T> Make(std::shared_ptr<T> p) { return Ref<T>(std::move(p)); }
};

// A reference field, without its C++ type.
class ReferenceAccess {
public:
    virtual ~ReferenceAccess() = default;
    // The referenced type (a class or an interface); none when it is not registered.
    virtual const TypeInfo* ElementType() const = 0;
    // The referenced object, destroyed or not; null when the field is empty or holds no engine object.
    virtual Object* Get() const = 0;
    // Stores the object when it is of the field's type; false (and the field unchanged) otherwise.
    virtual bool Set(const std::shared_ptr<Object>& object) = 0;
    virtual void Clear() = 0;
};

template <class T>
class RefAccessFor final : public ReferenceAccess {
public:
    explicit RefAccessFor(Ref<T>& ref) : m_Ref(ref) {}
    const TypeInfo* ElementType() const override { return TypeOf<std::remove_cv_t<T>>(); }
    Object* Get() const override {
        if constexpr (std::is_base_of_v<Object, T>)
            return const_cast<std::remove_cv_t<T>*>(m_Ref.Get());
        else
            return dynamic_cast<Object*>(const_cast<std::remove_cv_t<T>*>(m_Ref.Get()));
    }
    bool Set(const std::shared_ptr<Object>& object) override {
        if (!object) {
            m_Ref.Reset();
            return true;
        }
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) return false;
        m_Ref = Ref<T>(std::move(typed));
        return true;
    }
    void Clear() override { m_Ref.Reset(); }

private:
    Ref<T>& m_Ref;
};

template <class T>
struct FieldAdapter<Ref<T>> {
    static void Visit(FieldVisitor& v, const FieldName& f, Ref<T>& ref) {
        RefAccessFor<T> access(ref);
        v.Reference(f, access);
    }
};

}  // namespace Engine
