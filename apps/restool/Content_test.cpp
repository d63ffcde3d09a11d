// restool content build: a content folder a server can serve and the matching package folder.
#include "apps/restool/RestoolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/codeload/CodeManifest.h"

using nlohmann::json;
using RestoolTest::RunTool;
using RestoolTest::Slurp;
using RestoolTest::TempFolder;

namespace {

// Inflates in a single call and hands back a marker text when the stream does not reach its end. A
// file that is not gzip therefore shows up as a failed comparison in the calling test instead of
// stopping it.
std::string Gunzip(const std::string& zipped) {
    z_stream s{};
    // Adding 16 to the window bits makes zlib accept the gzip wrapper only, so plain bytes or a
    // bare zlib stream end in the marker text.
    inflateInit2(&s, 16 + MAX_WBITS);
    // The unpacked data must fit in this 1 MiB buffer. With Z_FINISH a larger result would not
    // reach Z_STREAM_END and would be reported as not gzip.
    std::string out(1 << 20, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.data()));
    s.avail_in = static_cast<uInt>(zipped.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&s, Z_FINISH);
    // Cut to the bytes really produced, because callers take the size and the CRC of the whole
    // string.
    out.resize(s.total_out);
    inflateEnd(&s);
    return rc == Z_STREAM_END ? out : std::string("<not gzip>");
}

// CRC-32 as an unsigned value. The lists and version.json hold the same 32 bits as a signed
// number, so the tests cast those to uint32_t before comparing.
uint32_t Crc(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Lower case with leading zeros, as in served file names: 0x1a2b becomes "00001a2b". The ninth
// char is the terminator.
std::string Hex8(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Reads a list through the tool's own dump command. A failed run is recorded with its error text,
// and the parse then throws if the output is not JSON, which ends the test.
json Dump(const std::string& folder, const std::string& file) {
    auto dumped = RunTool(folder, {"list", "dump", file});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    return json::parse(dumped.out);
}

}  // namespace

TEST(RestoolContent, BuildServesTheListAndResourcesUnderTheirHashedNames) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src/ui");
    RestoolTest::Write(dir / "src/ui/Icon.png", std::string(2000, 'i'));
    RestoolTest::Write(dir / "src/table.bin", "raw table");
    // The entry is keyed by the path with its extension. Only table.bin has settings; Icon.png has
    // none and so shows the defaults, which are compressed and shipped.
    RestoolTest::Write(dir / "src/content.json", R"({"resources": {"table.bin": {"compress": false, "shipped": false,
                                                                   "fileSystem": "data", "groups": ["base"]}}})");
    auto built = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.2.0",
                                    "--resource-version", "17"});
    // An ASSERT, since everything below reads files that only a successful build writes.
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const json doc = json::parse(built.out);
    // Both sides are compared as parsed JSON, so a difference in layout alone would not fail.
    EXPECT_EQ(json::parse(Slurp(dir / "out/version.json")), doc);

    // The list: gzipped under the hash of its unpacked bytes, with lengths and hashes as announced.
    const std::string zipped = Slurp(dir / "out" + "/" + doc["VersionListFileName"].get<std::string>());
    const std::string list = Gunzip(zipped);
    EXPECT_EQ(doc["VersionListFileName"], "ResFrameworkVersion." + Hex8(Crc(list)) + ".dat");
    EXPECT_EQ(doc["VersionListLength"].get<int64_t>(), static_cast<int64_t>(list.size()));
    // The JSON number is signed, so a CRC with its top bit set is written as a negative:
    // 0xffffffff appears as -1. The cast brings the same bits back.
    EXPECT_EQ(static_cast<uint32_t>(doc["VersionListHashCode"].get<int32_t>()), Crc(list));
    EXPECT_EQ(doc["VersionListZipLength"].get<int64_t>(), static_cast<int64_t>(zipped.size()));
    EXPECT_EQ(static_cast<uint32_t>(doc["VersionListZipHashCode"].get<int32_t>()), Crc(zipped));
    RestoolTest::Write(dir / "list.gfu", list);
    const json remote = Dump(dir.path, dir / "list.gfu");
    EXPECT_EQ(remote["kind"], "GFU");
    EXPECT_EQ(remote["applicableGameVersion"], "1.2.0");
    EXPECT_EQ(remote["internalResourceVersion"], "17");
    ASSERT_EQ(remote["resources"].size(), 2u);

    // Each resource under "{raw name}.{hash:x8}.dat", gzipped unless the list says otherwise.
    for (const json& r : remote["resources"]) {
        const std::string raw = r["rawName"];
        const uint32_t hash = static_cast<uint32_t>(r["hashCode"].get<int32_t>());
        const std::string served = Slurp(dir / "out" + "/" + raw + "." + Hex8(hash) + ".dat");
        ASSERT_FALSE(served.empty()) << raw;
        // The list has no flag for compression. A resource counts as stored raw when its length
        // equals its zip length and its hash equals its zip hash, and one difference is enough to
        // call it gzipped.
        const bool compressed = r["length"] != r["zipLength"] || r["hashCode"] != r["zipHashCode"];
        const std::string usable = compressed ? Gunzip(served) : served;
        EXPECT_EQ(Crc(usable), hash) << raw;
        // The zip fields describe the bytes as served, whether or not they are gzipped; for a raw
        // file they match the plain fields.
        EXPECT_EQ(static_cast<uint32_t>(r["zipHashCode"].get<int32_t>()), Crc(served)) << raw;
        EXPECT_EQ(r["zipLength"].get<int64_t>(), static_cast<int64_t>(served.size())) << raw;
        EXPECT_EQ(compressed, raw == "ui/Icon") << raw;
    }
    // The file system and the group named in content.json must both come out in the list, although
    // only one resource uses them.
    EXPECT_EQ(remote["fileSystems"][0]["name"], "data");
    EXPECT_EQ(remote["resourceGroups"][0]["name"], "base");

    // The package: what ships, with a read-only list that marks the rest as not shipped.
    const json package = Dump(dir.path, dir / "out/package/ResFrameworkVersion.dat");
    EXPECT_EQ(package["kind"], "GFP");
    // table.bin is marked as not shipped, so the icon alone is left in the package.
    ASSERT_EQ(package["resources"].size(), 1u);
    // The package works with the lower-case name and the plain file, while the served folder used
    // the raw name "ui/Icon" and a hash.
    EXPECT_EQ(package["resources"][0]["name"], "ui/icon");
    EXPECT_EQ(Slurp(dir / "out/package/ui/icon.png"), std::string(2000, 'i'));
    const json readOnly = Dump(dir.path, dir / "out/package/ResFrameworkList.dat");
    EXPECT_EQ(readOnly["kind"], "GFR");
    ASSERT_EQ(readOnly["resources"].size(), 2u);
    // Status 1 stands for a resource that is in the package and 2 for one that is left out, here
    // table.bin.
    for (const json& r : readOnly["resources"]) EXPECT_EQ(r["status"], r["name"] == "ui/icon" ? 1 : 2) << r.dump();
    // The package also carries the remote list, unpacked and byte for byte the one that is served
    // gzipped.
    EXPECT_EQ(Slurp(dir / "out/package/RemoteVersion.dat"), list);
}

// Builds the same source twice into separate folders, with b.txt changed in between, so that the
// served names and bytes of the two outputs can be set side by side.
TEST(RestoolContent, AChangedFileGetsANewServedNameAndAnUnchangedOneKeepsItsBytes) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src");
    RestoolTest::Write(dir / "src/a.txt", "alpha");
    RestoolTest::Write(dir / "src/b.txt", "beta");
    auto first = RunTool(dir.path, {"content", "build", dir / "src", dir / "one", "--app-version", "1", "--resource-version", "2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RestoolTest::Write(dir / "src/b.txt", "beta, changed");
    auto second = RunTool(dir.path, {"content", "build", dir / "src", dir / "two", "--app-version", "1", "--resource-version", "3"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // A served name is made of the file name without its extension and the CRC of the unpacked
    // content. The text "alpha" is the same in both builds, so one path fits both folders.
    const std::string a = "/a." + Hex8(Crc("alpha")) + ".dat";
    // Equal bytes are possible only if the gzip output holds nothing that differs from run to run,
    // such as a time stamp.
    EXPECT_EQ(Slurp(dir / "one" + a), Slurp(dir / "two" + a)) << "the same gzip bytes every time";
    EXPECT_TRUE(std::filesystem::exists(dir / "one" + "/b." + Hex8(Crc("beta")) + ".dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "two" + "/b." + Hex8(Crc("beta, changed")) + ".dat"));
}

TEST(RestoolContent, BadInputIsRefusedWithAReason) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src");
    RestoolTest::Write(dir / "src/a.txt", "alpha");
    const std::string src = dir / "src", out = dir / "out", none = dir / "none";
    // The tool runs while this vector is being filled, so every run is over before the first
    // check. Each pair holds a result and a piece of text its error output must contain. The "-1"
    // case also shows that a value starting with a dash is read as the value of --level.
    const std::vector<std::pair<RestoolTest::Result, const char*>> cases = {
        {RunTool(dir.path, {"content", "build", src, out, "--app-version", "1", "--resource-version", "x2"}), "decimal number"},
        {RunTool(dir.path, {"content", "build", none, out, "--app-version", "1", "--resource-version", "2"}), "No source folder"},
        {RunTool(dir.path, {"content", "build", src, out, "--app-version", "1", "--resource-version", "2", "--level", "13"}), "from 0 to 12, not '13'"},
        {RunTool(dir.path, {"content", "build", src, out, "--app-version", "1", "--resource-version", "2", "--level", "-1"}), "from 0 to 12, not '-1'"},
    };
    for (const auto& [result, reason] : cases) {
        EXPECT_EQ(result.exitCode, 1) << reason;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }
    // Written only after the cases above, so that they run without a settings file. The name would
    // lead out of the output folder if it were used as a path.
    RestoolTest::Write(dir / "src/content.json", R"({"resources": {"a.txt": {"fileSystem": "../escape"}}})");
    auto escape = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1", "--resource-version", "2"});
    EXPECT_EQ(escape.exitCode, 1);
    EXPECT_NE(escape.err.find("Unsafe file system name"), std::string::npos) << escape.err;
}

namespace {

// Every name below a folder, '/'-separated and sorted, so two trees can be compared.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(e.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lists direct children only, which is enough to notice a folder left next to the output. The
// result is sorted because directory iteration has no fixed order and the lists are compared with
// ==.
std::vector<std::string> Beside(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A failed build leaves the last good output exactly as it was and no half-built folder beside it; a good
// build replaces the output whole, so nothing of a removed source survives.
TEST(RestoolContent, FailuresLeaveTheOldOutputAndRebuildsReplaceItWhole) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src/ui");
    RestoolTest::Write(dir / "src/a.txt", "alpha");
    RestoolTest::Write(dir / "src/ui/b.txt", "beta");
    // An ordinary file, used below as a package path that cannot be a folder.
    RestoolTest::Write(dir / "a-file", "x");
    // Runs the tool through the shell with each argument in single quotes and returns the exit
    // code with the error text. Its two capture files, .o and .e, lie in the temp folder beside
    // the output, so they also turn up in Beside().
    auto build = [&](std::initializer_list<std::string> extra) {
        std::vector<std::string> args = {"content", "build", dir / "src", dir / "out", "--app-version", "1",
                                         "--resource-version", "2"};
        args.insert(args.end(), extra);
        std::string line = std::string(RESTOOL_PATH);
        for (const auto& a : args) line += " '" + a + "'";
        const int status = std::system((line + " >'" + dir / ".o" + "' 2>'" + dir / ".e" + "'").c_str());
        // std::system returns a wait status on POSIX, and WEXITSTATUS takes the exit code out of
        // it.
        return std::pair<int, std::string>{WEXITSTATUS(status), Slurp(dir / ".e")};
    };
    ASSERT_EQ(build({}).first, 0);
    // The baseline that the tree is compared with after each failure.
    const std::vector<std::string> good = Tree(dir / "out");
    ASSERT_TRUE(std::find(good.begin(), good.end(), "package/ui/b.txt") != good.end());
    // .e has to go before the baseline is taken, because the loop below deletes it before each
    // comparison. The .o file stays and is part of both listings, as the failing runs send their
    // output to /dev/null.
    std::filesystem::remove(dir / ".e");
    const std::vector<std::string> besideBefore = Beside(dir.path);

    // A null manifest means that no content.json is written for that row, and extra is added to
    // the command line. The entry 'ui/B.txt' differs from the real file only in case, so the row
    // also pins that entries match by exact case.
    const struct {
        const char* what;
        const char* manifest;
        std::vector<std::string> extra;
        const char* says;
    } failures[] = {
        {"a package path that is a file", nullptr, {"--package", dir / "a-file"}, "is a file, not a folder"},
        {"a variant that climbs out", R"({"resources": {"a.txt": {"variant": "../../v"}}})", {}, "has a '.' or '..' segment"},
        {"an entry naming no file", R"({"resources": {"ui/B.txt": {"compress": false}}})", {},
         "content.json: the entry 'ui/B.txt' names no file of the source folder"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        if (f.manifest) RestoolTest::Write(dir / "src/content.json", f.manifest);
        // Version 9 instead of 2 changes the bytes of the list and with them its hashed file name,
        // so an output replaced by mistake would show in Tree().
        std::vector<std::string> args = {"content", "build", dir / "src", dir / "out", "--app-version", "1",
                                         "--resource-version", "9"};
        args.insert(args.end(), f.extra.begin(), f.extra.end());
        std::string line = std::string(RESTOOL_PATH);
        for (const auto& a : args) line += " '" + a + "'";
        const int status = std::system((line + " >/dev/null 2>'" + dir / ".e" + "'").c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(Slurp(dir / ".e").find(f.says), std::string::npos) << Slurp(dir / ".e");
        EXPECT_EQ(Tree(dir / "out"), good);
        // Tree() compares names only, and version.json keeps its name whatever it holds, so its
        // content is checked here. The two resources are a.txt and ui/b.txt.
        EXPECT_NE(Slurp(dir / "out/version.json").find("\"ResourceCount\": 2"), std::string::npos);
        std::filesystem::remove(dir / ".e");
        EXPECT_EQ(Beside(dir.path), besideBefore) << "no staging folder is left";
        // The next row must start without this row's settings. Removing a file that does not exist
        // is not an error, which covers the row without a manifest.
        std::filesystem::remove(dir / "src/content.json");
    }

    // The target is never created, so the link dangles.
    std::filesystem::create_symlink(dir / "src/gone.txt", dir / "src/link.txt");
    auto broken = build({});
    EXPECT_EQ(broken.first, 1);
    EXPECT_NE(broken.second.find("The source link 'link.txt' points to nothing."), std::string::npos) << broken.second;
    std::filesystem::remove(dir / "src/link.txt");

    std::filesystem::remove_all(dir / "src/ui");
    ASSERT_EQ(build({}).first, 0);
    const std::vector<std::string> rebuilt = Tree(dir / "out");
    // The text "b." occurs both in the served name, ui/b.{hash}.dat, and in the package copy, so
    // this one search covers both.
    for (const std::string& name : rebuilt) EXPECT_EQ(name.find("b."), std::string::npos) << name << " survived";
    EXPECT_TRUE(std::find(rebuilt.begin(), rebuilt.end(), "package/ui") == rebuilt.end());
}

// --sign-key: the manifest names every code payload of version.dat by the SHA-256 of its unscrambled bytes, is
// signed with the key, and is listed and served like any other resource.
TEST(RestoolContent, SignKeyWritesAManifestOfTheCodePayloadsThatVerifiesWithThePublicKey) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src/hotdll");
    std::filesystem::create_directories(dir / "mods");
    RestoolTest::Write(dir / "mods/game.so", std::string(3000, 'g'));
    RestoolTest::Write(dir / "mods/extra.so", "extra code");
    RestoolTest::Write(dir / "mods/meta.bin", "metadata image");
    // The payload files are written into the source folder, so the content build below finds them
    // there like other sources.
    auto payload = RunTool(dir.path, {"payload", "build", dir / "src/hotdll", "--aot", dir / "mods/meta.bin", "--hot",
                                      dir / "mods/game.so", dir / "mods/extra.so"});
    ASSERT_EQ(payload.exitCode, 0) << payload.err;
    // A fresh pair for this run: the tool gets the private half as a PEM file, and the public half
    // stays here for Read.
    const Engine::CodeManifest::KeyPair keys = Engine::CodeManifest::GenerateKeyPair();
    RestoolTest::Write(dir / "key.pem", keys.privateKeyPem);

    auto built = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0.0",
                                    "--resource-version", "8", "--sign-key", dir / "key.pem"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // One payload from --aot and two from --hot.
    EXPECT_EQ(json::parse(built.out)["SignedPayloadCount"], 3);
    EXPECT_EQ(json::parse(built.out)["InternalResourceVersion"], "8");

    // The build writes the manifest into the source folder next to the payloads; the copy read
    // here is that one, not the served one.
    const std::string file = Slurp(dir / "src/hotdll/codemanifest.dat");
    Engine::CodeManifest manifest;
    std::string detail;
    ASSERT_EQ(Engine::CodeManifest::Read(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                                         keys.publicKeyHex, manifest, &detail),
              Engine::CodeManifestError::None)
        << detail;
    EXPECT_EQ(manifest.ResourceVersion(), "8");
    ASSERT_EQ(manifest.Payloads().size(), 3u);
    // The --aot payload comes first, followed by the --hot ones, starting with the first on the
    // command line.
    EXPECT_EQ(manifest.Payloads()[0].name, "meta.bin");
    EXPECT_EQ(manifest.Payloads()[1].name, "game.so");
    const std::string game(3000, 'g');
    // The check gets the original module bytes, not the file that payload build wrote, because the
    // manifest's hash is taken over the unscrambled content.
    EXPECT_EQ(manifest.CheckPayload("game.so", std::span(reinterpret_cast<const uint8_t*>(game.data()), game.size())),
              Engine::CodeManifestError::None);
    // The served folder carries it under its hashed name.
    bool served = false;
    // The hash in the served name is not worked out here, so the entry is found by its prefix.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out/hotdll"))
        served |= entry.path().filename().string().starts_with("codemanifest.");
    EXPECT_TRUE(served);

    // Another key does not verify it.
    Engine::CodeManifest other;
    // The same bytes with an unrelated public key must fail on the signature itself, not on
    // reading the file.
    EXPECT_EQ(Engine::CodeManifest::Read(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                                         Engine::CodeManifest::GenerateKeyPair().publicKeyHex, other),
              Engine::CodeManifestError::BadSignature);
}

TEST(RestoolContent, SignKeyRefusesWhatCannotBeSigned) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "src/hotdll");
    RestoolTest::Write(dir / "src/a.txt", "a");
    RestoolTest::Write(dir / "key.pem", Engine::CodeManifest::GenerateKeyPair().privateKeyPem);
    RestoolTest::Write(dir / "bad.pem", "not a key");
    // Neither row has a version.dat at this point. The second still expects the complaint about
    // the key, so an unreadable key must be reported ahead of the absent payload list.
    struct Case {
        const char* what;
        std::string key;
        const char* message;
    } cases[] = {
        {"no version.dat", dir / "key.pem", "No payload list"},
        {"a missing key file", dir / "missing.pem", "cannot be read"},
    };
    for (const Case& c : cases) {
        auto r = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0.0",
                                    "--resource-version", "1", "--sign-key", c.key});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        // A refused build must not create the output folder, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(dir / "out")) << c.what;
    }
    // A listed payload that is missing, and a key that is not one.
    RestoolTest::Write(dir / "mods.so", "m");
    // From here on a payload list exists, so the two failures below come from the key and from the
    // payload file.
    ASSERT_EQ(RunTool(dir.path, {"payload", "build", dir / "src/hotdll", "--hot", dir / "mods.so"}).exitCode, 0);
    auto badKey = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0.0",
                                     "--resource-version", "1", "--sign-key", dir / "bad.pem"});
    EXPECT_EQ(badKey.exitCode, 1) << badKey.err;
    // version.dat still lists mods.so, so the build has an entry with no file to hash.
    std::filesystem::remove(dir / "src/hotdll/mods.so");
    auto missing = RunTool(dir.path, {"content", "build", dir / "src", dir / "out", "--app-version", "1.0.0",
                                      "--resource-version", "1", "--sign-key", dir / "key.pem"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("No payload"), std::string::npos) << missing.err;
}
