#include "resource/framework/update/UpdateFiles.h"

#include <array>
#include <charconv>
#include <exception>

#include "engine/base/Exceptions.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/SafeJoin.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

std::optional<std::string> UpdateFiles::Join(const std::string& base, const std::string& relative) {
    if (!Engine::IsSafeRelativePath(relative)) return std::nullopt;
    return Utility::Path::GetRegularPath(Engine::SafeJoin(base, relative));
}

std::string UpdateFiles::RemoteJoin(const std::string& prefix, const std::string& name) {
    std::string combined = prefix;
    if (!combined.empty() && combined.back() != '/' && combined.back() != '\\') combined += '/';
    combined += name;
    return Utility::Path::GetRemotePath(Utility::Path::GetRegularPath(combined));
}

std::string UpdateFiles::DownloadingPath(const std::string& targetPath) {
    return Utility::Text::Format("{0}.download", targetPath);
}

std::string UpdateFiles::DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void UpdateFiles::EnsureDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    if (!directory.empty() && !Engine::Directory::Exists(directory)) Engine::Directory::CreateDirectories(directory);
}

void UpdateFiles::TryDelete(const std::string& path) {
    try {
        if (Engine::File::Exists(path)) Engine::File::Delete(path);
    } catch (const std::exception&) {
    }
}

int32_t UpdateFiles::GetResourceHashCode(Engine::Stream& stream, LoadType loadType, int32_t hashCode) {
    std::array<uint8_t, 4> key{};
    switch (loadType) {
        case LoadType::LoadFromMemoryAndQuickDecrypt:
        case LoadType::LoadFromBinaryAndQuickDecrypt: {
            Utility::Verifier::GetCrc32Bytes(hashCode, key);
            const int32_t result = Utility::Verifier::GetCrc32(&stream, key, Utility::Encryption::QuickEncryptLength);
            key.fill(0);
            return result;
        }
        case LoadType::LoadFromMemoryAndDecrypt:
        case LoadType::LoadFromBinaryAndDecrypt: {
            Utility::Verifier::GetCrc32Bytes(hashCode, key);
            const int32_t result = Utility::Verifier::GetCrc32(&stream, key, -1);
            key.fill(0);
            return result;
        }
        default:
            return Utility::Verifier::GetCrc32(&stream);
    }
}

namespace {
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int32_t> UpdateFiles::ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> UpdateFiles::ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

std::string UpdateFiles::MessageOf(const std::exception& e) {
    if (auto* engine = dynamic_cast<const Engine::Exception*>(&e)) return engine->Message();
    return e.what();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
