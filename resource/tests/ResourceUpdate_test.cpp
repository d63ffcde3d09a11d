// The update side end to end against the loopback server: a content folder made by the content builder,
// the version list fetched and checked, the three lists merged, every missing resource downloaded,
// verified, placed and recorded, with the server misbehaving on demand.
#include "resource/framework/update/UpdatableResources.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"
#include "engine/prefs/Prefs.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/ResourceUpdater.h"
#include "resource/framework/update/VersionListProcessor.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "testing/fixtures/UpdateTestRig.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using UpdateTest::UpdateRig;

// Runs a xorshift generator whose start state depends on the seed, so the same size and seed give
// the same bytes each time. Tests can therefore rebuild the expected content with a second call
// instead of keeping a copy. Size sets only where the sequence stops: Pattern(10, 1) equals the
// first ten bytes of Pattern(3000, 1).
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 2463534242u ^ (seed * 2654435761u);
    for (auto& b : bytes) {
        // A zero state would stay zero through these three shifts and fill the buffer with zeros.
        // The start constant keeps the small seeds used here away from that.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x % 7);  // compressible, not trivial
    }
    return bytes;
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Framework::ResFrameworkException& e) {
        return e.Message();
    }
    return "<none>";
}

// Parses the stored list from disk with the same serializer set the tools use, without judging the
// result. A caller that depends on a good parse checks IsValid() itself.
Framework::Resource::LocalVersionList ReadReadWriteList(const std::string& path) {
    Runtime::ToolVersionListSerializers serializers;
    Engine::FileStream stream(path, Engine::FileMode::Open, Engine::FileAccess::Read);
    return serializers.readWrite.Deserialize(stream);
}

// What one update callback reported. The count is kept beside the result so that a test can tell
// one call from none or from several.
struct GroupOutcome {
    int calls = 0;
    bool result = false;
    std::string group;
};

UpdateResourcesCompleteCallback Recorder(GroupOutcome& outcome) {
    return [&outcome](const std::shared_ptr<IResourceGroup>& group, bool result) {
        ++outcome.calls;
        outcome.result = result;
        outcome.group = group ? group->Name() : "<none>";
    };
}

// Six resources: loose and packed, compressed and stored, plain and scrambled, none shipped.
void WriteStandardSource(UpdateRig& rig) {
    // The full update test repeats these sizes and seeds to check lengths and contents, so a
    // change here must be made there too. The sizes add up to 122510 bytes.
    rig.WriteSource("ui/a.bin", Pattern(3000, 1));
    rig.WriteSource("ui/b.bin", Pattern(70000, 2));
    rig.WriteSource("data/c.bin", Pattern(10, 3));
    rig.WriteSource("data/d.bin", Pattern(9000, 4));
    rig.WriteSource("data/e.bin", Pattern(500, 5));
    rig.WriteSource("data/f.bin", Pattern(40000, 6));
    // Keys carry the file extension, while the resource names seen by the manager do not:
    // "ui/a.bin" is looked up later as name "ui/a" with extension "bin". Two entries name a file
    // system, which is why the finished list is expected to count two of them.
    rig.WriteSource("content.json", R"({"resources": {
        "ui/a.bin": {"shipped": false, "groups": ["ui"]},
        "ui/b.bin": {"shipped": false, "groups": ["ui"], "fileSystem": "packs/ui"},
        "data/c.bin": {"shipped": false, "compress": false},
        "data/d.bin": {"shipped": false, "loadType": 5},
        "data/e.bin": {"shipped": false, "loadType": 6, "compress": false, "fileSystem": "packs/data"},
        "data/f.bin": {"shipped": false, "loadType": 2}}})");
}

// ---- version list --------------------------------------------------------------------------------------

TEST(VersionList, RemoteNameCarriesTheHashAsEightLowerCaseHexDigits) {
    // 43981 is abcd in hexadecimal, padded on the left with zeros to eight digits.
    EXPECT_EQ(VersionListProcessor::GetRemoteVersionListName(43981), "ResFrameworkVersion.0000abcd.dat");
    // The hash is a signed 32-bit number but is printed by its bit pattern, so -1 becomes ffffffff
    // and not a minus sign with a digit.
    EXPECT_EQ(VersionListProcessor::GetRemoteVersionListName(-1), "ResFrameworkVersion.ffffffff.dat");
}

// One row of the comparison table: what the stored list says, what the latest values are, and the
// verdict. latestGame is optional because having no latest game version and having an empty one
// lead to different verdicts.
struct VersionCase {
    const char* name;
    ResourceUpdateMode mode;
    const char* localGame;
    const char* localVersion;
    std::optional<std::string> latestGame;
    const char* latestVersion;
    CheckVersionListResult expected;
};

// googletest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionListCheck : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionListCheck, ComparesTheStoredHeaderWithTheLatestValues) {
    const VersionCase& c = GetParam();
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("1");
    rig.Start();
    rig.world->Manager().SetUpdateCheckMode(c.mode);
    Runtime::ToolVersionListSerializers serializers;
    Engine::MemoryStream out;
    // The stored list has a header and four empty tables. That is enough here, since the verdict
    // depends on the game version and the resource version in the header.
    serializers.updatable.Serialize(out, UpdatableVersionList(c.localGame, c.localVersion, {}, {}, {}, {}));
    Engine::Directory::CreateDirectories(rig.readWrite);
    Engine::File::WriteAllBytesAtomic(rig.readWrite + "/ResFrameworkVersion.dat", out.ToArray());
    EXPECT_EQ(rig.updatableSide->CheckVersionList(c.latestVersion, c.latestGame), c.expected);
}

// Normal mode orders versions as numbers: stored 120 against 121 needs an update, while 122 or the
// unreadable "abc" does not. IgnoreVersion asks for equal text, so "0121" differs from "121" and a
// newer stored 122 counts as a difference too. A missing latest game version skips that
// comparison, but an empty one is compared and differs from 1.0.0. The closing lambda makes the
// case name the test suffix, so names must be unique and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionListCheck,
    ::testing::Values(
        VersionCase{"GameVersionDiffers", ResourceUpdateMode::Normal, "1.0.0", "121", "1.0.1", "121", CheckVersionListResult::NeedUpdate},
        VersionCase{"NoLatestGameVersion", ResourceUpdateMode::Normal, "1.0.0", "121", std::nullopt, "121", CheckVersionListResult::Updated},
        VersionCase{"EmptyLatestGameVersion", ResourceUpdateMode::Normal, "1.0.0", "121", "", "121", CheckVersionListResult::NeedUpdate},
        VersionCase{"NormalOlder", ResourceUpdateMode::Normal, "1.0.0", "120", "1.0.0", "121", CheckVersionListResult::NeedUpdate},
        VersionCase{"NormalSame", ResourceUpdateMode::Normal, "1.0.0", "121", "1.0.0", "121", CheckVersionListResult::Updated},
        VersionCase{"NormalNewer", ResourceUpdateMode::Normal, "1.0.0", "122", "1.0.0", "121", CheckVersionListResult::Updated},
        VersionCase{"NormalNotANumber", ResourceUpdateMode::Normal, "1.0.0", "abc", "1.0.0", "121", CheckVersionListResult::Updated},
        VersionCase{"IgnoreVersionLeadingZero", ResourceUpdateMode::IgnoreVersion, "1.0.0", "121", "1.0.0", "0121", CheckVersionListResult::NeedUpdate},
        VersionCase{"IgnoreVersionSame", ResourceUpdateMode::IgnoreVersion, "1.0.0", "121", "1.0.0", "121", CheckVersionListResult::Updated},
        VersionCase{"IgnoreVersionOlderIsADifference", ResourceUpdateMode::IgnoreVersion, "1.0.0", "122", "1.0.0", "121", CheckVersionListResult::NeedUpdate}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST(VersionList, MissingEmptyOrForeignLocalListNeedsAnUpdate) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("1");
    rig.Start();
    // Nothing has been fetched or written yet, so this covers the missing file.
    EXPECT_EQ(rig.updatableSide->CheckVersionList("1", "1.0.0"), CheckVersionListResult::NeedUpdate);
    Engine::Directory::CreateDirectories(rig.readWrite);
    // An empty file and one with unusable content must both lead to a new fetch rather than an
    // exception. The hex escape ends after 03 because the following g is not a hex digit.
    for (const std::string& text : {std::string(), std::string("GFP\x03garbage")}) {
        Engine::File::WriteAllTextAtomic(rig.readWrite + "/ResFrameworkVersion.dat", text);
        EXPECT_EQ(rig.updatableSide->CheckVersionList("1", "1.0.0"), CheckVersionListResult::NeedUpdate) << text;
    }
}

TEST(VersionList, FetchedUnderItsHashedNameCheckedUnpackedAndStored) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    const auto built = rig.Build("7", "2.0.0");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    const auto request = rig.server.LastRequest();
    ASSERT_TRUE(request.has_value());
    // The request must use the hashed name the builder reported, below the server's content
    // prefix.
    EXPECT_EQ(request->path, "/cdnA/" + built.versionListFileName);
    const auto stored = Engine::File::ReadAllBytes(rig.readWrite + "/ResFrameworkVersion.dat");
    // The list travels packed, yet its size on disk must equal the unpacked length from the build.
    EXPECT_EQ(static_cast<int32_t>(stored.size()), built.versionListLength) << "stored unpacked";
    // Reading the stored file back through the version check shows that it parses and carries the
    // version and game version given to Build.
    EXPECT_EQ(rig.updatableSide->CheckVersionList("7", "2.0.0"), CheckVersionListResult::Updated);
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat.download"));
}

// The four deltas are added to the lengths and hashes the client is told to expect, while the
// served file stays as built. The fault instead changes how the server answers. The message is a
// fragment the reported failure must contain.
struct ListFault {
    const char* name;
    int lengthDelta, hashDelta, zipLengthDelta, zipHashDelta;
    Testing::Fault fault;
    const char* message;
};

void PrintTo(const ListFault& c, std::ostream* os) { *os << c.name; }

class VersionListFaults : public ::testing::TestWithParam<ListFault> {};

TEST_P(VersionListFaults, FailWithTheirMessageAndKeepTheListInPlace) {
    const ListFault& c = GetParam();
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    // A copy, so it keeps the true file name after the deltas below have changed rig.built.
    auto built = rig.Build("7");
    rig.Start();
    Engine::Directory::CreateDirectories(rig.readWrite);
    // Recognisable text stands in for an earlier list. Finding it unchanged at the end shows that
    // a failed fetch never replaced the file in place.
    Engine::File::WriteAllTextAtomic(rig.readWrite + "/ResFrameworkVersion.dat", "the list in place");
    rig.server.AddFault("/cdnA/ResFrameworkVersion", c.fault);
    rig.built.versionListLength += c.lengthDelta;
    rig.built.versionListHashCode += c.hashDelta;
    rig.built.versionListZipLength += c.zipLengthDelta;
    rig.built.versionListZipHashCode += c.zipHashDelta;
    // Without this copy a changed hash would make the client ask for a name that does not exist,
    // and the case would end in a 404 before the unpacked hash is ever compared. The zip hash is
    // not part of the name, so its case needs no copy.
    if (c.hashDelta != 0) {
        // The name follows the hash: serve the same file under the name asked for.
        Engine::File::Copy(rig.content + "/" + built.versionListFileName,
                           rig.content + "/" + VersionListProcessor::GetRemoteVersionListName(rig.built.versionListHashCode));
    }
    std::string failure;
    EXPECT_FALSE(rig.UpdateVersionList(&failure));
    EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    EXPECT_EQ(Engine::File::ReadAllText(rig.readWrite + "/ResFrameworkVersion.dat"), "the list in place");
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat.download"));
}

// Each row spoils one thing, so that the matching check is the one to report. In the ZipLength row
// the client expects one byte more than is served. The unpacked rows leave both zip values
// correct, which lets the download pass the first checks and fail after unpacking.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionListFaults,
    ::testing::Values(ListFault{"ZipLength", 0, 0, 1, 0, {}, "Latest version list zip length error, need '"},
                      ListFault{"ZipHash", 0, 0, 0, 1, {}, "Latest version list zip hash code error"},
                      ListFault{"UnpackedLength", 5, 0, 0, 0, {}, "Latest version list length error"},
                      ListFault{"UnpackedHash", 0, 1, 0, 0, {}, "Latest version list hash code error"},
                      ListFault{"NotFound", 0, 0, 0, 0, {.status = 404}, "404"},
                      ListFault{"Truncated", 0, 0, 0, 0, {.truncateAfterBytes = 10}, "Failed to receive data"}),
    [](const ::testing::TestParamInfo<ListFault>& info) { return std::string(info.param.name); });

TEST(VersionList, ASecondFetchWhileOneIsInFlightIsRefusedAndTheFirstCompletes) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("7");
    rig.Start();
    // The delay keeps the first fetch in flight while the second is attempted. Without it the
    // first might finish early and leave nothing to refuse.
    rig.server.AddFault("/cdnA/ResFrameworkVersion", Testing::Fault{.delay = std::chrono::milliseconds(100)});
    int successes = 0, failures = 0;
    auto callbacks = std::make_shared<UpdateVersionListCallbacks>(
        [&](const std::string&, const std::string&) { ++successes; },
        [&](const std::string&, const std::string&) { ++failures; });
    const auto& b = rig.built;
    rig.updatableSide->UpdateVersionList(b.versionListLength, b.versionListHashCode, b.versionListZipLength,
                                         b.versionListZipHashCode, callbacks);
    int refusedCalls = 0;
    auto refused = std::make_shared<UpdateVersionListCallbacks>([&](const std::string&, const std::string&) { ++refusedCalls; });
    // The numbers are placeholders: the refusal is thrown at the call itself, before they could
    // matter. The callbacks passed with the refused call must stay silent.
    EXPECT_EQ(MessageOf([&] {
                  rig.updatableSide->UpdateVersionList(1, 2, 3, 4, refused);
              }),
              "There is already a version list being updated.");
    ASSERT_TRUE(rig.Frames([&] { return successes + failures > 0; }));
    // Extra frames after the first report give a stray second callback time to show up in the
    // counts below.
    rig.Steps(10);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(refusedCalls, 0);
}

TEST(VersionList, AFetchWhoseDownloadWasRemovedDoesNotBlockTheNext) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("7");
    rig.Start();
    // The fault applies once, so the removed request is the slow one and the repeated fetch is
    // answered without delay.
    rig.server.AddFault("/cdnA/ResFrameworkVersion", Testing::Fault{.delay = std::chrono::milliseconds(300), .times = 1});
    int successes = 0, failures = 0;
    auto callbacks = std::make_shared<UpdateVersionListCallbacks>(
        [&](const std::string&, const std::string&) { ++successes; },
        [&](const std::string&, const std::string&) { ++failures; });
    const auto& b = rig.built;
    rig.updatableSide->UpdateVersionList(b.versionListLength, b.versionListHashCode, b.versionListZipLength,
                                         b.versionListZipHashCode, callbacks);
    // A couple of frames let the download get under way before it is removed, well inside the 300
    // ms delay.
    rig.Steps(2);
    rig.downloadManager->RemoveAllDownloads();
    EXPECT_EQ(MessageOf([&] {
                  rig.updatableSide->UpdateVersionList(b.versionListLength, b.versionListHashCode,
                                                       b.versionListZipLength, b.versionListZipHashCode, callbacks);
              }),
              "<none>");
    ASSERT_TRUE(rig.Frames([&] { return successes + failures > 0; }));
    EXPECT_EQ(successes, 1);
    // Both fetches share one set of callbacks. One success and no failure mean the removed fetch
    // reported nothing through them.
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(rig.updatableSide->CheckVersionList("7", "1.0.0"), CheckVersionListResult::Updated);
}

TEST(VersionList, ABodyLongerThanTheListIsStoppedWhileItArrives) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("7");
    rig.Start();
    // 48 shifted left by 20 is 50331648 bytes, far more than the packed list of a single ten-byte
    // resource.
    constexpr size_t kHuge = 48u << 20;
    // The pattern matches whatever hash is in the name, so this answer replaces the real list
    // file.
    rig.server.Route("GET", "/cdnA/ResFrameworkVersion.*", [](const Testing::RecordedRequest&, Testing::ServerResponse& res) {
        res.body.assign(kHuge, 'x');
        res.contentType = "application/octet-stream";
    });
    std::string failure;
    EXPECT_FALSE(rig.UpdateVersionList(&failure));
    // The message names the packed length, the limit a body may not pass. This differs from the
    // length error for a finished download, so it shows which check stopped the transfer.
    EXPECT_NE(failure.find("downloaded length is larger than zip length, need '" +
                           std::to_string(rig.built.versionListZipLength) + "'"),
              std::string::npos)
        << failure;
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat"));
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat.download"));
    // The transfer has a partial file of its own beside the .download file, and both must be gone
    // after the stop.
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat.download.dl"));
}

TEST(VersionList, GuardsAndCallbackChecks) {
    // The success callback is required and checked on construction. The failure callback may be
    // left out, as the refused fetch above does.
    EXPECT_EQ(MessageOf([] { UpdateVersionListCallbacks callbacks(nullptr); }),
              "Update version list success callback is invalid.");
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", Pattern(10, 1));
    rig.Build("7");
    rig.Start();
    EXPECT_EQ(MessageOf([&] { rig.updatableSide->UpdateVersionList(1, 2, 3, 4, nullptr); }),
              "Update version list callbacks is invalid.");
}

TEST(ResourceUpdate, CheckDownloadFileVerifiesEachLoadTypeAsDownloaded) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    WriteStandardSource(rig);
    rig.Build("3");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    // The check merges the lists and fills the set of resources to update, so it has to follow the
    // version list fetch and come before GetUpdateResources.
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    const std::vector<DownloadInfo> infos = rig.updatableSide->GetUpdateResources();
    ASSERT_EQ(infos.size(), 6u);
    const std::string scratch = player.PathIn("checked");
    Engine::Directory::CreateDirectories(scratch);
    for (const DownloadInfo& served : infos) {
        const std::string name = served.ResourceName.Name();
        // Maps the download address back to the file in the content folder. "/cdnA" is five
        // characters long, so adding 5 skips the host and prefix and leaves a path that starts
        // with a slash.
        const auto bytes = Engine::File::ReadAllBytes(rig.content + served.Url.substr(served.Url.find("/cdnA") + 5));
        struct Row {
            const char* what;
            std::vector<uint8_t> bytes;
            bool good;
        };
        std::vector<Row> rows{{"as served", bytes, true}};
        std::vector<uint8_t> flipped = bytes;
        // Changing one bit in the middle keeps the length right, so the content check has to catch
        // it. The shorter copy below covers the length.
        flipped[flipped.size() / 2] ^= 0x40;
        rows.push_back({"one byte flipped", flipped, false});
        std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
        rows.push_back({"one byte short", shorter, false});
        for (const Row& row : rows) {
            DownloadInfo info = served;
            // Drops the folder from the name, so "ui/a" is written as "a.bin" in the scratch
            // folder. The six resources have different last parts and do not collide. The rows of
            // one resource reuse the same path and overwrite each other.
            info.Path = scratch + "/" + name.substr(name.find('/') + 1) + ".bin";
            Engine::File::WriteAllBytesAtomic(info.Path, row.bytes);
            EXPECT_EQ(rig.updatableSide->CheckDownloadFile(info), row.good) << name << ": " << row.what;
            if (row.good) {
                // The file must still have its downloaded length after a good check: verifying may
                // unpack in memory but must not rewrite the file.
                EXPECT_EQ(Engine::File::Length(info.Path), info.Length) << name << " is left unpacked";
            }
        }
    }
}

// Name and variant must both match. Passing nullopt finds only an entry without a variant, not one
// that has some variant.
bool ListHas(const std::string& listPath, const std::string& name, const std::optional<std::string>& variant) {
    const auto stored = ReadReadWriteList(listPath);
    for (const auto& r : stored.GetResources())
        if (r.Name() == name && r.Variant() == variant) return true;
    return false;
}

// A player who switches from French to English keeps the French copies only when asked to.
TEST(ResourceUpdate, CopiesOfAnotherVariantStayRecordedOnlyWhenIgnored) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("data/a.bin", Pattern(2000, 1));
    rig.WriteSource("art/hero.bin", Pattern(3000, 2));
    rig.WriteSource("art/logo.bin", Pattern(4000, 3));
    rig.WriteSource("art/flag.bin", Pattern(1500, 4));
    // One resource has no variant, one is English and two are French, one of those in a pack of
    // its own. The two French ones cover a loose file and a packed file.
    rig.WriteSource("content.json", R"({"resources": {"data/a.bin": {"shipped": false},
        "art/hero.bin": {"shipped": false, "variant": "en"}, "art/logo.bin": {"shipped": false, "variant": "fr"},
        "art/flag.bin": {"shipped": false, "variant": "fr", "fileSystem": "packs/fr"}}})");
    rig.Build("2");
    const std::string list = rig.ReadWriteFile("ResFrameworkList.dat");
    // Plays one whole session on the same player storage: restart, choose the variant, fetch the
    // list, check, update and stop. The variant is set before the check because the check decides
    // by it what is needed. A failed ASSERT in here leaves the lambda, not the whole test.
    auto run = [&](const std::string& variant, bool ignoreOtherVariant, int expectedUpdates) {
        player.Restart();
        rig.Start();
        rig.world->Manager().SetCurrentVariant(variant);
        ASSERT_TRUE(rig.UpdateVersionList());
        const auto check = rig.Check(ignoreOtherVariant);
        ASSERT_TRUE(check.done && !check.failed) << check.failure;
        EXPECT_EQ(check.updateCount, expectedUpdates) << variant;
        GroupOutcome outcome;
        rig.updatableSide->UpdateResources(Recorder(outcome));
        // The callback is expected once even when there is nothing to download, as in the last run
        // with its zero updates.
        ASSERT_TRUE(rig.Frames([&] { return outcome.calls == 1; }));
        EXPECT_TRUE(outcome.result);
        rig.Stop();
    };
    // The resource without a variant and the two French ones are fetched, which makes three. The
    // English one does not apply.
    run("fr", false, 3);
    ASSERT_TRUE(ListHas(list, "art/logo", "fr"));
    ASSERT_TRUE(ListHas(list, "art/flag", "fr"));

    // data/a is already in place from the first run, so art/hero is the one download.
    run("en", true, 1);
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("art/logo.fr.dat")) ||
                Engine::File::Exists(rig.ReadWriteFile("art/logo.fr.bin")))
        << "the French copy stays";
    EXPECT_TRUE(ListHas(list, "art/logo", "fr")) << "and stays recorded";
    EXPECT_TRUE(ListHas(list, "art/flag", "fr"));
    EXPECT_TRUE(ListHas(list, "art/hero", "en"));

    // Nothing is missing, yet the check still has work to do: without the ignore flag it drops the
    // French copies and their records.
    run("en", false, 0);
    EXPECT_FALSE(ListHas(list, "art/logo", "fr"));
    EXPECT_FALSE(ListHas(list, "art/flag", "fr"));
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("art/logo.fr.bin")));
    // art/flag was the only resource in this pack, so removing it leaves the pack empty.
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("packs/fr.dat"))) << "the emptied pack goes too";
    // The cleanup must leave alone the resource of the current variant and the one without a
    // variant.
    EXPECT_TRUE(ListHas(list, "art/hero", "en"));
    EXPECT_TRUE(ListHas(list, "data/a", std::nullopt));
}

// ---- the full road ---------------------------------------------------------------------------------------

TEST(ResourceUpdate, AFullUpdateDownloadsVerifiesPlacesAndRecordsEveryResource) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    WriteStandardSource(rig);
    rig.Build("42");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    const auto check = rig.Check();
    ASSERT_TRUE(check.done && !check.failed) << check.failure;
    EXPECT_EQ(check.updateCount, 6);
    // The total counts usable sizes, 122510 bytes together, and not the packed sizes that travel.
    EXPECT_EQ(check.updateTotalLength, 3000 + 70000 + 10 + 9000 + 500 + 40000);
    EXPECT_EQ(rig.updatableSide->GetUpdateResources().size(), 6u);

    int started = 0, succeeded = 0, failed = 0;
    // The handlers are added before the update starts, so that no start event is missed. They
    // capture local counters by reference.
    rig.updatableSide->ResourceUpdateStart.Add([&](const Framework::ResFrameworkObject&, const ResourceUpdateStartEventArgs&) { ++started; });
    rig.updatableSide->ResourceUpdateSuccess.Add([&](const Framework::ResFrameworkObject&, const ResourceUpdateSuccessEventArgs&) { ++succeeded; });
    rig.updatableSide->ResourceUpdateFailure.Add([&](const Framework::ResFrameworkObject&, const ResourceUpdateFailureEventArgs&) { ++failed; });
    GroupOutcome outcome;
    rig.updatableSide->UpdateResources(Recorder(outcome));
    ASSERT_TRUE(rig.Frames([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.group, "");
    EXPECT_EQ(started, 6);
    EXPECT_EQ(succeeded, 6);
    EXPECT_EQ(failed, 0);
    // Each finished resource leaves the set of those waiting, so a full update ends with none.
    EXPECT_EQ(rig.updatableSide->GetUpdateResources().size(), 0u);

    // Loose files hold the usable bytes; packed ones are inside their read-write pack.
    EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("ui/a.bin")), Pattern(3000, 1));
    EXPECT_EQ(Engine::File::ReadAllBytes(rig.ReadWriteFile("data/c.bin")), Pattern(10, 3));
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("ui/b.bin")));
    auto& manager = rig.world->Manager();
    // The entry inside the pack is stored under the full resource name, and reading it gives the
    // original 70000 bytes with no further unpacking.
    auto packed = manager.GetFileSystem("packs/ui", false)->ReadFile("ui/b.bin");
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(*packed, Pattern(70000, 2));
    for (const char* name : {"ui/a.bin", "ui/b.bin", "data/c.bin", "data/d.bin", "data/e.bin", "data/f.bin"}) {
        // Cuts the four characters of ".bin", since the extension is a separate part of the
        // resource name.
        const std::string rawName = std::string(name).substr(0, std::string(name).size() - 4);
        auto info = manager.GetResourceInfo(ResourceName(rawName, rawName, std::nullopt, "bin"));
        ASSERT_TRUE(info) << name;
        EXPECT_TRUE(info->Ready()) << name;
        EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile(std::string(name) + ".download"))) << name;
    }

    // The read-write list follows about a second later, with every resource as downloaded.
    const std::string listPath = rig.ReadWriteFile("ResFrameworkList.dat");
    // Writing the list is delayed, so the frames have to go on after the update has reported.
    // Reading it at once could find no file.
    rig.Steps(90);
    ASSERT_TRUE(Engine::File::Exists(listPath));
    const auto list = ReadReadWriteList(listPath);
    ASSERT_TRUE(list.IsValid());
    EXPECT_EQ(list.ResourceCount(), 6);
    // Entries must be marked as downloaded, because none of the six resources was shipped with the
    // player.
    for (int i = 0; i < list.ResourceCount(); ++i) EXPECT_EQ(list.GetResources()[i].Status(), LocalVersionList::Downloaded);
    EXPECT_EQ(list.FileSystemCount(), 2);
    // The backup used while the list is replaced must not be left behind.
    EXPECT_FALSE(Engine::File::Exists(listPath + ".bak"));
    // The version given to Build must be both saved in the preferences, where a later session can
    // read it, and visible in the running manager.
    EXPECT_EQ(Engine::Prefs::GetString("InternalResourceVersion"), "42");
    EXPECT_EQ(manager.InternalResourceVersion(), "42");
    EXPECT_TRUE(rig.updatableSide->IsPackageDownloaded());
}

}  // namespace
