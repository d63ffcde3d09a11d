#pragma once
// Small file and text helpers the update side shares: safe joins of list names, staging names, the
// checksum a resource's load type calls for, and integer parsing as the version checks read versions.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/io/Stream.h"
#include "resource/framework/versionlist/LoadType.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

struct UpdateFiles {
    // base + "/" + relative with '\\' as '/', or none when relative would leave the folder.
    static std::optional<std::string> Join(const std::string& base, const std::string& relative);
    // base + "/" + name with backslashes turned into slashes, as a remote address.
    static std::string RemoteJoin(const std::string& prefix, const std::string& name);
    // Where a download waits for its checks before it is renamed over its target.
    static std::string DownloadingPath(const std::string& targetPath);
    static std::string DirectoryOf(const std::string& path);
    static void EnsureDirectoryOf(const std::string& path);
    // Deletes the file when it exists; errors are swallowed (the caller is already failing).
    static void TryDelete(const std::string& path);
    // The hash a resource's usable bytes must have under its load type: plain CRC-32, or CRC-32 after the
    // quick (first 220 bytes) or full XOR with the hash code's four bytes.
    static int32_t GetResourceHashCode(Engine::Stream& stream, LoadType loadType, int32_t hashCode);
    // A 32-bit signed decimal with optional blanks around and an optional sign, or none.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    static std::optional<int64_t> ParseInt64(std::string_view text);
    static std::string MessageOf(const std::exception& e);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
