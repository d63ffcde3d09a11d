#include "resource/framework/versionlist/ResourceName.h"

#include <algorithm>
#include <cstring>

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourceName::ResourceName(std::string name, std::string rawName, std::optional<std::string> variant,
                           std::string extension) {
    if (name.empty()) throw ResFrameworkException("Resource name is invalid.");
    if (extension.empty()) throw ResFrameworkException("Resource extension is invalid.");
    auto data = std::make_shared<Data>();
    data->rawIsName = rawName == name;
    if (!data->rawIsName) data->rawName = std::move(rawName);
    data->name = std::move(name);
    std::memcpy(data->head, data->name.data(), std::min(data->name.size(), kHeadSize));
    data->variant = std::move(variant);
    data->extension = std::move(extension);

    std::string& full = data->fullName;
    full.reserve(data->name.size() + data->extension.size() + 2 + (data->variant ? data->variant->size() + 1 : 0));
    full = data->name;
    full += '.';
    if (data->variant) {
        full += *data->variant;
        full += '.';
    }
    full += data->extension;

    const std::hash<std::string> h;
    data->hash = h(data->name) ^ h(data->extension);
    if (data->variant) data->hash ^= h(*data->variant);
    m_Data = std::move(data);
}

const ResourceName::Data& ResourceName::Empty() {
    static const Data empty;
    return empty;
}

namespace {
int Ordinal(const std::string& a, const std::string& b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
}  // namespace

int ResourceName::NameOrder(const Data& a, const Data& b) {
    const size_t shorter = std::min(a.name.size(), b.name.size());
    if (const int c = std::memcmp(a.head, b.head, std::min(shorter, kHeadSize)); c != 0) return Sign(c);
    if (shorter > kHeadSize) {
        const int c = std::memcmp(a.name.data() + kHeadSize, b.name.data() + kHeadSize, shorter - kHeadSize);
        if (c != 0) return Sign(c);
    }
    return a.name.size() < b.name.size() ? -1 : (a.name.size() > b.name.size() ? 1 : 0);
}

int ResourceName::CompareTo(const ResourceName& other) const {
    if (m_Data == other.m_Data) return 0;
    const Data& a = Record();
    const Data& b = other.Record();
    int result = NameOrder(a, b);
    if (result != 0) return result;
    if (a.variant.has_value() != b.variant.has_value()) return a.variant.has_value() ? 1 : -1;
    if (a.variant) {
        result = Ordinal(*a.variant, *b.variant);
        if (result != 0) return result;
    }
    return Ordinal(a.extension, b.extension);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
