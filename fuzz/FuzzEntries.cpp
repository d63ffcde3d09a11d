#include "fuzz/FuzzEntries.h"

#include "engine/base/Exceptions.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/MemoryFileSystemStream.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/tools/ToolVersionListSerializers.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace Fuzz {

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Framework::FileSystem::FileSystemAccess;
using Pack = Framework::FileSystem::FileSystem;

Runtime::ToolVersionListSerializers& Serializers() {
    static Runtime::ToolVersionListSerializers s;
    return s;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// A reader may refuse the bytes with one of the system's failures; anything else (a crash, a
// foreign exception, an allocation failure) escapes to the fuzzer.
template <typename Fn>
Outcome Guard(Fn fn) {
    try {
        return fn();
    } catch (const Engine::Exception&) {
        return Outcome::Refused;
    }
}

// Writers scramble names with a random key per file: the same seed makes the same key, so that two writes of
// the same list can be compared byte for byte.
template <typename S, typename L>
std::optional<std::vector<uint8_t>> Write(S& serializer, const L& list, uint8_t version) {
    Framework::Utility::Random::SetSeed(0x5EED);
    Engine::MemoryStream out;
    if (!serializer.Serialize(out, list, version)) return std::nullopt;
    return out.ToArray();
}

// The list a reader accepted is written again, read back and written once more: both writes must agree.
template <typename S, typename L>
Outcome RoundTrip(S& serializer, const L& list, uint8_t version) {
    std::optional<std::vector<uint8_t>> first;
    try {
        first = Write(serializer, list, version);
    } catch (const Engine::Exception&) {
        // Names a reader takes may still be refused by a writer (an empty group index list above 65535
        // in version 0, an unnamed entry); that is not a fault of the reader.
        return Outcome::NotWritable;
    }
    if (!first) return Outcome::NotWritable;
    try {
        Engine::MemoryStream in(first->data(), first->size());
        auto again = serializer.Deserialize(in);
        std::optional<std::vector<uint8_t>> second = Write(serializer, again, version);
        return second && *second == *first ? Outcome::RoundTrips : Outcome::Differs;
    } catch (const Engine::Exception&) {
        return Outcome::Differs;  // what the writer wrote, its own reader refuses
    }
}

// The fixed seed stays with the list writes: everything else draws unpredictable bytes, as it does in use.
struct UnpredictableAfterwards {
    ~UnpredictableAfterwards() { Framework::Utility::Random::SetSeed(static_cast<int32_t>(std::random_device{}())); }
};

template <typename S>
Outcome CheckList(S& serializer, const uint8_t* data, size_t size) {
    return Guard([&] {
        UnpredictableAfterwards reseed;
        Engine::MemoryStream in(data, size);
        auto list = serializer.Deserialize(in);
        // The version byte follows the three-byte magic; a reader accepts nothing shorter.
        return RoundTrip(serializer, list, size >= 4 ? data[3] : uint8_t{0});
    });
}

// Under the fuzzer: a list that reads but does not read back the same is a fault.
int Entry(Outcome outcome) {
    if (outcome == Outcome::Differs) Fail("a list read, written and read again is not the same");
    return 0;
}

}  // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Refused: return "refused";
        case Outcome::RoundTrips: return "round-trips";
        case Outcome::NotWritable: return "not writable";
        case Outcome::Differs: return "differs";
    }
    return "?";
}

Outcome CheckPackageList(const uint8_t* d, size_t n) { return CheckList(Serializers().package, d, n); }
Outcome CheckReadOnlyList(const uint8_t* d, size_t n) { return CheckList(Serializers().readOnly, d, n); }
Outcome CheckReadWriteList(const uint8_t* d, size_t n) { return CheckList(Serializers().readWrite, d, n); }
Outcome CheckResourcePackList(const uint8_t* d, size_t n) { return CheckList(Serializers().resourcePack, d, n); }

Outcome CheckUpdatableList(const uint8_t* d, size_t n) {
    Guard([&] {
        Engine::MemoryStream in(d, n);
        Framework::Resource::UpdatableVersionList header;
        Serializers().updatable.TryGetHeader(in, header);
        return Outcome::Refused;
    });
    return CheckList(Serializers().updatable, d, n);
}

int PackageListEntry(const uint8_t* d, size_t n) { return Entry(CheckPackageList(d, n)); }
int UpdatableListEntry(const uint8_t* d, size_t n) { return Entry(CheckUpdatableList(d, n)); }
int ReadOnlyListEntry(const uint8_t* d, size_t n) { return Entry(CheckReadOnlyList(d, n)); }
int ReadWriteListEntry(const uint8_t* d, size_t n) { return Entry(CheckReadWriteList(d, n)); }
int ResourcePackListEntry(const uint8_t* d, size_t n) { return Entry(CheckResourcePackList(d, n)); }
int FilePackEntry(const uint8_t* d, size_t n) { return Entry(CheckFilePack(d, n)); }

Outcome CheckFilePack(const uint8_t* data, size_t size) {
    return Guard([&] {
        auto stream = std::make_unique<MemoryFileSystemStream>(std::vector<uint8_t>(data, data + size));
        MemoryFileSystemStream* memory = stream.get();
        auto pack = Pack::Load("fuzz.gff", FileSystemAccess::ReadWrite, std::move(stream));
        if (!pack) return Outcome::Refused;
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
        return Outcome::RoundTrips;
    });
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets{
        {"package_list", PackageListEntry, CheckPackageList},
        {"updatable_list", UpdatableListEntry, CheckUpdatableList},
        {"read_only_list", ReadOnlyListEntry, CheckReadOnlyList},
        {"read_write_list", ReadWriteListEntry, CheckReadWriteList},
        {"resource_pack_list", ResourcePackListEntry, CheckResourcePackList},
        {"file_pack", FilePackEntry, CheckFilePack},
    };
    return targets;
}

}  // namespace Fuzz
