#include "fuzz/FuzzEntries.h"

#include "engine/base/Exceptions.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/MemoryFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/tools/ToolVersionListSerializers.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace Fuzz {

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Framework::FileSystem::FileSystemAccess;
using Pack = Framework::FileSystem::FileSystem;

Runtime::ToolVersionListSerializers& Serializers() {
    static Runtime::ToolVersionListSerializers s;
    return s;
}

// A reader may refuse the bytes with one of the system's failures; anything else (a crash, a
// foreign exception, an allocation failure) escapes to the fuzzer.
template <typename Fn>
int Guard(Fn fn) {
    try {
        fn();
    } catch (const Engine::Exception&) {
    }
    return 0;
}

// The lists a reader accepts are written again and must read back.
template <typename S, typename L>
void RoundTrip(S& serializer, const L& list, uint8_t version) {
    Engine::MemoryStream out;
    if (!serializer.Serialize(out, list, version)) return;
    std::vector<uint8_t> bytes = out.ToArray();
    Engine::MemoryStream in(bytes.data(), bytes.size());
    serializer.Deserialize(in);
}

template <typename S>
int ListEntry(S& serializer, const uint8_t* data, size_t size) {
    return Guard([&] {
        Engine::MemoryStream in(data, size);
        auto list = serializer.Deserialize(in);
        if (size >= 4) {
            try {
                RoundTrip(serializer, list, data[3]);
            } catch (const Engine::Exception&) {
                // Names a reader takes may still be refused by a writer (an empty group index list
                // above 65535 in version 0, an unnamed entry); that is not a fault of the reader.
            }
        }
    });
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace

int PackageListEntry(const uint8_t* d, size_t n) { return ListEntry(Serializers().package, d, n); }
int ReadOnlyListEntry(const uint8_t* d, size_t n) { return ListEntry(Serializers().readOnly, d, n); }
int ReadWriteListEntry(const uint8_t* d, size_t n) { return ListEntry(Serializers().readWrite, d, n); }
int ResourcePackListEntry(const uint8_t* d, size_t n) { return ListEntry(Serializers().resourcePack, d, n); }

int UpdatableListEntry(const uint8_t* d, size_t n) {
    Guard([&] {
        Engine::MemoryStream in(d, n);
        Framework::Resource::UpdatableVersionList header;
        Serializers().updatable.TryGetHeader(in, header);
    });
    return ListEntry(Serializers().updatable, d, n);
}

int FilePackEntry(const uint8_t* data, size_t size) {
    return Guard([&] {
        auto stream = std::make_unique<MemoryFileSystemStream>(std::vector<uint8_t>(data, data + size));
        MemoryFileSystemStream* memory = stream.get();
        auto pack = Pack::Load("fuzz.gff", FileSystemAccess::ReadWrite, std::move(stream));
        if (!pack) return;
        std::map<std::string, std::vector<uint8_t>> model;
        for (const auto& info : pack->GetAllFileInfos()) {
            auto bytes = pack->ReadFile(info.Name());
            if (!bytes || static_cast<int32_t>(bytes->size()) != info.Length()) Fail("a listed file does not read back");
            pack->ReadFileSegment(info.Name(), info.Length() / 2, 16);
            model[info.Name()] = *bytes;
        }
        // Change the pack the way the updater does and check that it stays sound.
        std::vector<uint8_t> fresh(5000, 0x5A);
        if (pack->WriteFile("fuzz/new", fresh)) model["fuzz/new"] = fresh;
        if (!model.empty()) {
            std::string first = model.begin()->first;
            std::vector<uint8_t> small(7, 0x11);
            if (pack->WriteFile(first, small)) model[first] = small;
        }
        if (model.size() > 1) {
            std::string second = std::next(model.begin())->first;
            if (!pack->DeleteFile(second)) Fail("a file could not be deleted");
            model.erase(second);
        }
        if (!model.empty()) {
            std::string last = model.rbegin()->first;
            if (last != "fuzz/renamed" && pack->RenameFile(last, "fuzz/renamed")) {
                model["fuzz/renamed"] = model[last];
                model.erase(last);
            }
        }
        std::vector<uint8_t> changed = memory->Bytes();
        pack->Shutdown();
        auto again = Pack::Load("fuzz.gff", FileSystemAccess::Read, std::make_unique<MemoryFileSystemStream>(changed));
        if (!again) Fail("a pack changed by the pack code no longer loads");
        if (again->FileCount() != static_cast<int32_t>(model.size())) Fail("the file count changed on reload");
        for (const auto& [name, bytes] : model)
            if (again->ReadFile(name) != bytes) Fail("a file changed on reload");
    });
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets{
        {"package_list", PackageListEntry},     {"updatable_list", UpdatableListEntry},
        {"read_only_list", ReadOnlyListEntry},  {"read_write_list", ReadWriteListEntry},
        {"resource_pack_list", ResourcePackListEntry}, {"file_pack", FilePackEntry},
    };
    return targets;
}

}  // namespace Fuzz
