#pragma once
// FileInfo: where one file of a pack lies.
#include <cstdint>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class FileInfo {
public:
    // The empty record (not valid).
    FileInfo() = default;
    // Raises ResFrameworkException "Name is invalid.", "Offset is invalid." or "Length is invalid.".
    FileInfo(std::string name, int64_t offset, int32_t length);

    bool IsValid() const { return !m_Name.empty() && m_Offset >= 0 && m_Length >= 0; }
    const std::string& Name() const { return m_Name; }
    // Byte position in the pack file.
    int64_t Offset() const { return m_Offset; }
    int32_t Length() const { return m_Length; }

private:
    std::string m_Name;
    int64_t m_Offset = 0;
    int32_t m_Length = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
