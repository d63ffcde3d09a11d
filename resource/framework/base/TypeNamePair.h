#pragma once
// TypeNamePair: a type and a name (empty when none was given), the key of the object pools.
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Travok::Managers::ResourceManagerV2::Framework {

class TypeNamePair {
public:
    // The default pair has no type; its text raises "Type is invalid.".
    TypeNamePair() = default;
    explicit TypeNamePair(const std::type_info* type);
    TypeNamePair(const std::type_info* type, std::string name);
    explicit TypeNamePair(const std::type_info& type) : TypeNamePair(&type) {}
    TypeNamePair(const std::type_info& type, std::string name) : TypeNamePair(&type, std::move(name)) {}

    const std::type_info* Type() const { return m_Type; }
    const std::string& Name() const { return m_Name; }
    // The full type name, followed by a dot and the name when there is one.
    std::string ToString() const;
    size_t GetHashCode() const;

    friend bool operator==(const TypeNamePair& a, const TypeNamePair& b) {
        const bool sameType = (a.m_Type == nullptr || b.m_Type == nullptr) ? a.m_Type == b.m_Type
                                                                             : *a.m_Type == *b.m_Type;
        return sameType && a.m_Name == b.m_Name;
    }

private:
    const std::type_info* m_Type = nullptr;
    std::string m_Name;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework

template <>
struct std::hash<Travok::Managers::ResourceManagerV2::Framework::TypeNamePair> {
    size_t operator()(const Travok::Managers::ResourceManagerV2::Framework::TypeNamePair& p) const {
        return p.GetHashCode();
    }
};
