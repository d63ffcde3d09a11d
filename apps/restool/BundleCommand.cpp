// restool bundle: asset bundles from the command line.
//
//   restool bundle build DIR OUT    every file under DIR becomes an entry named by its relative path; the kind
//                                   follows the extension (.scene documents become scenes); the assets named
//                                   by documents and atlases are recorded as dependencies
//   restool bundle ls FILE          the bundle's table as JSON
//   restool bundle extract FILE NAME OUT   writes the payload of entry NAME (ASCII case ignored, as names are
//                                   unique that way) to OUT; the whole bundle is checked first
#include "apps/restool/Restool.h"

#include "engine/base/Utf16.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <string>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/PngCodec.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"

namespace {

using Engine::BundleEntryKind;

const char* const kUsage =
    "  restool bundle build DIR OUT\n"
    "  restool bundle ls FILE\n"
    "  restool bundle extract FILE NAME OUT";

// For a well-formed command line whose files, contents or names cannot be used. The tests expect
// exit 1 from these and exit 2 from BadCommandLine, which covers lines of the wrong shape, so
// choosing between the two decides the exit code.
[[noreturn]] void Bad(const std::string& message) { throw Restool::UsageError{message}; }

// Every {"asset": path} reference in a document, in order of appearance, each once.
void CollectAssetReferences(const nlohmann::json& j, std::vector<std::string>& out, std::set<std::string>& seen) {
    if (j.is_object()) {
        auto it = j.find("asset");
        // An object is a reference only when "asset" is its single member and holds a string.
        // {"asset": "a.png", "x": 1} is walked like any other object and, as bare strings add
        // nothing, yields no dependency.
        if (j.size() == 1 && it != j.end() && it->is_string()) {
            std::string path = it->get<std::string>();
            // The part from '#' on names something inside the asset, not a file:
            // "Common.spriteatlas#dot" is recorded as "Common.spriteatlas". A path that starts
            // with '#' becomes empty and is dropped below.
            if (size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
            // The set decides whether a path is new, while the vector keeps the order in which
            // paths were met, which a sorted set would lose.
            if (!path.empty() && seen.insert(path).second) out.push_back(path);
            return;
        }
        // nlohmann::json keeps object members sorted by key by default, so "a" is visited before
        // "b" however the text orders them.
        for (const auto& [key, value] : j.items()) CollectAssetReferences(value, out, seen);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectAssetReferences(value, out, seen);
    }
}

// Checks what the loader will need of the file and answers its dependencies.
std::vector<std::string> Inspect(const std::string& name, BundleEntryKind kind, const std::vector<uint8_t>& bytes) {
    // Stays empty for textures, texts and binaries, which name no other assets.
    std::vector<std::string> deps;
    switch (kind) {
        case BundleEntryKind::Texture:
            // The decoded image is thrown away; only whether decoding succeeds matters. The
            // codec's exception is rethrown with the entry name in front, so the message says
            // which file of the folder is at fault.
            try {
                Engine::PngCodec::Decode(bytes);
            } catch (const std::exception& e) {
                Bad("'" + name + "': " + e.what());
            }
            break;
        case BundleEntryKind::Template:
        case BundleEntryKind::Scene:
        case BundleEntryKind::Atlas: {
            // With exceptions turned off a syntax error gives a discarded value, so broken text
            // and a valid document that is, say, an array end in the same message.
            nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (j.is_discarded() || !j.is_object()) Bad("'" + name + "' is not a JSON object");
            std::set<std::string> seen;
            if (kind == BundleEntryKind::Atlas) {
                auto tag = j.find("tag");
                auto texture = j.find("texture");
                // The end() tests must come first, since dereferencing a missing member's iterator
                // is undefined.
                if (tag == j.end() || !tag->is_string() || texture == j.end() || !texture->is_string())
                    Bad("'" + name + "' needs a \"tag\" and a \"texture\"");
                deps.push_back(texture->get<std::string>());
            } else {
                // contains() has to run before j["objects"]: on a non-const object operator[]
                // would insert a null member of that name.
                if (!j.contains("objects") || !j["objects"].is_array()) Bad("'" + name + "' has no \"objects\" list");
                CollectAssetReferences(j, deps, seen);
            }
            break;
        }
        case BundleEntryKind::Text:
        case BundleEntryKind::Binary: break;
    }
    return deps;
}

// Reads and checks every file before WriteTo is reached, so a refused file ends the command with
// no bundle written. The content of the whole folder passes through memory on the way.
int Build(const Restool::Args& args) {
    // args[0] is the subcommand itself, so three arguments mean DIR and OUT.
    if (args.size() != 3) Restool::BadCommandLine("build takes DIR OUT");
    const std::string& dir = args[1];
    const std::string& out = args[2];
    if (!Engine::Directory::Exists(dir)) Bad("no folder at '" + dir + "'");
    Engine::BundleWriter writer;
    uint64_t bytesIn = 0;
    for (const std::string& relative : Engine::Directory::GetFilesRecursive(dir)) {
        // Entry names are UTF-8 in the bundle and in `bundle ls`; a name in another encoding would break both.
        if (!Engine::Utf8::IsValid(relative))
            Bad("the file name '" + Engine::Utf8::Sanitize(relative) + "' in '" + dir + "' is not UTF-8");
        std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(dir + "/" + relative);
        const BundleEntryKind kind = Engine::BundleEntryKindFromPath(relative);
        std::vector<std::string> deps = Inspect(relative, kind, bytes);
        // Must come before Add, because the move leaves bytes without a dependable size.
        bytesIn += bytes.size();
        try {
            writer.Add(relative, kind, std::move(bytes), std::move(deps));
        } catch (const std::exception& e) {
            Bad(e.what());
        }
    }
    writer.WriteTo(out);
    // bytesIn is the sum of the source file sizes, not the size of the bundle. The cast makes the
    // argument match %llu on platforms where uint64_t is unsigned long.
    std::printf("%zu entries, %llu bytes of content\n", writer.Count(), static_cast<unsigned long long>(bytesIn));
    return 0;
}

int List(const Restool::Args& args) {
    if (args.size() != 2) Restool::BadCommandLine("ls takes FILE");
    if (!Engine::File::Exists(args[1])) Bad("no bundle at '" + args[1] + "'");
    const std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(args[1]);
    std::string why;
    auto entries = Engine::BundleReader::ReadEntries(bytes, true, &why);
    if (!entries) Bad("'" + args[1] + "' is not a valid bundle: " + why);
    nlohmann::json list = nlohmann::json::array();
    // An empty bundle reports false; otherwise the flag starts true and the first entry of another
    // kind clears it for good.
    bool scenesOnly = !entries->empty();
    for (const auto& e : *entries) {
        scenesOnly &= e.kind == BundleEntryKind::Scene;
        list.push_back({{"name", e.name},
                        {"kind", Engine::BundleEntryKindName(e.kind)},
                        {"offset", e.offset},
                        {"length", e.length},
                        {"crc", e.crc},
                        {"dependencies", e.dependencies}});
    }
    auto header = Engine::BundleReader::ReadHeader(bytes, bytes.size());
    nlohmann::json doc = {{"length", header ? header->totalLength : 0}, {"scenesOnly", scenesOnly}, {"entries", list}};
    std::printf("%s\n", doc.dump(2).c_str());
    return 0;
}

// Folds A to Z only, without the locale. Bytes of multi-byte UTF-8 characters are compared
// exactly, so names that differ in the case of an accented letter stay different.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int Extract(const Restool::Args& args) {
    if (args.size() != 4) Restool::BadCommandLine("extract takes FILE NAME OUT");
    const std::string& file = args[1];
    const std::string& name = args[2];
    const std::string& out = args[3];
    if (!Engine::File::Exists(file)) Bad("no bundle at '" + file + "'");
    const std::vector<uint8_t> bytes = Engine::File::ReadAllBytes(file);
    std::string why;
    auto entries = Engine::BundleReader::ReadEntries(bytes, true, &why);
    if (!entries) Bad("'" + file + "' is not a valid bundle: " + why);
    // The first match ends the search, which is enough because names are unique when ASCII case is
    // ignored.
    for (const auto& e : *entries) {
        if (!SameIgnoringAsciiCase(e.name, name)) continue;
        // ReadEntries has checked the range against the bundle's bytes.
        const std::span<const uint8_t> payload(bytes.data() + e.offset, static_cast<size_t>(e.length));
        Engine::File::WriteAllBytesAtomic(out, payload);
        // Prints the name as stored, not as typed: asking for "assets/tex/BG.png" reports
        // "Assets/Tex/bg.png".
        std::printf("%s: %llu bytes to %s\n", e.name.c_str(), static_cast<unsigned long long>(e.length), out.c_str());
        return 0;
    }
    // Reached only when no entry matched. Bad is [[noreturn]], so the function needs no return
    // value here.
    Bad("'" + file + "' has no entry '" + name + "' (restool bundle ls lists them)");
}

// Passes args on whole, subcommand included, which is why the handlers count one argument more
// than their usage shows.
int BundleMain(const Restool::Args& args) {
    if (args.empty()) Restool::BadCommandLine("missing subcommand");
    const std::string& sub = args[0];
    if (sub == "build") return Build(args);
    if (sub == "ls") return List(args);
    if (sub == "extract") return Extract(args);
    Restool::BadCommandLine("unknown subcommand '" + sub + "'");
}

// Constructed during static initialization, this object ties the word "bundle" to its usage text
// and handler; nothing else in the file refers to BundleMain.
const Restool::RestoolCommand kBundleCommand("bundle", kUsage, BundleMain);

}  // namespace
