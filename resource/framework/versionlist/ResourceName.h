#pragma once
// ResourceName: the identity of one resource (asset bundle or binary file): name, variant, extension.
// The raw name travels along but takes no part in equality, hashing or order.
// Every table of the resource side keys on it, so copies share one immutable record: a copy costs a
// reference count, not four strings.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceName {
public:
    ResourceName() = default;
    // An empty name raises "Resource name is invalid.", an empty extension "Resource extension is invalid.".
    ResourceName(std::string name, std::string rawName, std::optional<std::string> variant, std::string extension);

    const std::string& Name() const { return Record().name; }
    const std::string& RawName() const {
        const Data& d = Record();
        return d.rawIsName ? d.name : d.rawName;
    }
    // None for the common variant.
    const std::optional<std::string>& Variant() const { return Record().variant; }
    const std::string& Extension() const { return Record().extension; }
    // "name.extension", or "name.variant.extension".
    const std::string& FullName() const { return Record().fullName; }
    const std::string& ToString() const { return FullName(); }

    // Ordinal comparison of names, then variants (none first), then extensions. Inline: ordered tables
    // call it many times per insertion.
    int CompareTo(const ResourceName& other) const {
        if (m_Data == other.m_Data) return 0;
        const Data& a = Record();
        const Data& b = other.Record();
        if (const int result = NameOrder(a, b); result != 0) return result;
        if (a.variant.has_value() != b.variant.has_value()) return a.variant.has_value() ? 1 : -1;
        if (a.variant) {
            if (const int result = Ordinal(*a.variant, *b.variant); result != 0) return result;
        }
        return Ordinal(a.extension, b.extension);
    }
    size_t Hash() const { return Record().hash; }

    friend bool operator==(const ResourceName& a, const ResourceName& b) {
        if (a.m_Data == b.m_Data) return true;
        const Data& x = a.Record();
        const Data& y = b.Record();
        return x.hash == y.hash && x.name == y.name && x.variant == y.variant && x.extension == y.extension;
    }

private:
    // The name's first bytes sit beside its length, so that ordered tables mostly compare without
    // reaching the name's own buffer.
    static constexpr size_t kHeadSize = 32;
    struct Data {
        char head[kHeadSize] = {};
        std::string name;
        std::string rawName;  // empty when it equals the name
        std::optional<std::string> variant;
        std::string extension;
        std::string fullName;
        size_t hash = 0;
        bool rawIsName = false;
    };
    static const Data& Empty();
    static int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
    static int Ordinal(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }
    static int NameOrder(const Data& a, const Data& b) {
        const size_t shorter = std::min(a.name.size(), b.name.size());
        if (const int c = std::memcmp(a.head, b.head, std::min(shorter, kHeadSize)); c != 0) return Sign(c);
        if (shorter > kHeadSize) {
            const int c = std::memcmp(a.name.data() + kHeadSize, b.name.data() + kHeadSize, shorter - kHeadSize);
            if (c != 0) return Sign(c);
        }
        return a.name.size() < b.name.size() ? -1 : (a.name.size() > b.name.size() ? 1 : 0);
    }
    const Data& Record() const { return m_Data ? *m_Data : Empty(); }

    std::shared_ptr<const Data> m_Data;
};

// The comparer every table keyed by resource name uses: less-than for ordered tables, hashing and
// equality for the others.
struct ResourceNameComparer {
    bool operator()(const ResourceName& a, const ResourceName& b) const { return a.CompareTo(b) < 0; }
    int Compare(const ResourceName& a, const ResourceName& b) const { return a.CompareTo(b); }
    bool Equals(const ResourceName& a, const ResourceName& b) const { return a == b; }
    size_t GetHashCode(const ResourceName& name) const { return name.Hash(); }
};

struct ResourceNameHash {
    size_t operator()(const ResourceName& name) const { return name.Hash(); }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
