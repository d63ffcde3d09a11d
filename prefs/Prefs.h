#pragma once
// Typed preference stores.
//
//   PrefType, PrefTypeOf<T>()   the value-kind tag: one per stored kind, never shared between two kinds
//   PrefBox                     a boxed value of one of the seven kinds, or none (std::monostate)
//   IPrefs                      the operations of a store when its kind is known only at run time
//   Prefs<T>                    one store: an insertion-ordered map, mirrored into two parallel arrays
//                               (keys, values) around serialisation
//   PrefsBool ... PrefsString   the seven concrete stores the preferences file holds
//
// Strings may be none in memory (std::optional); the serialised array writes none as the empty text.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/MathTypes.h"
#include "engine/serial/FieldVisitor.h"
#include "prefs/OrderedMap.h"

namespace Halvorn::LocalPreferences {

using PrefString = std::optional<std::string>;
using PrefType = std::type_index;
using PrefBox = std::variant<std::monostate, bool, std::int32_t, float, Engine::Vector2, Engine::Vector3,
                             Engine::Vector4, std::string>;

// What each stored kind needs: its tag, its element in the serialised array, its equality and its boxing.
template <class T>
struct PrefTraits;

template <class T>
struct PrefValueTraits {
    using Serial = T;
    static PrefType Tag() { return typeid(T); }
    static const Serial& ToSerial(const T& v) { return v; }
    static const T& FromSerial(const Serial& v) { return v; }
    static PrefBox Box(const T& v) { return PrefBox(std::in_place_type<T>, v); }
    static bool IsKind(const PrefBox& b) { return std::holds_alternative<T>(b); }
    static T Unbox(const PrefBox& b) {
        if (std::holds_alternative<std::monostate>(b)) throw Engine::NullReferenceException();
        if (!std::holds_alternative<T>(b)) throw Engine::InvalidCastException();
        return std::get<T>(b);
    }
};

template <>
struct PrefTraits<bool> : PrefValueTraits<bool> {
    static constexpr const char* Name = "Boolean";
    static bool Equal(bool a, bool b) { return a == b; }
};
template <>
struct PrefTraits<std::int32_t> : PrefValueTraits<std::int32_t> {
    static constexpr const char* Name = "Int32";
    static bool Equal(std::int32_t a, std::int32_t b) { return a == b; }
};
template <>
struct PrefTraits<float> : PrefValueTraits<float> {
    static constexpr const char* Name = "Single";
    // NaN equals NaN, as the value's own equality has it; +0 equals -0.
    static bool Equal(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};
template <>
struct PrefTraits<Engine::Vector2> : PrefValueTraits<Engine::Vector2> {
    static constexpr const char* Name = "Vector2";
    static bool Equal(const Engine::Vector2& a, const Engine::Vector2& b) { return a.Equals(b); }
};
template <>
struct PrefTraits<Engine::Vector3> : PrefValueTraits<Engine::Vector3> {
    static constexpr const char* Name = "Vector3";
    static bool Equal(const Engine::Vector3& a, const Engine::Vector3& b) { return a.Equals(b); }
};
template <>
struct PrefTraits<Engine::Vector4> : PrefValueTraits<Engine::Vector4> {
    static constexpr const char* Name = "Vector4";
    static bool Equal(const Engine::Vector4& a, const Engine::Vector4& b) { return a.Equals(b); }
};
template <>
struct PrefTraits<PrefString> {
    static constexpr const char* Name = "String";
    using Serial = std::string;
    static PrefType Tag() { return typeid(std::string); }
    static std::string ToSerial(const PrefString& v) { return v.value_or(std::string()); }
    static PrefString FromSerial(const std::string& v) { return v; }
    static PrefBox Box(const PrefString& v) { return v ? PrefBox(*v) : PrefBox(); }
    // None is a string's own "no value", so it belongs to the string kind.
    static bool IsKind(const PrefBox& b) {
        return std::holds_alternative<std::string>(b) || std::holds_alternative<std::monostate>(b);
    }
    static PrefString Unbox(const PrefBox& b) {
        if (std::holds_alternative<std::monostate>(b)) return std::nullopt;
        if (!std::holds_alternative<std::string>(b)) throw Engine::InvalidCastException();
        return std::get<std::string>(b);
    }
    static bool Equal(const PrefString& a, const PrefString& b) { return a == b; }
};

// The tag of any kind; strings with and without none share one.
template <class T>
PrefType PrefTypeOf() {
    if constexpr (std::is_same_v<T, PrefString>)
        return typeid(std::string);
    else
        return typeid(T);
}

// The store interface, in the order callers know it.
class IPrefs {
public:
    virtual ~IPrefs() = default;

    virtual PrefType type() const = 0;
    // Size of the serialised arrays (as of the last serialisation, deserialisation or clear), not the live count.
    virtual int Length() const = 0;
    virtual int Count() const = 0;
    virtual PrefBox SetPref(const std::string& key, const PrefBox& value) = 0;
    // A read of an absent key stores the default.
    virtual PrefBox GetPref(const std::string& key, const PrefBox& defaultValue) = 0;
    virtual bool ContainsKey(const std::string& key) const = 0;
    virtual bool ContainsValue(const PrefBox& value) const = 0;
    virtual std::string ChangeKey(const std::string& oldKey, const std::string& newKey) = 0;
    virtual std::optional<std::string> KeyByValue(const PrefBox& value) const = 0;
    virtual std::vector<std::string> KeysByValue(const PrefBox& value) const = 0;
    virtual bool RemoveKey(const std::string& key) = 0;
    virtual void RemoveKeys(const std::vector<std::string>& keys) = 0;
    // None (not an empty list) when the tag is not this store's kind.
    virtual std::optional<std::vector<std::string>> AllKeys(PrefType tag) const = 0;
    virtual std::optional<std::vector<PrefBox>> AllValues(PrefType tag) const = 0;
    virtual void ClearAll() = 0;
};

template <class T>
class Prefs : public IPrefs {
public:
    using Traits = PrefTraits<T>;
    using Value = T;
    using Serial = typename Traits::Serial;

    // Serialised: parallel arrays, valid right after a serialisation or a deserialisation.
    std::vector<std::string> keys;
    std::vector<Serial> values;
    // The live store.
    OrderedMap<T> dictionary;

    Prefs() = default;

    // The serialised form: {"keys":[...],"values":[...]}.
    template <class V>
    void VisitFields(V& v) {
        v.Field("keys", keys);
        v.Field("values", values);
    }

    Prefs(const Prefs&) = default;
    Prefs& operator=(const Prefs&) = default;
    Prefs(Prefs&&) noexcept = default;
    Prefs& operator=(Prefs&&) noexcept = default;

    // Before the store is written: the arrays become the map, in map order.
    virtual void OnBeforeSerialize() {
        std::vector<std::string> k;
        std::vector<Serial> v;
        k.reserve(dictionary.Size());
        v.reserve(dictionary.Size());
        for (const auto& [key, value] : dictionary) {
            k.push_back(key);
            v.push_back(Traits::ToSerial(value));
        }
        keys = std::move(k);
        values = std::move(v);
    }

    // After the arrays were read: a new map from them. A duplicate key or a missing value fails, and the
    // entries before the failing index stay (the loader reads into a scratch copy, so that is harmless).
    virtual void OnAfterDeserialize() {
        dictionary = OrderedMap<T>();
        dictionary.Reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (dictionary.Contains(keys[i])) throw DuplicateKey(keys[i]);
            if (i >= values.size()) throw Engine::IndexOutOfRangeException();
            dictionary.Add(keys[i], Traits::FromSerial(values[i]));
        }
    }

    PrefType type() const override { return Traits::Tag(); }
    int Length() const override { return static_cast<int>(keys.size()); }
    int Count() const override { return static_cast<int>(dictionary.Size()); }

    PrefBox SetPref(const std::string& key, const PrefBox& value) override {
        SetPref(key, Traits::Unbox(value));
        return value;
    }
    PrefBox GetPref(const std::string& key, const PrefBox& defaultValue) override {
        if (const T* found = dictionary.Find(key)) return Traits::Box(*found);
        return SetPref(key, defaultValue);
    }

    // Typed forms. Templates so that a literal of a convertible kind picks them over the boxed forms.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U, T> &&
                                                !std::is_same_v<std::decay_t<U>, PrefBox>>>
    T SetPref(const std::string& prefName, U&& newValue) {
        T value(std::forward<U>(newValue));
        dictionary.Set(prefName, value);
        return value;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U, T> &&
                                                !std::is_same_v<std::decay_t<U>, PrefBox>>>
    T GetPref(const std::string& prefName, U&& defaultValue) {
        if (const T* found = dictionary.Find(prefName)) return *found;
        return SetPref(prefName, std::forward<U>(defaultValue));
    }

    bool ContainsKey(const std::string& key) const override { return dictionary.Contains(key); }

    bool ContainsValue(const PrefBox& value) const override { return KeyByValue(value).has_value(); }

    std::string ChangeKey(const std::string& oldKey, const std::string& newKey) override {
        const T* found = dictionary.Find(oldKey);
        if (found == nullptr) return oldKey;
        // Checked before the removal, so a refused change loses nothing.
        if (newKey != oldKey && dictionary.Contains(newKey)) throw DuplicateKey(newKey);
        T value = *found;
        dictionary.Remove(oldKey);
        dictionary.Add(newKey, std::move(value));
        return newKey;
    }

    std::optional<std::string> KeyByValue(const PrefBox& value) const override {
        if (!Traits::IsKind(value)) return std::nullopt;
        const T wanted = Traits::Unbox(value);
        for (const auto& [key, v] : dictionary)
            if (Traits::Equal(v, wanted)) return key;
        return std::nullopt;
    }

    std::vector<std::string> KeysByValue(const PrefBox& value) const override {
        std::vector<std::string> out;
        if (!Traits::IsKind(value)) return out;
        const T wanted = Traits::Unbox(value);
        for (const auto& [key, v] : dictionary)
            if (Traits::Equal(v, wanted)) out.push_back(key);
        return out;
    }

    bool RemoveKey(const std::string& key) override { return dictionary.Remove(key); }
    void RemoveKeys(const std::vector<std::string>& list) override {
        for (const std::string& key : list) dictionary.Remove(key);
    }

    std::optional<std::vector<std::string>> AllKeys(PrefType tag) const override {
        if (tag != Traits::Tag()) return std::nullopt;
        std::vector<std::string> out;
        out.reserve(dictionary.Size());
        for (const auto& entry : dictionary) out.push_back(entry.first);
        return out;
    }
    std::optional<std::vector<PrefBox>> AllValues(PrefType tag) const override {
        if (tag != Traits::Tag()) return std::nullopt;
        std::vector<PrefBox> out;
        out.reserve(dictionary.Size());
        for (const auto& entry : dictionary) out.push_back(Traits::Box(entry.second));
        return out;
    }
    // The typed counterpart of AllValues, for callers that know T.
    std::vector<T> Values() const {
        std::vector<T> out;
        out.reserve(dictionary.Size());
        for (const auto& entry : dictionary) out.push_back(entry.second);
        return out;
    }

    void ClearAll() override {
        dictionary.Clear();
        keys.clear();
        values.clear();
    }

    static Engine::ArgumentException DuplicateKey(const std::string& key) {
        return Engine::ArgumentException("An item with the same key has already been added. Key: " + key);
    }
};

class PrefsBool : public Prefs<bool> {};
class PrefsInt : public Prefs<std::int32_t> {};
class PrefsFloat : public Prefs<float> {};
class PrefsVector2 : public Prefs<Engine::Vector2> {};
class PrefsVector3 : public Prefs<Engine::Vector3> {};
class PrefsVector4 : public Prefs<Engine::Vector4> {};
class PrefsString : public Prefs<PrefString> {};

}  // namespace Halvorn::LocalPreferences
