/*
 * Adapts the engine's file stream to the interface that packs use. The constructor turns the
 * access and the create flag into an open mode, and the span based reads and writes check their
 * range before passing raw pointers on.
 */
#include "resource/framework/filesystem/CommonFileSystemStream.h"

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

namespace {

// The sum is made in size_t, where two non-negative int32 values cannot wrap. For a size of 10,
// start 8 with length 2 passes and length 3 raises; start 10 with length 0 is allowed.
void CheckRange(size_t size, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > size)
        throw Engine::ArgumentOutOfRangeException("length");
}

}  // namespace

CommonFileSystemStream::CommonFileSystemStream(const std::string& fullPath, FileSystemAccess access, bool createNew) {
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    Engine::FileMode mode = createNew ? Engine::FileMode::Create : Engine::FileMode::Open;
    switch (access) {
        // Ignores createNew: creating would empty the very file that is to be read.
        case FileSystemAccess::Read:
            m_FileStream = std::make_unique<Engine::FileStream>(fullPath, Engine::FileMode::Open, Engine::FileAccess::Read);
            break;
        case FileSystemAccess::Write:
            m_FileStream = std::make_unique<Engine::FileStream>(fullPath, mode, Engine::FileAccess::Write);
            break;
        case FileSystemAccess::ReadWrite:
            m_FileStream = std::make_unique<Engine::FileStream>(fullPath, mode, Engine::FileAccess::ReadWrite);
            break;
        // Also takes Unspecified, so a constructed object always has an open stream and the other
        // methods need no null check.
        default: throw ResFrameworkException("Access is invalid.");
    }
}

int32_t CommonFileSystemStream::Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    CheckRange(buffer.size(), startIndex, length);
    // The result is the count the stream delivered, which callers must use instead of the
    // requested length.
    return static_cast<int32_t>(m_FileStream->Read(buffer.data() + startIndex, static_cast<size_t>(length)));
}

void CommonFileSystemStream::Write(std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) {
    CheckRange(buffer.size(), startIndex, length);
    m_FileStream->Write(buffer.data() + startIndex, static_cast<size_t>(length));
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
