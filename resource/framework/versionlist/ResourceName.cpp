/*
 * Builds the shared immutable record behind a resource name, with the full name and hash computed
 * once, so that later lookups and comparisons only read them.
 */
#include "resource/framework/versionlist/ResourceName.h"

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourceName::ResourceName(std::string name, std::string rawName, std::optional<std::string> variant,
                           std::string extension) {
    if (name.empty()) throw ResFrameworkException("Resource name is invalid.");
    if (extension.empty()) throw ResFrameworkException("Resource extension is invalid.");
    auto data = std::make_shared<Data>();
    // Must compare before the name is moved away below; an equal raw name is not stored twice.
    data->rawIsName = rawName == name;
    if (!data->rawIsName) data->rawName = std::move(rawName);
    data->name = std::move(name);
    // Copies at most 32 bytes; a shorter name leaves zeros behind it. For a 40-byte name,
    // NameOrder compares the last 8 from the name itself.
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
    // Uses the same fields as equality, so equal names hash alike.
    if (data->variant) data->hash ^= h(*data->variant);
    m_Data = std::move(data);
}

// One record serves all default-constructed names, so Record() can return a reference without a
// null case.
const ResourceName::Data& ResourceName::Empty() {
    static const Data empty;
    return empty;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
