#pragma once
// The volume system: parameter sets blended by where the camera is.
//   VolumeParameter<T>   a value, its default, an override state (false) and an optional range every set clamps to
//   VolumeComponent      a set of parameters; registered by type name with a menu path
//   VolumeProfile        the components a volume carries
//   Volume               global or a box, with weight, priority and blend distance
//   VolumeStack          one component of each type, the blend of the frame; Get<T>() is never null
//   VolumeManager        the update: defaults, then volumes by priority (ties by registration), local ones
//                        fading linearly over their blend distance
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/device/Mesh.h"
#include "engine/render/device/Texture3D.h"

namespace Engine {

class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    bool overrideState() const noexcept { return m_OverrideState; }
    void SetOverrideState(bool on) noexcept { m_OverrideState = on; }
    // Blends towards another parameter of the same kind (interpolating kinds) or takes its value when t > 0.
    virtual void BlendFrom(const VolumeParameterBase& to, float t) = 0;
    virtual void ResetToDefault() = 0;

protected:
    bool m_OverrideState = false;
};

namespace VolumeDetail {
template <class T>
inline constexpr bool kInterpolates =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || std::is_same_v<T, Color>;
template <class T>
T Lerp(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, Color>)
        return a + (b - a) * t;
    else
        return a + (b - a) * t;
}
}  // namespace VolumeDetail

template <class T>
class VolumeParameter : public VolumeParameterBase {
public:
    VolumeParameter(T value = T{}, bool overrideState = false) : m_Value(value), m_Default(value) {
        m_OverrideState = overrideState;
    }
    // Clamped kinds: every set stays within [min, max].
    VolumeParameter(T value, T min, T max)
        : m_Value(value), m_Default(value), m_Min(min), m_Max(max), m_Clamped(true) {}
    static VolumeParameter Min(T value, T min) {
        VolumeParameter p(value);
        p.m_Min = min;
        p.m_HasMinOnly = true;
        return p;
    }

    const T& value() const noexcept { return m_Value; }
    void SetValue(T v) { m_Value = Clamp(v); }
    // Sets the value and marks it overridden.
    void Override(T v) {
        m_OverrideState = true;
        SetValue(v);
    }
    const T& DefaultValue() const noexcept { return m_Default; }
    operator const T&() const noexcept { return m_Value; }

    void BlendFrom(const VolumeParameterBase& to, float t) override {
        const auto& o = static_cast<const VolumeParameter<T>&>(to);
        if constexpr (VolumeDetail::kInterpolates<T>) {
            SetValue(VolumeDetail::Lerp(m_Value, o.m_Value, t));
        } else {
            if (t > 0) m_Value = o.m_Value;
        }
        m_OverrideState = true;
    }
    void ResetToDefault() override {
        m_Value = m_Default;
        m_OverrideState = false;
    }

private:
    T Clamp(T v) const {
        if constexpr (std::is_arithmetic_v<T>) {
            if constexpr (std::is_floating_point_v<T>)
                if (v != v) v = m_Default;  // NaN keeps the default
            if ((m_Clamped || m_HasMinOnly) && v < m_Min) v = m_Min;
            if (m_Clamped && v > m_Max) v = m_Max;
        }
        return v;
    }
    T m_Value;
    T m_Default;
    T m_Min{}, m_Max{};
    bool m_Clamped = false;
    bool m_HasMinOnly = false;
};

using FloatParameter = VolumeParameter<float>;
using IntParameter = VolumeParameter<int32_t>;
using BoolParameter = VolumeParameter<bool>;
using ColorParameter = VolumeParameter<Color>;
using Vector2Parameter = VolumeParameter<Vector2>;
using Vector4Parameter = VolumeParameter<Vector4>;
using TextureParameter = VolumeParameter<Ref<Texture>>;

class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;
    bool active = true;
    virtual bool IsActive() const { return active; }
    virtual bool IsTileCompatible() const { return false; }
    // The registered type name.
    virtual const char* TypeName() const = 0;
    const std::vector<VolumeParameterBase*>& Parameters() const noexcept { return m_Parameters; }
    void SetAllOverridesTo(bool on) {
        for (auto* p : m_Parameters)
            p->SetOverrideState(on);
    }
    virtual std::unique_ptr<VolumeComponent> Clone() const = 0;

protected:
    VolumeComponent() = default;
    VolumeComponent(const VolumeComponent&) = default;
    // Each component lists its parameters once, in its constructor (and copy constructor).
    void AddParameters(std::initializer_list<VolumeParameterBase*> ps) { m_Parameters.assign(ps.begin(), ps.end()); }

private:
    std::vector<VolumeParameterBase*> m_Parameters;
};

// Registered component types: factories by type name, with the menu path the volume editor shows.
class VolumeComponentRegistry {
public:
    struct Entry {
        std::string typeName;
        std::string menuPath;
        std::type_index type;
        std::function<std::unique_ptr<VolumeComponent>()> make;
    };
    template <class T>
    static bool Register(std::string typeName, std::string menuPath) {
        return Add({std::move(typeName), std::move(menuPath), std::type_index(typeid(T)),
                    [] { return std::unique_ptr<VolumeComponent>(new T()); }});
    }
    static const std::vector<Entry>& Entries();
    static const Entry* Find(const std::string& typeName);

private:
    static bool Add(Entry e);
};

#define ENGINE_VOLUME_COMPONENT(T, typeName)                   \
    const char* TypeName() const override { return typeName; } \
    std::unique_ptr<VolumeComponent> Clone() const override { return std::make_unique<T>(*this); }

class VolumeProfile : public Object {
public:
    explicit VolumeProfile(std::string name = "VolumeProfile") : Object(std::move(name)) {}
    VolumeProfile(const VolumeProfile& o);
    template <class T>
    T& Add(bool overrides = false) {
        auto c = std::make_unique<T>();
        if (overrides) c->SetAllOverridesTo(true);
        T& ref = *c;
        m_Components.push_back({std::type_index(typeid(T)), std::move(c)});
        return ref;
    }
    template <class T>
    T* TryGet() const {
        for (const auto& [type, c] : m_Components)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(c.get());
        return nullptr;
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<VolumeComponent>>>& Components() const noexcept {
        return m_Components;
    }

private:
    std::vector<std::pair<std::type_index, std::unique_ptr<VolumeComponent>>> m_Components;
};

class Volume : public Component {
public:
    Volume();
    ~Volume() override;
    bool isGlobal = true;
    float weight = 1;  // used clamped to [0, 1]
    float priority = 0;
    float blendDistance = 0;
    // The local volume's box in the object's space.
    Bounds box{Vector3::zero, Vector3::one};
    Ref<VolumeProfile> sharedProfile;
    uint64_t RegistrationOrder() const noexcept { return m_Order; }
    // Distance from a world point to the box (0 inside).
    float DistanceTo(Vector3 world) const;

private:
    uint64_t m_Order;
};

class VolumeStack {
public:
    VolumeStack();
    template <class T>
    T* Get() {
        auto it = m_Components.find(std::type_index(typeid(T)));
        if (it == m_Components.end())
            it = m_Components.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
        return static_cast<T*>(it->second.get());
    }
    VolumeComponent* Find(std::type_index type);
    // The stack's component of the prototype's type, made from it at defaults when missing.
    VolumeComponent* FindOrAdd(std::type_index type, const VolumeComponent& prototype);
    void ResetToDefaults();

private:
    std::map<std::type_index, std::unique_ptr<VolumeComponent>> m_Components;
};

class VolumeManager {
public:
    // The stack the pipeline updates for each camera.
    static VolumeStack& Stack();
    // Blends the enabled volumes whose objects are in the layer mask for a camera at position.
    static void Update(VolumeStack& stack, Vector3 position, uint32_t layerMask = 0xFFFFFFFFu);
    static void Update(Vector3 position, uint32_t layerMask = 0xFFFFFFFFu) { Update(Stack(), position, layerMask); }
};

}  // namespace Engine
