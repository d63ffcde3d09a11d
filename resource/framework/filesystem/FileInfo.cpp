/*
 * Checks the fields of a file record on construction and gives the access modes their printable
 * names.
 */
#include "resource/framework/filesystem/FileInfo.h"

#include "resource/framework/filesystem/FileSystemAccess.h"
#include "resource/framework/base/ResFrameworkException.h"

#include <cstdio>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

// The checks look at m_Name because the parameter has already been moved from. An offset or length
// of 0 is valid, as for an empty file.
FileInfo::FileInfo(std::string name, int64_t offset, int32_t length)
    : m_Name(std::move(name)), m_Offset(offset), m_Length(length) {
    if (m_Name.empty()) throw ResFrameworkException("Name is invalid.");
    if (offset < 0) throw ResFrameworkException("Offset is invalid.");
    if (length < 0) throw ResFrameworkException("Length is invalid.");
}

const char* ToString(FileSystemAccess access) {
    switch (access) {
        case FileSystemAccess::Unspecified: return "Unspecified";
        case FileSystemAccess::Read: return "Read";
        case FileSystemAccess::Write: return "Write";
        case FileSystemAccess::ReadWrite: return "ReadWrite";
    }
    // Reached only for values outside the enum. The buffer belongs to the thread: the text holds
    // until the same thread next formats such a value, so copy it if it must last.
    static thread_local char number[8];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(access));
    return number;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
