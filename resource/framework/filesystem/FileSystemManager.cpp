/*
 * Keeps a table of open packs keyed by regular path, so that a path is open at most once. Creating
 * and loading run the same steps: check the helper and the arguments, make the path regular,
 * refuse a path already open, get a stream from the helper, hand it to the pack, and register the
 * pack once it exists. A helper must therefore be installed before anything is opened. Failures
 * found here are thrown before the table changes.
 */
#include "resource/framework/filesystem/FileSystemManager.h"

#include "engine/io/File.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

TRAVOK_RES_FRAMEWORK_MODULE(FileSystemManager, "Travok.Managers.ResourceManagerV2.Framework.FileSystem.FileSystemManager");

void FileSystemManager::Shutdown() {
    // The list is a separate copy, so DestroyFileSystem can erase from the table while this loop
    // runs.
    for (const auto& fs : GetAllFileSystems()) DestroyFileSystem(fs, false);
    m_FileSystems.clear();
}

void FileSystemManager::SetFileSystemHelper(std::shared_ptr<IFileSystemHelper> fileSystemHelper) {
    if (!fileSystemHelper) throw ResFrameworkException("File system helper is invalid.");
    m_FileSystemHelper = std::move(fileSystemHelper);
}

bool FileSystemManager::HasFileSystem(const std::string& fullPath) {
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    return m_FileSystems.contains(Utility::Path::GetRegularPath(fullPath));
}

std::shared_ptr<IFileSystem> FileSystemManager::GetFileSystem(const std::string& fullPath) {
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    // An unknown path is no error here: the map's null pointer becomes an empty shared_ptr.
    const auto* fs = m_FileSystems.get(Utility::Path::GetRegularPath(fullPath));
    return fs ? *fs : nullptr;
}

std::shared_ptr<IFileSystem> FileSystemManager::CreateFileSystem(const std::string& fullPath, FileSystemAccess access,
                                                                 int32_t maxFileCount, int32_t maxBlockCount) {
    if (!m_FileSystemHelper) throw ResFrameworkException("File system helper is invalid.");
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    if (access == FileSystemAccess::Unspecified) throw ResFrameworkException("Access is invalid.");
    // A new pack has to be written, so read access alone is refused here although LoadFileSystem
    // accepts it.
    if (access == FileSystemAccess::Read) throw ResFrameworkException("Access read is invalid.");
    std::string path = Utility::Path::GetRegularPath(fullPath);
    if (m_FileSystems.contains(path))
        throw ResFrameworkException(Utility::Text::Format("File system '{0}' is already exist.", path));
    // The last argument is createNew: true here, false when loading an existing pack.
    std::unique_ptr<FileSystemStream> stream = m_FileSystemHelper->CreateFileSystemStream(path, access, true);
    if (!stream)
        throw ResFrameworkException(Utility::Text::Format("Create file system stream for '{0}' failure.", path));
    std::shared_ptr<FileSystem> fs = FileSystem::Create(path, access, std::move(stream), maxFileCount, maxBlockCount);
    if (!fs) throw ResFrameworkException(Utility::Text::Format("Create file system '{0}' failure.", path));
    m_FileSystems.set(path, fs);
    return fs;
}

// Hands the caller a bare stream on an existing file. The path goes to the helper as given, and
// nothing is entered in the table.
std::unique_ptr<FileSystemStream> FileSystemManager::CreateFileSystemStream(const std::string& fullPath,
                                                                            FileSystemAccess access) {
    if (!m_FileSystemHelper) throw ResFrameworkException("File system helper is invalid.");
    std::unique_ptr<FileSystemStream> stream = m_FileSystemHelper->CreateFileSystemStream(fullPath, access, false);
    if (!stream)
        throw ResFrameworkException(Utility::Text::Format("Create file system stream for '{0}' failure.", fullPath));
    return stream;
}

std::shared_ptr<IFileSystem> FileSystemManager::LoadFileSystem(const std::string& fullPath, FileSystemAccess access) {
    if (!m_FileSystemHelper) throw ResFrameworkException("File system helper is invalid.");
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    if (access == FileSystemAccess::Unspecified) throw ResFrameworkException("Access is invalid.");
    std::string path = Utility::Path::GetRegularPath(fullPath);
    if (m_FileSystems.contains(path))
        throw ResFrameworkException(Utility::Text::Format("File system '{0}' is already exist.", path));
    std::unique_ptr<FileSystemStream> stream = m_FileSystemHelper->CreateFileSystemStream(path, access, false);
    if (!stream)
        throw ResFrameworkException(Utility::Text::Format("Create file system stream for '{0}' failure.", path));
    std::shared_ptr<FileSystem> fs = FileSystem::Load(path, access, std::move(stream));
    // Load answers damaged tables with null; that becomes an exception, and the path stays free
    // for another attempt.
    if (!fs) throw ResFrameworkException(Utility::Text::Format("Load file system '{0}' failure.", path));
    m_FileSystems.set(path, fs);
    return fs;
}

void FileSystemManager::DestroyFileSystem(const std::shared_ptr<IFileSystem>& fileSystem, bool deletePhysicalFile) {
    if (!fileSystem) throw ResFrameworkException("File system is invalid.");
    // Copied up front, since the erase and the file deletion below need it after the pack has shut
    // down.
    std::string path = fileSystem->FullPath();
    // Shutdown is called through the concrete type; another IFileSystem implementation would only
    // have its path erased.
    if (auto* fs = dynamic_cast<FileSystem*>(fileSystem.get())) fs->Shutdown();
    m_FileSystems.erase(path);
    // Deleting comes last, after the pack has shut down, and a file that is already gone is not an
    // error.
    if (deletePhysicalFile && Engine::File::Exists(path)) Engine::File::Delete(path);
}

std::vector<std::shared_ptr<IFileSystem>> FileSystemManager::GetAllFileSystems() {
    std::vector<std::shared_ptr<IFileSystem>> results;
    GetAllFileSystems(&results);
    return results;
}

void FileSystemManager::GetAllFileSystems(std::vector<std::shared_ptr<IFileSystem>>* results) {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    results->clear();
    for (const auto& [path, fs] : m_FileSystems) results->push_back(fs);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
