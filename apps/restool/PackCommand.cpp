// restool pack: file packs ("GFF") from the command line.
//
//   restool pack create PACK --max-files F --max-blocks B
//   restool pack ls PACK                  the files as JSON: name, offset, length
//   restool pack info PACK                capacity and use as JSON
//   restool pack add PACK NAME FILE [--replace]   add a file (an existing name only with --replace)
//   restool pack get PACK NAME OUT        copy a file out
//   restool pack rm PACK NAME
//   restool pack mv PACK OLD NEW
#include "apps/restool/Restool.h"

#include "engine/base/Utf16.h"
#include "engine/io/File.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace Travok::Managers::ResourceManagerV2::Framework;
using FileSystem::CommonFileSystemStream;
using FileSystem::FileSystemAccess;
using Pack = FileSystem::FileSystem;

// A new subcommand needs a line here as well as a branch in PackMain; nothing ties the two
// together.
const char* const kUsage =
    "  restool pack create PACK --max-files F --max-blocks B\n"
    "  restool pack ls PACK\n"
    "  restool pack info PACK\n"
    "  restool pack add PACK NAME FILE [--replace]\n"
    "  restool pack get PACK NAME OUT\n"
    "  restool pack rm PACK NAME\n"
    "  restool pack mv PACK OLD NEW";

// For refusals about the pack, a name or a value; mistakes in the shape of the command line go to
// Restool::BadCommandLine instead. Being noreturn, it lets callers go on without an else.
[[noreturn]] void Bad(const std::string& message) { throw Restool::UsageError{message}; }

// The count includes the subcommand itself in args[0], so `ls PACK` is 2 and `add PACK NAME FILE`
// is 4. Handlers call this before they index into args.
void Expect(const Restool::Args& args, size_t count, const char* what) {
    if (args.size() != count) Restool::BadCommandLine(std::string(args[0]) + " takes " + what);
}

// Checks run from cheap to thorough: existence, length, magic, then the loader. Each has its own
// message, so a 3-byte file holding just "GFF" is reported as too short and not as having a bad
// magic.
std::shared_ptr<Pack> Open(const std::string& path, FileSystemAccess access) {
    if (!Engine::File::Exists(path)) Bad("no pack at '" + path + "'");
    // Say what is wrong with a damaged pack before the loader's one-line refusal.
    const int64_t length = Engine::File::Length(path);
    if (length < Pack::HeaderDataSize)
        Bad("'" + path + "' is not a pack: " + std::to_string(length) + " bytes, shorter than the " +
            std::to_string(Pack::HeaderDataSize) + "-byte header");
    // Zero-filled, so if the read fails the bytes cannot match the magic and the file is refused.
    char head[3] = {};
    std::ifstream(path, std::ios::binary).read(head, sizeof head);
    if (!std::equal(Pack::HeaderData::Header.begin(), Pack::HeaderData::Header.end(),
                    reinterpret_cast<const uint8_t*>(head)))
        Bad("'" + path + "' is not a pack: bad magic (expected \"GFF\")");
    // The same access goes to the stream and to the pack, so the two agree on whether writing is
    // allowed. The last stream argument is false here and true in Create, which makes a new file.
    auto pack = Pack::Load(path, access, std::make_unique<CommonFileSystemStream>(path, access, false));
    if (!pack)
        throw ResFrameworkException(Utility::Text::Format(
            "Load file system '{0}' failure: its header counts or block and name tables are damaged.", path));
    return pack;
}

// Names are stored and listed as UTF-8; anything else would break `pack ls` and every reader after it.
void CheckName(const std::string& name) {
    // The message itself must be printable, so the name is sanitized before it is quoted.
    if (!Engine::Utf8::IsValid(name)) Bad("the name '" + Engine::Utf8::Sanitize(name) + "' is not UTF-8");
}

// The tables before the first file must end within the 32-bit offsets the pack stores: the largest file count
// whose tables fit beside the given block table (0 when the block table alone is too big).
int64_t LargestFileCount(int64_t blocks) {
    // File data starts on a cluster boundary, so the limit is rounded down to one: with 4096-byte
    // clusters, 2147483647 becomes 2147479552. Tables that end at or below it still fit after
    // being rounded up.
    const int64_t limit = INT32_MAX / Pack::ClusterSize * Pack::ClusterSize;
    // Worked out in 64 bits, because the block table alone can pass 2 GiB: 200000000 blocks of 12
    // bytes are 2400000000, which makes room negative.
    const int64_t room = limit - Pack::HeaderDataSize - Pack::BlockDataSize * blocks;
    // A pack may not have more files than blocks, hence the min. With 12-byte blocks and 256-byte
    // names, 9000000 blocks leave 2039479532 bytes, and dividing by 256 gives 7966716 files.
    return room < 0 ? 0 : std::min<int64_t>(blocks, room / Pack::StringDataSize);
}

// Returns 1 to INT32_MAX and throws on anything else, so Create can use 0 to mean that a flag was
// not given.
int32_t Count(const std::string& flag, const std::string& value) {
    // A sign counts as a non-digit, so "-1" stops here. Ten digits are enough for INT32_MAX and
    // too few to overflow long long, so stoll cannot throw.
    if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
        Bad(flag + " needs a positive number, not '" + value + "'");
    long long n = std::stoll(value);
    if (n < 1 || n > INT32_MAX) Bad(flag + " is out of range");
    return static_cast<int32_t>(n);
}

int Create(const Restool::Args& args) {
    std::string path;
    int32_t files = 0, blocks = 0;
    // Starts at 1 to skip the subcommand. Flags and PACK may come in any order, and a repeated
    // flag takes its last value.
    for (size_t i = 1; i < args.size(); ++i) {
        if ((args[i] == "--max-files" || args[i] == "--max-blocks") && i + 1 < args.size()) {
            int32_t n = Count(args[i], args[i + 1]);
            (args[i] == "--max-files" ? files : blocks) = n;
            // Steps over the value just read, which would otherwise be taken for PACK.
            ++i;
        } else if (path.empty()) {
            path = args[i];
        } else {
            Restool::BadCommandLine("unexpected argument '" + args[i] + "'");
        }
    }
    if (path.empty() || files == 0 || blocks == 0) Restool::BadCommandLine("create takes PACK --max-files F --max-blocks B");
    // Must come before the stream is opened: the cleanup below deletes whatever is at the path,
    // and this check is what keeps that from being a pack that was already there.
    if (Engine::File::Exists(path)) Bad("'" + path + "' already exists");
    // More files than blocks is left to Pack::Create, which has its own message for it. With 2
    // files and 1 block LargestFileCount gives 1, and the name table would be blamed for a limit
    // it has not reached.
    if (files <= blocks && files > LargestFileCount(blocks)) {
        const int64_t largest = LargestFileCount(blocks);
        if (largest == 0)
            Bad("the block table of " + std::to_string(blocks) + " blocks would exceed the pack's 2 GiB offset limit");
        Bad("the name table of " + std::to_string(files) + " files would exceed the pack's 2 GiB offset limit; with " +
            std::to_string(blocks) + " blocks the largest allowed --max-files is " + std::to_string(largest));
    }
    // Opened outside the try, so if this throws nothing is deleted.
    auto stream = std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::ReadWrite, true);
    try {
        Pack::Create(path, FileSystemAccess::ReadWrite, std::move(stream), files, blocks)->Shutdown();
    } catch (...) {
        Engine::File::Delete(path);  // no half-made pack left behind
        throw;
    }
    return 0;
}

int List(const Restool::Args& args) {
    Expect(args, 2, "PACK");
    auto pack = Open(args[1], FileSystemAccess::Read);
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const auto& info : pack->GetAllFileInfos())
        files.push_back({{"name", info.Name()}, {"offset", info.Offset()}, {"length", info.Length()}});
    // Names in a pack written by another tool may not be UTF-8. With the replace handler such
    // bytes come out as U+FFFD, where the default handler would throw and the whole listing would
    // be lost.
    std::string text = files.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// The values are all numbers, so the dump needs no handler for bad text. All come from the opened
// pack except `length`, which is the size of the file on disk.
int Info(const Restool::Args& args) {
    Expect(args, 2, "PACK");
    auto pack = Open(args[1], FileSystemAccess::Read);
    const auto& header = pack->GetHeaderData();
    const nlohmann::ordered_json info = {
        {"files", pack->FileCount()},          {"maxFiles", pack->MaxFileCount()},
        {"blocks", header.m_BlockCount},       {"maxBlocks", header.m_MaxBlockCount},
        {"freeBytes", pack->FreeBytes()},      {"freeRuns", pack->FreeRunCount()},
        {"dataOffset", pack->DataOffset()},    {"length", Engine::File::Length(args[1])},
    };
    std::printf("%s\n", info.dump(2).c_str());
    return 0;
}

// Takes its own copy of the arguments because it removes the flag from them; after that the
// positions are fixed, wherever `--replace` stood. Only the first one is removed, so a second
// fails the count check.
int Add(Restool::Args args) {
    const auto replaceFlag = std::find(args.begin(), args.end(), "--replace");
    // Kept as a bool because the erase below invalidates the iterator.
    const bool replace = replaceFlag != args.end();
    if (replace) args.erase(replaceFlag);
    Expect(args, 4, "PACK NAME FILE [--replace]");
    CheckName(args[2]);
    if (!Engine::File::Exists(args[3])) Bad("no file at '" + args[3] + "'");
    auto pack = Open(args[1], FileSystemAccess::ReadWrite);
    if (!replace && pack->HasFile(args[2]))
        Bad("'" + args[1] + "' already has a file '" + args[2] + "' (give --replace to overwrite it)");
    // Reached with an existing name only when `--replace` was given. A false result is reported as
    // a full pack, with exit code 1 and no exception.
    if (!pack->WriteFile(args[2], args[3])) {
        std::fprintf(stderr, "restool pack: '%s' has no room for '%s'\n", args[1].c_str(), args[2].c_str());
        return 1;
    }
    return 0;
}

int Get(const Restool::Args& args) {
    Expect(args, 4, "PACK NAME OUT");
    auto pack = Open(args[1], FileSystemAccess::Read);
    // Asked first so that a false from SaveAsFile can be reported as a problem with OUT and not
    // with NAME.
    if (!pack->HasFile(args[2])) Bad("'" + args[1] + "' has no file '" + args[2] + "'");
    if (!pack->SaveAsFile(args[2], args[3])) {
        std::fprintf(stderr, "restool pack: could not write '%s'\n", args[3].c_str());
        return 1;
    }
    return 0;
}

int Remove(const Restool::Args& args) {
    Expect(args, 3, "PACK NAME");
    auto pack = Open(args[1], FileSystemAccess::ReadWrite);
    // DeleteFile's own result tells whether the name was there, so no HasFile call is needed.
    if (!pack->DeleteFile(args[2])) Bad("'" + args[1] + "' has no file '" + args[2] + "'");
    return 0;
}

int Move(const Restool::Args& args) {
    Expect(args, 4, "PACK OLD NEW");
    auto pack = Open(args[1], FileSystemAccess::ReadWrite);
    // With the old name known to exist and the new one known to be UTF-8, a false from RenameFile
    // is reported as the new name being taken. Only the new name is checked for UTF-8, so a file
    // with a bad name can still be renamed to a good one.
    if (!pack->HasFile(args[2])) Bad("'" + args[1] + "' has no file '" + args[2] + "'");
    CheckName(args[3]);
    if (!pack->RenameFile(args[2], args[3])) Bad("'" + args[1] + "' already has a file '" + args[3] + "'");
    return 0;
}

// Passes args on whole, with the subcommand still in args[0], which is what the counts and indexes
// in the handlers rely on.
int PackMain(const Restool::Args& args) {
    if (args.empty()) Restool::BadCommandLine("missing subcommand");
    const std::string& sub = args[0];
    if (sub == "create") return Create(args);
    if (sub == "ls") return List(args);
    if (sub == "add") return Add(args);
    if (sub == "info") return Info(args);
    if (sub == "get") return Get(args);
    if (sub == "rm") return Remove(args);
    if (sub == "mv") return Move(args);
    // Must not return, since no return statement follows it.
    Restool::BadCommandLine("unknown subcommand '" + sub + "'");
}

// Nothing else refers to this object or to PackMain, so its constructor, run during static
// initialisation, is what makes the command reachable.
const Restool::RestoolCommand kPackCommand("pack", kUsage, PackMain);

}  // namespace
