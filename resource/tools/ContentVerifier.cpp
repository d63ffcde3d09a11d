/*
 * Checks a built server folder from the outside in: version.json gives the expected sizes and hash
 * codes of the list, and the list gives those of each resource. Both levels go through the same
 * Check, which appends faults to one shared report instead of throwing, so one bad resource does
 * not hide the next. A bad document throws, and a bad list ends the run early, because nothing
 * after it could be judged. Names gathered on the way are compared at the end with the files found
 * in the folder.
 */
#include "resource/tools/ContentVerifier.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/base/Exceptions.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityZipUtil.h"
#include "resource/runtime/helpers/DefaultZipHelper.h"
#include "resource/tools/ToolVersionListSerializers.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

using namespace Framework;
using json = nlohmann::json;

constexpr const char* kDocument = "version.json";
constexpr const char* kPackageFolder = "package/";

int32_t Crc(const std::vector<uint8_t>& bytes) { return Utility::Verifier::GetCrc32(std::span<const uint8_t>(bytes)); }

// Eight digits with leading zeros, the form used in served file names: 255 gives "000000ff".
std::string Hex(int32_t value) { return Utility::Text::Format("{0:x8}", value); }

// Strict about type: 12 passes, while 12.0 and "12" are refused.
int64_t Field(const json& document, const char* key) {
    if (!document.contains(key) || !document.at(key).is_number_integer())
        throw Engine::IOException(std::string("version.json has no whole number '") + key + "'.");
    return document.at(key).get<int64_t>();
}

// What a served file must be: its own length and hash code, and, when gzipped, those of what it unpacks to.
struct Expected {
    int64_t length;
    int32_t hashCode;
    int64_t unpackedLength;
    int32_t unpackedHashCode;
};

// Checks one served file; gives the bytes as served (empty when missing) and adds any fault.
std::optional<std::vector<uint8_t>> Check(const std::string& folder, const std::string& name, const Expected& want,
                                          ContentVerifyReport& report) {
    const std::string path = folder + "/" + name;
    if (!Engine::File::Exists(path)) {
        report.faults.push_back("missing: '" + name + "'");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(path);
    ++report.checkedFiles;
    report.checkedBytes += static_cast<int64_t>(bytes.size());
    // Length goes first, so a truncated file is reported by its size and not as a hash mismatch.
    if (static_cast<int64_t>(bytes.size()) != want.length) {
        report.faults.push_back("'" + name + "' is " + std::to_string(bytes.size()) + " bytes, the list says " +
                                std::to_string(want.length));
        return std::nullopt;
    }
    if (Crc(bytes) != want.hashCode) {
        report.faults.push_back("'" + name + "' has hash code " + Hex(Crc(bytes)) + ", the list says " +
                                Hex(want.hashCode));
        return std::nullopt;
    }
    // For example, 500 bytes served and 500 unpacked with equal hash codes is a stored file,
    // already fully checked. With 500 and 1200 the unpacking below must yield exactly 1200 bytes.
    if (want.unpackedLength == want.length && want.unpackedHashCode == want.hashCode) return bytes;
    std::optional<std::vector<uint8_t>> unpacked;
    try {
        unpacked = Utility::ZipUtil::Decompress(std::span<const uint8_t>(bytes), want.unpackedLength);
    } catch (const std::exception&) {
    }
    if (!unpacked || static_cast<int64_t>(unpacked->size()) != want.unpackedLength) {
        report.faults.push_back("'" + name + "' does not unpack to the " + std::to_string(want.unpackedLength) +
                                " bytes the list says");
        return std::nullopt;
    }
    if (Crc(*unpacked) != want.unpackedHashCode) {
        report.faults.push_back("'" + name + "' unpacks to hash code " + Hex(Crc(*unpacked)) + ", the list says " +
                                Hex(want.unpackedHashCode));
        return std::nullopt;
    }
    return unpacked;
}

}  // namespace

ContentVerifyReport ContentVerifier::Verify(const std::string& serverFolder, const Progress& progress) {
    if (!Engine::Directory::Exists(serverFolder)) throw Engine::IOException("No server folder '" + serverFolder + "'.");
    const std::string documentPath = serverFolder + "/" + kDocument;
    if (!Engine::File::Exists(documentPath))
        throw Engine::IOException("'" + serverFolder + "' has no version.json: not a built server folder.");
    json document;
    try {
        document = json::parse(Engine::File::ReadAllText(documentPath));
    } catch (const json::exception& e) {
        throw Engine::IOException(std::string("version.json cannot be read: ") + e.what());
    }
    // The order matters: at() on an absent key would throw a json exception, not the IOException
    // callers expect.
    if (!document.is_object() || !document.contains("VersionListFileName") ||
        !document.at("VersionListFileName").is_string())
        throw Engine::IOException("version.json names no 'VersionListFileName'.");
    const std::string listName = document.at("VersionListFileName").get<std::string>();
    // Hash codes are compared as signed 32-bit values, so the cast makes 4294967295 and -1 the
    // same code.
    const Expected listWant{Field(document, "VersionListZipLength"),
                            static_cast<int32_t>(Field(document, "VersionListZipHashCode")),
                            Field(document, "VersionListLength"),
                            static_cast<int32_t>(Field(document, "VersionListHashCode"))};
    // Needed before the first Check, which may unpack. A helper that is already set is kept.
    if (!Utility::ZipUtil::ZipHelper()) Utility::ZipUtil::SetZipHelper(std::make_shared<DefaultZipHelper>());

    ContentVerifyReport report;
    const std::vector<std::string> present = Engine::Directory::GetFilesRecursive(serverFolder);
    // Seeded with the two files that the list itself does not name, so the last loop does not
    // report them.
    std::set<std::string> listed{kDocument, listName};
    const std::optional<std::vector<uint8_t>> listBytes = Check(serverFolder, listName, listWant, report);
    if (!listBytes) return report;  // without the list nothing else can be checked

    ToolVersionListSerializers serializers;
    Engine::MemoryStream in(listBytes->data(), listBytes->size());
    Resource::UpdatableVersionList list;
    try {
        list = serializers.updatable.Deserialize(in);
    } catch (const std::exception& e) {
        report.faults.push_back("'" + listName + "' is not a readable list: " + e.what());
        return report;
    }
    const auto& resources = list.GetResources();
    // The list counts as one file: with 3 resources the total is 4 and progress runs from 1 to 4.
    const size_t total = resources.size() + 1;
    if (progress) progress(1, total);
    for (size_t i = 0; i < resources.size(); ++i) {
        const auto& r = resources[i];
        // The name carries the hash code of the unpacked content, not of the served bytes: "ui/a"
        // with variant "en" and hash code 255 is "ui/a.en.000000ff.dat".
        const std::string name = r.Variant()
                                     ? Utility::Text::Format("{0}.{1}.{2:x8}.dat", r.RawName(), *r.Variant(), r.HashCode())
                                     : Utility::Text::Format("{0}.{1:x8}.dat", r.RawName(), r.HashCode());
        // Added whatever Check finds, so a damaged file is not reported a second time as unlisted.
        listed.insert(name);
        Check(serverFolder, name, Expected{r.ZipLength(), r.ZipHashCode(), r.Length(), r.HashCode()}, report);
        if (progress) progress(i + 2, total);
    }
    // The slash in the prefix limits the exemption to the folder: a stray "package.dat" is still
    // reported.
    for (const std::string& path : present)
        if (!listed.count(path) && !path.starts_with(kPackageFolder)) report.faults.push_back("not listed: '" + path + "'");
    return report;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
