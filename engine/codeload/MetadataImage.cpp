#include "engine/codeload/MetadataImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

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

class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> b) : m_B(b) {}
    size_t Left() const { return m_B.size() - m_Pos; }
    bool Byte(uint8_t& v) {
        if (Left() < 1) return false;
        v = m_B[m_Pos++];
        return true;
    }
    bool Var(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool Str(std::string& s) {
        uint64_t n;
        if (!Var(n) || n > Left() || n == 0) return false;
        s.assign(reinterpret_cast<const char*>(m_B.data() + m_Pos), static_cast<size_t>(n));
        m_Pos += static_cast<size_t>(n);
        return s.find('\0') == std::string::npos;
    }
    bool Skip(size_t n) {
        if (Left() < n) return false;
        m_Pos += n;
        return true;
    }

private:
    std::span<const uint8_t> m_B;
    size_t m_Pos = 0;
};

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
    Cursor c(bytes);
    c.Skip(5);
    std::string module;
    uint64_t count;
    if (!c.Str(module) || !c.Var(count) || count > c.Left()) return MetadataLoadResult::BadImageFormat;
    std::vector<std::string> types;
    types.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        std::string t;
        if (!c.Str(t)) return MetadataLoadResult::BadImageFormat;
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
