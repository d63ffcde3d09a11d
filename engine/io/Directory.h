#pragma once
// Directory: folder helpers. Listings give names (not paths), sorted in byte order so that results
// do not depend on the file system.
#include <string>
#include <vector>

namespace Engine {

class Directory {
public:
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents; an existing folder is not an error.
    static void CreateDirectories(const std::string& path);
    // Removes an empty folder, or with recursive the folder and everything in it; missing is not an error.
    static void Delete(const std::string& path, bool recursive = false);
    // Names of the regular files directly in the folder.
    static std::vector<std::string> GetFiles(const std::string& path);
    // Names of the folders directly in the folder.
    static std::vector<std::string> GetDirectories(const std::string& path);
    // Paths relative to the folder ('/'-separated) of every regular file below it.
    static std::vector<std::string> GetFilesRecursive(const std::string& path);
};

}  // namespace Engine
