/*
 * Implements the folder helpers on std::filesystem through its error_code overloads, with Throw
 * turning an error code into an IOException. The two single-level listings share one template that
 * takes a predicate on an entry's status, while the recursive listing walks the tree itself. Both
 * ways sort the names before returning them. No state is kept between calls.
 */
#include "engine/io/Directory.h"

#include "engine/base/Exceptions.h"

#include <algorithm>
#include <filesystem>

namespace Engine {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Throw(const std::string& what, const std::string& path, const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory)
        throw IOException("Could not find a part of the path '" + path + "'.");
    throw IOException(what + " '" + path + "': " + ec.message());
}

template <typename Pred>
std::vector<std::string> List(const std::string& path, Pred keep) {
    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(fs::path(path), ec), end;
    if (ec) Throw("Could not list", path, ec);
    for (; it != end; it.increment(ec)) {
        if (ec) Throw("Could not list", path, ec);
        std::error_code sec;
        // status follows symbolic links, so a link to a folder counts as a folder. An entry whose
        // status cannot be read has a type that neither predicate accepts, and it is left out.
        if (keep(it->status(sec))) names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is picked up here.
    if (ec) Throw("Could not list", path, ec);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool Directory::Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

void Directory::CreateDirectories(const std::string& path) {
    if (path.empty()) throw ArgumentException("Path cannot be the empty string or all whitespace.");
    std::error_code ec;
    fs::create_directories(fs::path(path), ec);
    // The outcome is checked as well as the error code: if none was reported but the path is still
    // not a folder, not_a_directory serves as the reason.
    if (ec || !Exists(path)) Throw("Could not create the folder", path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
}

void Directory::Delete(const std::string& path, bool recursive) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // present and gets removed.
    if (!fs::exists(fs::symlink_status(fs::path(path), ec))) return;
    if (recursive) fs::remove_all(fs::path(path), ec);
    else fs::remove(fs::path(path), ec);
    if (ec) Throw("Could not delete", path, ec);
}

std::vector<std::string> Directory::GetFiles(const std::string& path) {
    return List(path, [](const fs::file_status& s) { return fs::is_regular_file(s); });
}

std::vector<std::string> Directory::GetDirectories(const std::string& path) {
    return List(path, [](const fs::file_status& s) { return fs::is_directory(s); });
}

std::vector<std::string> Directory::GetFilesRecursive(const std::string& path) {
    std::error_code ec;
    std::vector<std::string> names;
    fs::path root(path);
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) Throw("Could not list", path, ec);
    for (; it != end; it.increment(ec)) {
        if (ec) Throw("Could not list", path, ec);
        std::error_code sec;
        // With the root "x", the entry "x/y/z/c.txt" becomes "y/z/c.txt"; this is worked out from
        // the text of the paths alone.
        if (it->is_regular_file(sec)) names.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Engine
