// Writes the seed corpora of the fuzz targets: small, sound lists of every kind and version and
// small packs. Run it from the repository root: fuzz_make_corpus fuzz/corpus
#include "engine/io/File.h"
#include "engine/io/Directory.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/MemoryFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/tools/ToolVersionListSerializers.h"

#include <cstdio>

using namespace Travok::Managers::ResourceManagerV2;
using namespace Framework::Resource;

namespace {

// Stores one list as one seed file. The caller chooses the version, so a single list can give a
// seed for each layout, and the folder is created first because the write goes straight into it.
template <typename S, typename L>
void Seed(S& serializer, const L& list, uint8_t version, const std::string& folder, const std::string& name) {
    Engine::MemoryStream out;
    serializer.Serialize(out, list, version);
    Engine::Directory::CreateDirectories(folder);
    Engine::File::WriteAllBytesAtomic(folder + "/" + name, out.ToArray());
}

// Builds the same small content for both list types that have assets and resources. The index
// lists count from 0 and stay within what is listed here: three assets (0 to 2) and two resources
// (0 to 1). Removing an entry means changing the lists that point at it.
template <typename L>
L SampleList() {
    std::vector<typename L::Asset> assets{{"Assets/UI/b.png", {1}}, {"Assets/UI/a.png", {}}, {"Assets/Art/c.prefab", {0, 1}}};
    std::vector<typename L::Resource> resources;
    // An updatable resource takes two more numbers before its index list, here 4000 and 777 for
    // the first one. The choice is made at compile time, so each list type only has to accept its
    // own form.
    if constexpr (std::is_same_v<L, UpdatableVersionList>) {
        resources.emplace_back("ui", "Packs/ui", std::nullopt, "dat", 1, 5000, -123456, 4000, 777, std::vector<int32_t>{0, 1});
        resources.emplace_back("art", "Packs/art", "hd", "bundle", 2, 128, 42, 100, -5, std::vector<int32_t>{2});
    } else {
        resources.emplace_back("ui", "Packs/ui", std::nullopt, "dat", 1, 5000, -123456, std::vector<int32_t>{0, 1});
        resources.emplace_back("art", "Packs/art", "hd", "bundle", 2, 128, 42, std::vector<int32_t>{2});
    }
    return L("1.2.0", "17", assets, resources, {{"Packs/main", {0, 1}}}, {{"base", {0}}, {"all", {0, 1}}}, "https://cdn/");
}

}  // namespace

// Takes exactly one argument, the output root. Its subfolders must carry the target names from
// Fuzz::Targets(), because the replay test looks the seeds up by them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus OUT_FOLDER\n");
        return 1;
    }
    std::string root = argv[1];
    Runtime::ToolVersionListSerializers s;
    // Each version from 0 to 3 gives a filled seed such as "v2", and the package and updatable
    // lists add a twin without entries, "v2-empty". The "v0" prefix matters: the replay test reads
    // it to decide where a list that cannot be written is acceptable.
    for (uint8_t v = 0; v <= 3; ++v) {
        std::string n = "v" + std::to_string(v);
        Seed(s.package, SampleList<PackageVersionList>(), v, root + "/package_list", n);
        Seed(s.package, PackageVersionList("", "", {}, {}, {}, {}), v, root + "/package_list", n + "-empty");
        Seed(s.updatable, SampleList<UpdatableVersionList>(), v, root + "/updatable_list", n);
        Seed(s.updatable, UpdatableVersionList("", "", {}, {}, {}, {}), v, root + "/updatable_list", n + "-empty");
        // One local list feeds both the read-only and the read-write target. Its last argument
        // alternates with the version: true for 0 and 2, false for 1 and 3.
        LocalVersionList local("42",
                               {{"a", "raw/a", std::nullopt, "dat", 1, 10, -1, LocalVersionList::Downloaded},
                                {"b", "raw/b", "sd", "bytes", 2, 300, 99, LocalVersionList::Packed}},
                               {{"packs/p1", {0, 1}}}, v % 2 == 0);
        Seed(s.readOnly, local, v, root + "/read_only_list", n);
        Seed(s.readWrite, local, v, root + "/read_write_list", n);
    }
    ResourcePackVersionList pack(4096, 20000, 1234,
                                 {{"n", "raw/n", std::nullopt, "dat", 1, 0, 10, 11, 12, 13},
                                  {"m", "raw/m", "v", "ext", 0, 10, 5, 6, 7, 8}});
    // Resource packs are seeded in version 0 only, so they stand outside the version loop.
    Seed(s.resourcePack, pack, 0, root + "/resource_pack_list", "v0");
    Seed(s.resourcePack, ResourcePackVersionList(0, 0, 0, {}), 0, root + "/resource_pack_list", "v0-empty");

    // Packs: empty, a few files with a free run, and one near its limits.
    Engine::Directory::CreateDirectories(root + "/file_pack");
    struct PackSeed {
        const char* name;
        int32_t files, blocks;
        int steps;
    } packs[] = {{"empty", 1, 1, 0}, {"few", 4, 8, 4}, {"full", 2, 3, 6}};
    for (const auto& p : packs) {
        auto stream = std::make_unique<Fuzz::MemoryFileSystemStream>(std::vector<uint8_t>{});
        // The pointer is taken before the stream is moved into the pack, as it is the only way
        // left to reach the bytes afterwards. It is used only while fs is alive.
        auto* memory = stream.get();
        auto fs = Framework::FileSystem::FileSystem::Create("seed.gff", Framework::FileSystem::FileSystemAccess::ReadWrite,
                                                            std::move(stream), p.files, p.blocks);
        // Sizes grow by 3000 from 100 and three names take turns. For "few" that is file0 with 100
        // bytes, file1 with 3100, file2 with 6100, then file0 again with 9100, so an existing file
        // is also replaced by a larger one.
        for (int i = 0; i < p.steps; ++i) {
            std::vector<uint8_t> bytes(static_cast<size_t>(100 + 3000 * i), static_cast<uint8_t>(i));
            fs->WriteFile("file" + std::to_string(i % 3), bytes);
        }
        // This applies to "few" and "full" and takes a file from the middle of the write order;
        // "empty" has no steps and nothing to delete.
        if (p.steps > 2) fs->DeleteFile("file1");
        Engine::File::WriteAllBytesAtomic(root + "/file_pack/" + p.name, memory->Bytes());
    }
    return 0;
}
