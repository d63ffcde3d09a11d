#pragma once
#include <cstdint>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

// A bit set: Read is bit 0, Write bit 1.
enum class FileSystemAccess : uint8_t { Unspecified = 0, Read = 1, Write = 2, ReadWrite = 3 };

inline bool HasRead(FileSystemAccess access) { return (static_cast<uint8_t>(access) & 1) != 0; }
inline bool HasWrite(FileSystemAccess access) { return (static_cast<uint8_t>(access) & 2) != 0; }
// "Read", "Write", "ReadWrite", "Unspecified" (or the number for other values).
const char* ToString(FileSystemAccess access);

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
