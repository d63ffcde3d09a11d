#include "engine/codeload/MetadataImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/io/ByteCursor.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/base/ProcessResetHooks.h"

namespace Engine {

namespace {

constexpr uint8_t kMagic[4] = {'T', 'V', 'M', 'I'};
constexpr uint8_t kVersion = 1;

struct State {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> images;
};
State& S() {
    static State s;
    return s;
}


void PutVar(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

std::string MetadataModeName(MetadataMode mode) {
    switch (mode) {
        case MetadataMode::Consistent: return "Consistent";
        case MetadataMode::SuperSet: return "SuperSet";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

std::string MetadataLoadResultName(MetadataLoadResult result) {
    switch (result) {
        case MetadataLoadResult::OK: return "OK";
        case MetadataLoadResult::BadImageFormat: return "BadImageFormat";
        case MetadataLoadResult::UnknownMode: return "UnknownMode";
        case MetadataLoadResult::AlreadyLoaded: return "AlreadyLoaded";
        case MetadataLoadResult::ModuleNotFound: return "ModuleNotFound";
        case MetadataLoadResult::TypeNotFound: return "TypeNotFound";
    }
    return std::to_string(static_cast<int32_t>(result));
}

MetadataLoadResult MetadataImages::Load(std::span<const uint8_t> bytes, MetadataMode mode) {
    if (mode != MetadataMode::Consistent && mode != MetadataMode::SuperSet) return MetadataLoadResult::UnknownMode;
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0 || bytes[4] != kVersion)
        return MetadataLoadResult::BadImageFormat;
    ByteCursor c(bytes);
    c.Skip(5);
    // Counts and lengths here are 32-bit: at most five bytes each, and no empty names.
    auto name = [&c](std::string& s) { return c.Str(s, 5) && !s.empty(); };
    std::string module;
    uint64_t count;
    if (!name(module) || !c.Var(count, 5) || count > c.Left()) return MetadataLoadResult::BadImageFormat;
    std::vector<std::string> types;
    types.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        std::string t;
        if (!name(t)) return MetadataLoadResult::BadImageFormat;
        types.push_back(std::move(t));
    }
    if (c.Left() != 0) return MetadataLoadResult::BadImageFormat;
    if (mode == MetadataMode::Consistent) {
        auto assemblies = TypeRegistry::Instance().Assemblies();
        if (std::find(assemblies.begin(), assemblies.end(), module) == assemblies.end())
            return MetadataLoadResult::ModuleNotFound;
        for (const auto& t : types)
            if (TypeRegistry::Instance().FindByFullName(t) == nullptr) return MetadataLoadResult::TypeNotFound;
    }
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.images.count(module) != 0) return MetadataLoadResult::AlreadyLoaded;
    s.images.emplace(std::move(module), std::move(types));
    return MetadataLoadResult::OK;
}

bool MetadataImages::IsLoaded(const std::string& moduleName) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.images.count(moduleName) != 0;
}

std::vector<std::string> MetadataImages::TypesOf(const std::string& moduleName) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.images.find(moduleName);
    return it == s.images.end() ? std::vector<std::string>() : it->second;
}

std::vector<uint8_t> MetadataImages::Build(const std::string& moduleName, const std::vector<std::string>& typeNames) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    auto put = [&](const std::string& s) {
        PutVar(out, s.size());
        out.insert(out.end(), s.begin(), s.end());
    };
    put(moduleName);
    PutVar(out, typeNames.size());
    for (const auto& t : typeNames) put(t);
    return out;
}

ENGINE_PROCESS_RESET_HOOK(&MetadataImages::Reset);

void MetadataImages::Reset() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.images.clear();
}

}  // namespace Engine
