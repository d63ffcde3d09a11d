/*
 * Turns a folder of source files into a content folder of hash-named files for download and a
 * package folder of files and lists that ship. Build checks the folders, signs code payloads if a
 * key is given, lets BuildInto fill staging folders beside the targets and renames these into
 * place. BuildInto reads content.json, fixes names and folders, runs PrepareContent over the files
 * on several threads, then writes the lists and packs on one. The Source records carry the data
 * between these steps, and a record's position is its resource index in the lists that name all
 * sources.
 */
#include "resource/tools/ContentBuilder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <map>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <set>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/base/Exceptions.h"
#include "engine/codeload/CodeManifest.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/SafeJoin.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/runtime/helpers/DefaultZipHelper.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/framework/versionlist/LoadType.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityZipUtil.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/entry/ResourceVersion.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

using namespace Framework;
using Framework::Resource::LoadType;
using Framework::Resource::LocalVersionList;
using Framework::Resource::PackageVersionList;
using Framework::Resource::UpdatableVersionList;
using json = nlohmann::json;

constexpr const char* kManifest = "content.json";
constexpr int32_t kPackMaxFiles = 16384;
constexpr int32_t kPackMaxBlocks = 262144;

// One source file on its way through the build. Path, names and settings are fixed first, on one
// thread; packageName follows once all sources are known; the stored bytes, lengths and hashes are
// filled in by the worker that prepares the file. Workers touch different records and the vector
// keeps its size meanwhile, so the records need no lock.
struct Source {
    std::string path;  // relative, '/'-separated
    std::string name, rawName, extension;
    std::optional<std::string> variant;
    LoadType loadType = LoadType::LoadFromBinary;
    std::string fileSystem;
    std::vector<std::string> groups;
    std::vector<std::string> assets;
    bool compress = true;
    bool shipped = true;
    // Where the loose package copy goes, relative to the package folder ("" when not written there).
    std::string packageName;
    // What is stored (the usable file, scrambled for the decrypting load types); kept past its preparation
    // only for a file pack, which is written by one thread.
    std::vector<uint8_t> stored;
    // length and hashCode describe the file as read, before scrambling. zipLength and zipHashCode
    // describe the gzip output, or repeat the first pair when compress is off.
    int32_t length = 0, hashCode = 0, zipLength = 0, zipHashCode = 0;
};

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int32_t Crc(std::span<const uint8_t> bytes) { return Utility::Verifier::GetCrc32(bytes); }

// The lists hold lengths as int32, so a larger size is refused here instead of wrapping to a
// negative number.
int32_t Length32(size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) throw Engine::IOException("A resource larger than 2 GiB cannot be listed.");
    return static_cast<int32_t>(size);
}

std::vector<uint8_t> Gzip(std::span<const uint8_t> bytes, int level) { return DefaultZipHelper::GzipWhole(bytes, level); }

// Already-compressed content (images, audio, packed bundles) gains nothing from deflate but costs as much as
// text. Three slices deflated at the fastest level tell it apart for a few percent of the work; such a file is
// served as stored gzip blocks, which is no larger than deflating it would be.
bool LooksIncompressible(std::span<const uint8_t> bytes) {
    constexpr size_t kSlice = 32 * 1024;
    // Files under 256 KiB (8 slices of 32 KiB) are not sampled; the three slices would be a large
    // share of them.
    if (bytes.size() < 8 * kSlice) return false;
    for (const size_t at : {size_t{0}, bytes.size() / 2 - kSlice / 2, bytes.size() - kSlice}) {
        const size_t packed = DefaultZipHelper::GzipWhole(bytes.subspan(at, kSlice), 1).size();
        // A slice counts as compressible when it shrinks below 32256 bytes, that is by more than
        // 1/64 of 32768. One such slice settles it, so a file with an incompressible start and a
        // text tail is still deflated.
        if (packed < kSlice - kSlice / 64) return false;
    }
    return true;
}

// The caller passes errno as it stood right after the failing call, because the close and unlink
// of the clean-up may overwrite it.
[[noreturn]] void ThrowErrno(const char* what, const std::string& path, int error) {
    throw Engine::IOException(std::string(what) + " '" + path + "': " + std::strerror(error) + ".");
}

// Into a staging folder nobody else sees: the swap of the whole folder is what makes a build visible, so a
// file is not flushed on its own. It is written under a temporary name and renamed, so that two sources that
// map to one name (resource names are lower case) never mix their bytes.
void WriteStaged(const std::string& path, std::span<const uint8_t> bytes) {
    static std::atomic<uint64_t> counter{0};
    // The counter is shared by all workers, so two threads writing the same target get different
    // temporary names, and O_EXCL refuses a name that exists already.
    const std::string temp = path + ".part" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("Could not create", temp, errno);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a result of 0, which sets no errno, is reported as EIO
    // rather than retried forever. Empty input skips the loop and leaves an empty file.
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            ThrowErrno("Could not write", temp, error);
        }
        at += static_cast<size_t>(n);
    }
    // close can report a write error that was held back, so its result counts as part of the
    // write.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        ThrowErrno("Could not write", temp, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        ThrowErrno("Could not write", path, error);
    }
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) Engine::Directory::CreateDirectories(path.substr(0, slash));
    WriteStaged(path, bytes);
}

std::vector<uint8_t> Serialize(const std::function<bool(Engine::Stream&)>& write) {
    Engine::MemoryStream out;
    if (!write(out)) throw Engine::IOException("A version list could not be written.");
    return out.ToArray();
}

// Overrides the defaults taken from the path with what the entry names; absent keys change
// nothing. A value of the wrong JSON type throws json::exception, which BuildInto catches and
// reports with the file's path.
void ApplyManifest(Source& source, const json& entry) {
    if (!entry.is_object()) throw Engine::ArgumentException("content.json: the entry of '" + source.path + "' is not an object.");
    if (entry.contains("loadType")) {
        const int value = entry.at("loadType").get<int>();
        if (value < 0 || value > 6) throw Engine::ArgumentException("content.json: load type of '" + source.path + "' is invalid.");
        source.loadType = static_cast<LoadType>(value);
    }
    if (entry.contains("fileSystem")) source.fileSystem = entry.at("fileSystem").get<std::string>();
    if (entry.contains("groups")) source.groups = entry.at("groups").get<std::vector<std::string>>();
    if (entry.contains("assets")) {
        // The list replaces the default asset name rather than adding to it, so an empty list
        // leaves the resource without assets. Names are lower-cased, as the default is.
        source.assets.clear();
        for (const auto& asset : entry.at("assets")) source.assets.push_back(Lower(asset.get<std::string>()));
    }
    if (entry.contains("compress")) source.compress = entry.at("compress").get<bool>();
    if (entry.contains("shipped")) source.shipped = entry.at("shipped").get<bool>();
    if (entry.contains("variant") && !entry.at("variant").is_null()) source.variant = entry.at("variant").get<std::string>();
}

// Raw name 'UI/Main' with hash 0x1a2b gives 'UI/Main.00001a2b.dat', and 'UI/Main.hd.00001a2b.dat'
// with variant 'hd', so changed content gets a new name. BuildInto also calls this before the hash
// is known, just to find the folder, which the hash does not affect.
std::string ServedName(const Source& s) {
    return s.variant ? Utility::Text::Format("{0}.{1}.{2:x8}.dat", s.rawName, *s.variant, s.hashCode)
                     : Utility::Text::Format("{0}.{1:x8}.dat", s.rawName, s.hashCode);
}

// Reads one source file once: hashes it, makes what is stored and what is served, and writes the served file
// and the loose package copy. Their folders exist already.
void PrepareContent(Source& s, const std::string& sourceFolder, const std::string& outputFolder,
                    const std::string& packageFolder, int level) {
    s.stored = Engine::File::ReadAllBytes(sourceFolder + "/" + s.path);
    s.length = Length32(s.stored.size());
    // The hash has to be taken before the scrambling below, since the key is derived from it and
    // the lists carry the hash of the plain bytes.
    s.hashCode = Crc(s.stored);
    std::array<uint8_t, 4> key{};
    Utility::Verifier::GetCrc32Bytes(s.hashCode, key);
    if (s.loadType == LoadType::LoadFromMemoryAndQuickDecrypt || s.loadType == LoadType::LoadFromBinaryAndQuickDecrypt)
        Utility::Encryption::GetQuickSelfXorBytes(s.stored, key);
    else if (s.loadType == LoadType::LoadFromMemoryAndDecrypt || s.loadType == LoadType::LoadFromBinaryAndDecrypt)
        Utility::Encryption::GetSelfXorBytes(s.stored, key);
    const std::string servedPath = Engine::SafeJoin(outputFolder, ServedName(s));
    if (s.compress) {
        // Level 0 makes gzip store the bytes without deflating them. Sampling is skipped when the
        // level is 0 or less, and it looks at the bytes after scrambling because those are what
        // gets packed.
        const std::vector<uint8_t> served = Gzip(s.stored, level > 0 && LooksIncompressible(s.stored) ? 0 : level);
        s.zipLength = Length32(served.size());
        s.zipHashCode = Crc(served);
        WriteStaged(servedPath, served);
    } else {
        s.zipLength = s.length;
        s.zipHashCode = s.hashCode;
        WriteStaged(servedPath, s.stored);
    }
    if (!s.packageName.empty()) WriteStaged(Engine::SafeJoin(packageFolder, s.packageName), s.stored);
    // Swapping with an empty vector gives the memory back now; clear() would keep it allocated for
    // each file until the build ends.
    if (!s.shipped || s.fileSystem.empty()) std::vector<uint8_t>().swap(s.stored);
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ContentBuildResult::ToJson() const {
    json j;
    j["VersionListFileName"] = versionListFileName;
    j["VersionListLength"] = versionListLength;
    j["VersionListHashCode"] = versionListHashCode;
    j["VersionListZipLength"] = versionListZipLength;
    j["VersionListZipHashCode"] = versionListZipHashCode;
    j["ResourceCount"] = resourceCount;
    j["TotalZipLength"] = totalZipLength;
    if (!internalResourceVersion.empty()) j["InternalResourceVersion"] = internalResourceVersion;
    if (signedPayloadCount >= 0) j["SignedPayloadCount"] = signedPayloadCount;
    return j.dump(2);
}

namespace {

namespace stdfs = std::filesystem;

// A link whose target is gone would be skipped by the listing, and the resource would silently not ship.
void RefuseBrokenLinks(const std::string& folder) {
    std::error_code ec;
    for (stdfs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // is_symlink looks at the link itself while exists follows it, so the two together find a
        // link without a target. They get their own error code because ec steers the loop.
        std::error_code sec;
        if (it->is_symlink(sec) && !stdfs::exists(it->path(), sec))
            throw Engine::IOException("The source link '" + it->path().lexically_relative(folder).generic_string() +
                                      "' points to nothing.");
    }
}

void RefuseNonFolder(const std::string& path, const char* what) {
    std::error_code ec;
    if (stdfs::exists(path, ec) && !stdfs::is_directory(path, ec))
        throw Engine::IOException(std::string("The ") + what + " '" + path + "' is a file, not a folder.");
}

// A folder beside the target, named so that a failed build never looks like a finished one.
std::string StagingBeside(const std::string& target) {
    const stdfs::path path = stdfs::absolute(target).lexically_normal();
    // A trailing slash leaves the path without a file name, so '/srv/out/' has to go up one step
    // more to give the parent '/srv' and the base 'out', the same as '/srv/out'.
    const stdfs::path parent = path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
    const std::string base = path.has_filename() ? path.filename().string() : path.parent_path().filename().string();
    stdfs::create_directories(parent);
    // The folder lies beside the target and not in a temporary directory because the final rename
    // cannot cross file systems.
    std::string pattern = (parent / ("." + base + ".building-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw Engine::IOException("Could not make a build folder beside '" + target + "'.");
    return pattern;
}

// Puts the staged folder in the target's place; the old output goes only once the new one is there.
void Replace(const std::string& staged, const std::string& target) {
    std::error_code ec;
    const std::string old = staged + ".old";
    const bool hadOld = stdfs::exists(target, ec);
    // Two renames are needed, because rename does not replace a folder that has content. Between
    // them the target is missing for a moment.
    if (hadOld) stdfs::rename(target, old, ec);
    if (ec) throw Engine::IOException("Could not move the old '" + target + "' aside: " + ec.message());
    stdfs::rename(staged, target, ec);
    if (ec) {
        std::error_code back;
        // The old folder goes back to its place, so that a failed swap leaves the previous output
        // there. The return trip has its own code, which keeps the first error for the message.
        if (hadOld) stdfs::rename(old, target, back);
        throw Engine::IOException("Could not put the new '" + target + "' in place: " + ec.message());
    }
    if (hadOld) stdfs::remove_all(old, ec);
}

bool Inside(const std::string& path, const std::string& folder) {
    const std::string p = stdfs::absolute(path).lexically_normal().generic_string();
    std::string f = stdfs::absolute(folder).lexically_normal().generic_string();
    // The added slash makes the comparison respect whole folder names: '/a/out2' is not inside
    // '/a/out'. Paths are compared as text, so links are not followed.
    if (!f.ends_with("/")) f += "/";
    return p.starts_with(f);
}

}  // namespace

// Reads the payload list in hotdllFolder, adds each named payload to a manifest and writes that
// manifest, signed with the key, beside the list. A missing or damaged list, or a missing payload,
// throws before the manifest is written. Returns the number of payloads added; a name in both
// lists counts twice.
int32_t ContentBuilder::SignCodePayloads(const std::string& hotdllFolder, const std::string& resourceVersion,
                                         const std::string& privateKeyPem) {
    using Travok::Launcher::ResourceUpdateHelper;
    using Travok::Launcher::ResourceVersion;
    const std::string listPath = hotdllFolder + "/" + ResourceVersion::FileName;
    if (!Engine::File::Exists(listPath)) throw Engine::IOException("No payload list '" + listPath + "' to sign.");
    ResourceVersion list;
    std::string error;
    if (!list.Deserialize(Engine::File::ReadAllBytes(listPath), &error))
        throw Engine::IOException("The payload list '" + listPath + "' is damaged: " + error);
    Engine::CodeManifest manifest(resourceVersion);
    int32_t count = 0;
    for (const auto* names : {&list.AotAssemblyNames(), &list.HotUpdateAssemblyNames()}) {
        for (const std::string& name : *names) {
            if (!ResourceUpdateHelper::IsPlainFileName(name))
                throw Engine::ArgumentException("The payload name '" + name + "' is not a plain file name.");
            const std::string path = hotdllFolder + "/" + name;
            if (!Engine::File::Exists(path)) throw Engine::IOException("No payload '" + path + "' to sign.");
            std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(path);
            // Xor works in place, and the manifest entry is made from its result, not from the
            // bytes on disk. A check against the manifest has to use the same form.
            ResourceVersion::Xor(bytes);
            manifest.Add(name, bytes);
            ++count;
        }
    }
    const std::string text = manifest.Write(privateKeyPem);
    // Into the source folder, which outlives the build: replaced atomically and flushed.
    Engine::File::WriteAllTextAtomic(hotdllFolder + "/" + Engine::CodeManifest::kFileName, text);
    return count;
}

ContentBuildResult ContentBuilder::Build(const ContentBuildOptions& options) {
    if (!Engine::Directory::Exists(options.sourceFolder))
        throw Engine::IOException("No source folder '" + options.sourceFolder + "'.");
    if (options.outputFolder.empty()) throw Engine::ArgumentException("The output folder is missing.");
    RefuseBrokenLinks(options.sourceFolder);
    RefuseNonFolder(options.outputFolder, "output folder");
    if (!options.packageFolder.empty()) RefuseNonFolder(options.packageFolder, "package folder");
    // Otherwise the next build would list the earlier output as source files.
    if (Inside(options.outputFolder, options.sourceFolder))
        throw Engine::ArgumentException("The output folder '" + options.outputFolder + "' is inside the source folder.");

    // Everything is written into staging folders and moved into place only when the whole build succeeded.
    ContentBuildOptions staged = options;
    staged.outputFolder = StagingBeside(options.outputFolder);
    std::string stagedPackage;
    // A package folder inside the output folder travels along with it in one rename; one elsewhere
    // needs its own staging folder and swap.
    const bool separatePackage = !options.packageFolder.empty() && !Inside(options.packageFolder, options.outputFolder);
    try {
        if (separatePackage) {
            stagedPackage = StagingBeside(options.packageFolder);
            staged.packageFolder = stagedPackage;
        } else if (!options.packageFolder.empty()) {
            // Carries the package's place over to the staging folder: output '/b/out' with package
            // '/b/out/app/pkg' gives 'app/pkg' below the staged output.
            const std::string relative = stdfs::absolute(options.packageFolder)
                                             .lexically_normal()
                                             .lexically_relative(stdfs::absolute(options.outputFolder).lexically_normal())
                                             .generic_string();
            staged.packageFolder = staged.outputFolder + "/" + relative;
        }
        int32_t signedCount = -1;
        // Signing comes before BuildInto, since the manifest it writes lies in the source folder
        // and must be there when that folder is listed, or it would not be part of the build.
        if (!options.signingKeyPem.empty())
            signedCount = SignCodePayloads(options.sourceFolder + "/" + Travok::Launcher::ResourceVersion::SubDir,
                                           options.internalResourceVersion, options.signingKeyPem);
        ContentBuildResult result = BuildInto(staged);
        result.signedPayloadCount = signedCount;
        // The package is swapped first: if that fails, the output folder still holds the old
        // build.
        if (separatePackage) Replace(stagedPackage, options.packageFolder);
        Replace(staged.outputFolder, options.outputFolder);
        return result;
    } catch (...) {
        // Clean-up errors go into a code that is ignored, so the exception that stopped the build
        // is the one rethrown. A staging folder already moved into place is no longer there, and
        // remove_all accepts that.
        std::error_code ec;
        stdfs::remove_all(staged.outputFolder, ec);
        if (!stagedPackage.empty()) stdfs::remove_all(stagedPackage, ec);
        throw;
    }
}

ContentBuildResult ContentBuilder::BuildInto(const ContentBuildOptions& options) {
    if (!Utility::ZipUtil::ZipHelper()) Utility::ZipUtil::SetZipHelper(std::make_shared<DefaultZipHelper>());
    const std::string packageFolder = options.packageFolder.empty() ? options.outputFolder + "/package" : options.packageFolder;
    const int level = options.compressionLevel;

    json manifest = json::object();
    const std::string manifestPath = options.sourceFolder + "/" + kManifest;
    if (Engine::File::Exists(manifestPath)) {
        try {
            manifest = json::parse(Engine::File::ReadAllText(manifestPath));
        } catch (const json::exception& e) {
            throw Engine::ArgumentException(std::string("content.json: ") + e.what());
        }
    }
    const json resourcesEntry = manifest.contains("resources") ? manifest.at("resources") : json::object();

    if (!resourcesEntry.is_object()) throw Engine::ArgumentException("content.json: 'resources' is not an object.");
    const std::vector<std::string> files = Engine::Directory::GetFilesRecursive(options.sourceFolder);
    // An entry for a file that is not there is a typo, and the real file would ship with default settings.
    const std::set<std::string> present(files.begin(), files.end());
    for (auto it = resourcesEntry.begin(); it != resourcesEntry.end(); ++it)
        if (!present.count(it.key()) || it.key() == kManifest)
            throw Engine::ArgumentException("content.json: the entry '" + it.key() + "' names no file of the source folder.");

    std::vector<Source> sources;
    for (const std::string& path : files) {
        if (path == kManifest) continue;
        if (!Engine::IsSafeRelativePath(path)) throw Engine::ArgumentException("Unsafe source path '" + path + "'.");
        Source s;
        s.path = path;
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // The last dot counts only after the last slash and with text behind it. 'UI/Main.PNG'
        // gives raw name 'UI/Main', name 'ui/main' and extension 'png'; 'v1.2/readme' and 'notes.'
        // keep their full path as raw name and get 'dat'.
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
        s.rawName = hasExtension ? path.substr(0, dot) : path;
        s.name = Lower(s.rawName);
        s.extension = hasExtension ? Lower(path.substr(dot + 1)) : std::string("dat");
        s.assets = {Lower("assets/" + path)};
        try {
            if (resourcesEntry.contains(path)) ApplyManifest(s, resourcesEntry.at(path));
        } catch (const json::exception& e) {
            throw Engine::ArgumentException("content.json: '" + path + "': " + e.what());
        }
        if (!s.fileSystem.empty() && !Engine::IsSafeRelativePath(s.fileSystem + ".dat"))
            throw Engine::ArgumentException("Unsafe file system name '" + s.fileSystem + "'.");

        sources.push_back(std::move(s));
    }

    // Names and folders first, so that an unsafe name fails before any work and the workers only write files.
    // Of two sources with one package name the later one's copy is kept, as the lists say.
    {
        std::set<std::string> folders{options.outputFolder, packageFolder};
        std::map<std::string, size_t> packageOwner;
        for (size_t i = 0; i < sources.size(); ++i) {
            Source& s = sources[i];
            folders.insert(ParentOf(Engine::SafeJoin(options.outputFolder, ServedName(s))));
            if (!s.shipped || !s.fileSystem.empty()) continue;
            s.packageName = s.name + (s.variant ? "." + *s.variant : "") + "." + s.extension;
            folders.insert(ParentOf(Engine::SafeJoin(packageFolder, s.packageName)));
            auto [it, added] = packageOwner.emplace(s.packageName, i);
            // If 'UI/A.png' is source 3 and 'ui/a.png' is source 7, both want 'ui/a.png'. Source 3
            // loses its packageName and the map entry moves on to 7, so the result does not depend
            // on which worker is faster.
            if (!added) {
                sources[it->second].packageName.clear();
                it->second = i;
            }
        }
        for (const std::string& folder : folders) Engine::Directory::CreateDirectories(folder);
    }

    // Reading, hashing, compressing and writing each file is the bulk of a build and the file's own: done in
    // parallel; the first failure stops the rest and is raised here.
    {
        // Workers draw indexes from next until it passes the end. A failure sets it to the number
        // of sources, so the others finish their current file and find no more. An exception
        // leaving a thread would end the program, so the first one is kept for the calling thread.
        std::atomic<size_t> next{0};
        std::mutex lock;
        std::exception_ptr failure;
        size_t done = 0;
        const auto work = [&] {
            for (size_t i; (i = next.fetch_add(1)) < sources.size();) {
                try {
                    PrepareContent(sources[i], options.sourceFolder, options.outputFolder, packageFolder, level);
                } catch (...) {
                    std::lock_guard<std::mutex> guard(lock);
                    if (!failure) failure = std::current_exception();
                    next.store(sources.size());
                    return;
                }
                // The lock makes progress calls one at a time with a rising count. The callback
                // may run on a worker thread, and it is not called again once a failure is
                // recorded.
                std::lock_guard<std::mutex> guard(lock);
                ++done;
                if (options.progress && !failure) options.progress(done, sources.size());
            }
        };
        // hardware_concurrency may return 0, hence the minimum of 1. The loop starts at 1 because
        // this thread works too: 8 cores and 3 files give two extra threads.
        const size_t workers = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> threads;
        try {
            for (size_t t = 1; t < std::min(workers, sources.size()); ++t) threads.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked: the ones running and this one finish the work.
        }
        work();
        // All threads are joined before the rethrow; they use local variables of this block, and a
        // std::thread destroyed while joinable ends the program.
        for (std::thread& t : threads) t.join();
        if (failure) std::rethrow_exception(failure);
    }

    // The tables the lists share: assets by name, packs and groups in name order.
    std::vector<std::string> assetNames;
    std::map<std::string, int32_t> assetIndex;
    // An asset named by several sources gets one index: emplace reports an insertion for its first
    // appearance only, and assetNames grows in step with the map.
    for (const Source& s : sources)
        for (const std::string& a : s.assets)
            if (assetIndex.emplace(a, static_cast<int32_t>(assetNames.size())).second) assetNames.push_back(a);
    // The maps hold source indexes. Iterating a std::map goes by key, so the order of packs and
    // groups in the lists follows from their names, not from the order of the files.
    std::map<std::string, std::vector<int32_t>> packs, shippedPacks, groups;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        if (!s.fileSystem.empty()) packs[s.fileSystem].push_back(static_cast<int32_t>(i));
        for (const std::string& g : s.groups) groups[g].push_back(static_cast<int32_t>(i));
    }

    std::vector<UpdatableVersionList::Asset> assets;
    for (const std::string& a : assetNames) assets.emplace_back(a, std::vector<int32_t>{});
    std::vector<UpdatableVersionList::Resource> remoteResources;
    for (const Source& s : sources) {
        std::vector<int32_t> indexes;
        for (const std::string& a : s.assets) indexes.push_back(assetIndex.at(a));
        remoteResources.emplace_back(s.name, s.rawName, s.variant, std::optional<std::string>(s.extension),
                                     static_cast<uint8_t>(s.loadType), s.length, s.hashCode, s.zipLength, s.zipHashCode,
                                     indexes);
    }
    std::vector<UpdatableVersionList::FileSystem> fileSystems;
    for (const auto& [name, indexes] : packs) fileSystems.emplace_back(name, indexes);
    std::vector<UpdatableVersionList::ResourceGroup> resourceGroups;
    for (const auto& [name, indexes] : groups) resourceGroups.emplace_back(name, indexes);

    ToolVersionListSerializers serializers;
    const UpdatableVersionList remote(options.applicableGameVersion, options.internalResourceVersion, assets,
                                      remoteResources, fileSystems, resourceGroups);
    const std::vector<uint8_t> remoteBytes =
        Serialize([&](Engine::Stream& out) { return serializers.updatable.Serialize(out, remote); });

    ContentBuildResult result;
    result.internalResourceVersion = options.internalResourceVersion;
    result.versionListLength = Length32(remoteBytes.size());
    result.versionListHashCode = Crc(remoteBytes);
    const std::vector<uint8_t> remoteZip = Gzip(remoteBytes, level);
    result.versionListZipLength = Length32(remoteZip.size());
    result.versionListZipHashCode = Crc(remoteZip);
    // The name comes from the hash of the plain list, while the file holds the gzip form; the
    // result carries length and hash of both.
    result.versionListFileName = Utility::Text::Format("ResFrameworkVersion.{0:x8}.dat", result.versionListHashCode);
    result.resourceCount = static_cast<int32_t>(sources.size());

    // The content folder: the resources are there already.
    WriteFile(options.outputFolder + "/" + result.versionListFileName, remoteZip);
    for (const Source& s : sources) result.totalZipLength += s.zipLength;
    // The total has to be complete by now, as the result is turned into JSON here. It counts the
    // served resources, not the list file.
    const std::string document = result.ToJson();
    WriteFile(options.outputFolder + "/version.json",
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(document.data()), document.size()));

    // The package folder: lists and the packs; the loose shipped files are there already.
    std::vector<PackageVersionList::Resource> packageResources;
    // Maps a source to its place in the package list, which skips unshipped files. With the second
    // of three not shipped it ends up as 0, -1, 1.
    std::vector<int32_t> packageIndexOf(sources.size(), -1);
    std::vector<LocalVersionList::Resource> readOnlyResources;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        readOnlyResources.emplace_back(s.name, s.rawName, s.variant, std::optional<std::string>(s.extension),
                                       static_cast<uint8_t>(s.loadType), s.length, s.hashCode,
                                       s.shipped ? LocalVersionList::Packed : LocalVersionList::NotPacked);
        if (!s.shipped) continue;
        std::vector<int32_t> indexes;
        for (const std::string& a : s.assets) indexes.push_back(assetIndex.at(a));
        packageIndexOf[i] = static_cast<int32_t>(packageResources.size());
        packageResources.emplace_back(s.name, s.rawName, s.variant, std::optional<std::string>(s.extension),
                                      static_cast<uint8_t>(s.loadType), s.length, s.hashCode, indexes);
        if (!s.fileSystem.empty()) shippedPacks[s.fileSystem].push_back(static_cast<int32_t>(i));
    }
    std::vector<PackageVersionList::FileSystem> packageFileSystems;
    std::vector<LocalVersionList::FileSystem> readOnlyFileSystems;
    for (const auto& [name, indexes] : shippedPacks) {
        const std::string packPath = Engine::SafeJoin(packageFolder, name + ".dat");
        Engine::File::Delete(packPath);
        const size_t slash = packPath.find_last_of('/');
        Engine::Directory::CreateDirectories(packPath.substr(0, slash));
        auto pack = FileSystem::FileSystem::Create(
            packPath, FileSystem::FileSystemAccess::ReadWrite,
            std::make_unique<FileSystem::CommonFileSystemStream>(packPath, FileSystem::FileSystemAccess::ReadWrite, true),
            kPackMaxFiles, kPackMaxBlocks);
        std::vector<int32_t> packageIndexes;
        for (int32_t i : indexes) {
            const Source& s = sources[static_cast<size_t>(i)];
            const std::string fullName = s.name + (s.variant ? "." + *s.variant : "") + "." + s.extension;
            if (!pack->WriteFile(fullName, std::span<const uint8_t>(s.stored)))
                throw Engine::IOException("Writing '" + fullName + "' into '" + packPath + "' failed.");
            // The package list has its own, possibly shorter numbering, while the read-only list
            // names all sources and takes the source indexes as they are. Mixing the two would
            // point packs at other resources.
            packageIndexes.push_back(packageIndexOf[static_cast<size_t>(i)]);
        }
        pack->Shutdown();
        packageFileSystems.emplace_back(name, packageIndexes);
        readOnlyFileSystems.emplace_back(name, indexes);
    }
    std::vector<PackageVersionList::ResourceGroup> packageGroups;
    for (const auto& [name, indexes] : groups) {
        std::vector<int32_t> shippedIndexes;
        // Unshipped members are dropped from the group. A group left without members is still
        // listed, with no indexes.
        for (int32_t i : indexes)
            if (packageIndexOf[static_cast<size_t>(i)] >= 0) shippedIndexes.push_back(packageIndexOf[static_cast<size_t>(i)]);
        packageGroups.emplace_back(name, shippedIndexes);
    }
    // The asset table is the full one, unshipped assets included, so that the indexes taken from
    // assetIndex stay valid.
    const PackageVersionList package(options.applicableGameVersion, options.internalResourceVersion, assets,
                                     packageResources, packageFileSystems, packageGroups);
    WriteFile(packageFolder + "/ResFrameworkVersion.dat",
              Serialize([&](Engine::Stream& out) { return serializers.package.Serialize(out, package); }));
    const LocalVersionList readOnly(options.internalResourceVersion, readOnlyResources, readOnlyFileSystems, true);
    WriteFile(packageFolder + "/ResFrameworkList.dat",
              Serialize([&](Engine::Stream& out) { return serializers.readOnly.Serialize(out, readOnly); }));
    // The same list that the content folder serves, but here without gzip.
    WriteFile(packageFolder + "/RemoteVersion.dat", remoteBytes);
    return result;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
