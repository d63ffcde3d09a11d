// The resource check: the status rules as a table, the merge of the three lists over real files (moves
// between packs, removals, the backup of an interrupted rewrite), completion order, 64-bit sums, and a
// missing or broken remote list ending in a failure the caller hears of, and a check killed mid-move.
#include "resource/framework/update/ResourceChecker.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/tools/ToolVersionListSerializers.h"
#include "testing/fixtures/UpdateTestRig.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using namespace Travok::Managers::ResourceManagerV2::Framework::Resource;
using Checker = ResourceChecker;
using UpdateTest::UpdateRig;

// ---- the status rules --------------------------------------------------------------------------------

struct Side {
    // The defaults keep the table rows short: {} is a copy that does not exist, and {true} is one
    // that exists, matches and is Packed. Because of this constructor Side is no aggregate, so a
    // braced list in a row is a constructor call and may stop after any argument.
    Side(bool exist = false, std::string pack = {}, bool matches = true, uint8_t status = LocalVersionList::Packed)
        : exist(exist), pack(std::move(pack)), matches(matches), status(status) {}
    bool exist;
    std::string pack;
    bool matches;
    uint8_t status;
};

// One row of the rule table. It is an aggregate filled by position, so a new field has to be added
// at the same place in every row below.
struct RuleCase {
    const char* name;
    bool remote;
    std::string remotePack;
    // Without a value the resource has no variant. The test refreshes with the current variant
    // "en", so a row with "fr" stands for another variant and a row with "en" for the current one.
    std::optional<std::string> variant;
    Side readOnly;
    Side readWrite;
    bool ignoreOtherVariant;
    bool background;
    CheckStatus status;
    // The expected flags, in the order the rows list them. All three are bool, so two swapped
    // values in a row still compile and show up as a failing case.
    bool needRemove, moveToDisk, moveToFileSystem;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RuleCase.
// Without it a failing row would be printed as a dump of its bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class CheckStatusRules : public ::testing::TestWithParam<RuleCase> {};

// Feeds one row into a CheckInfo the way the three lists would: remote entry, read-only entry,
// read-write entry, each skipped when the row does not have it. A pack name is handed over just
// before the entry it belongs to, because the next Set call takes it.
TEST_P(CheckStatusRules, FirstMatchingRuleDecidesStatusAndFlags) {
    const RuleCase& c = GetParam();
    Checker::CheckInfo info(ResourceName("ui/a", "UI/A", c.variant, "dat"));
    if (c.remote) {
        info.SetCachedFileSystemName(c.remotePack);
        // 100 and 7 are the values that the local entries below must repeat to match. 60 and 8
        // belong to the remote entry alone, as the local entries have no counterpart for them.
        info.SetVersionInfo(LoadType::LoadFromFile, 100, 7, 60, 8);
    }
    if (c.readOnly.exist) {
        info.SetCachedFileSystemName(c.readOnly.pack);
        // A read-only mismatch differs in the first number only, 101 against 100, while 7 stays
        // equal.
        info.SetReadOnlyInfo(LoadType::LoadFromFile, c.readOnly.matches ? 100 : 101, 7, c.readOnly.status);
    }
    if (c.readWrite.exist) {
        info.SetCachedFileSystemName(c.readWrite.pack);
        // A read-write mismatch differs in the second number instead, 9 against 7. Between them
        // the two sides show that a difference in either value is enough to make a copy stale.
        info.SetReadWriteInfo(LoadType::LoadFromFile, 100, c.readWrite.matches ? 7 : 9, c.readWrite.status);
    }
    // The status and the flags read below are worked out here from the entries set so far, so this
    // call has to come after all of them.
    info.RefreshStatus(std::string("en"), c.ignoreOtherVariant, c.background);
    EXPECT_EQ(info.Status(), c.status);
    EXPECT_EQ(info.NeedRemove(), c.needRemove);
    EXPECT_EQ(info.NeedMoveToDisk(), c.moveToDisk);
    EXPECT_EQ(info.NeedMoveToFileSystem(), c.moveToFileSystem);
}

// Short names for the list's own status values, so that a table row fits on one line.
constexpr uint8_t kPacked = LocalVersionList::Packed;
constexpr uint8_t kNotPacked = LocalVersionList::NotPacked;
constexpr uint8_t kDownloaded = LocalVersionList::Downloaded;

// Rows with the same inputs but for one value show what that value decides. The first two have no
// remote entry and both end as Disuse, but removal is asked for only where a read-write copy
// exists, since the read-only copy is not the check's to delete. The lambda at the end turns the
// row name into the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckStatusRules,
    ::testing::Values(
        RuleCase{"OnlyLocalIsDisuse", false, "", {}, {true}, {true, "", true, kDownloaded}, false, false, CheckStatus::Disuse, true, false, false},
        RuleCase{"OnlyReadOnlyIsDisuseWithoutRemove", false, "", {}, {true}, {}, false, false, CheckStatus::Disuse, false, false, false},
        RuleCase{"OtherVariantWithDownloadedCopy", true, "", "fr", {}, {true, "", true, kDownloaded}, false, false, CheckStatus::Unavailable, true, false, false},
        RuleCase{"OtherVariantKeptWhenIgnored", true, "", "fr", {}, {true, "", true, kDownloaded}, true, false, CheckStatus::Unavailable, false, false, false},
        RuleCase{"CurrentVariantIsUsable", true, "", "en", {true}, {}, false, false, CheckStatus::StorageInReadOnly, false, false, false},
        RuleCase{"ReadOnlyPackedMatching", true, "", {}, {true}, {}, false, false, CheckStatus::StorageInReadOnly, false, false, false},
        RuleCase{"ReadOnlyWinsAndRemovesTheCopy", true, "", {}, {true}, {true, "", true, kDownloaded}, false, false, CheckStatus::StorageInReadOnly, true, false, false},
        RuleCase{"ReadOnlyInAnotherPack", true, "p1", {}, {true, "p2"}, {}, false, false, CheckStatus::Update, false, false, false},
        RuleCase{"ReadOnlyNotMatching", true, "", {}, {true, "", false}, {}, false, false, CheckStatus::Update, false, false, false},
        RuleCase{"ReadWriteMatching", true, "", {}, {}, {true, "", true, kDownloaded}, false, false, CheckStatus::StorageInReadWrite, false, false, false},
        RuleCase{"ReadWriteNotMatchingIsFetchedAndRemoved", true, "", {}, {}, {true, "", false, kDownloaded}, false, false, CheckStatus::Update, true, false, false},
        RuleCase{"ReadWriteNotPackedIsFetchedNotRemoved", true, "", {}, {}, {true, "", true, kNotPacked}, false, false, CheckStatus::Update, false, false, false},
        RuleCase{"LooseCopyGoesIntoThePack", true, "p1", {}, {}, {true, "", true, kDownloaded}, false, false, CheckStatus::StorageInReadWrite, false, false, true},
        RuleCase{"PackedCopyBecomesLoose", true, "", {}, {}, {true, "p1", true, kDownloaded}, false, false, CheckStatus::StorageInReadWrite, false, true, false},
        RuleCase{"CopyInAnotherPackMovesBothWays", true, "p2", {}, {}, {true, "p1", true, kDownloaded}, false, false, CheckStatus::StorageInReadWrite, false, true, true},
        RuleCase{"SamePackStays", true, "p1", {}, {}, {true, "p1", true, kDownloaded}, false, false, CheckStatus::StorageInReadWrite, false, false, false},
        RuleCase{"NotShippedInBackgroundMode", true, "", {}, {true, "", true, kNotPacked}, {}, false, true, CheckStatus::UpdateInBackground, false, false, false},
        RuleCase{"NotShippedInUpdatableMode", true, "", {}, {true, "", true, kNotPacked}, {}, false, false, CheckStatus::Update, false, false, false},
        RuleCase{"NotShippedButChangedIsUpdate", true, "", {}, {true, "", false, kNotPacked}, {}, false, true, CheckStatus::Update, false, false, false},
        RuleCase{"NothingLocal", true, "", {}, {}, {}, false, true, CheckStatus::Update, false, false, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Sets the three entries of one CheckInfo in turn and tries each a second time. The status at the
// end depends on which of them received the pack name.
TEST(CheckInfo, EachInfoIsSetOnceAndTakesTheCachedPackName) {
    Checker::CheckInfo info(ResourceName("a", "A", std::nullopt, "dat"));
    info.SetCachedFileSystemName("pack");
    info.SetVersionInfo(LoadType::LoadFromFile, 1, 2, 3, 4);
    // The remote entry was the first Set call after the name was handed over, so it is the one
    // that takes it.
    EXPECT_EQ(info.VersionInfo().m_FileSystemName, "pack");
    info.SetReadOnlyInfo(LoadType::LoadFromFile, 1, 2, kPacked);
    EXPECT_EQ(info.ReadOnlyInfo().m_FileSystemName, "") << "the cached name is used once";
    EXPECT_THROW(info.SetVersionInfo(LoadType::LoadFromFile, 1, 2, 3, 4), Framework::ResFrameworkException);
    EXPECT_THROW(info.SetReadOnlyInfo(LoadType::LoadFromFile, 1, 2, kPacked), Framework::ResFrameworkException);
    info.SetReadWriteInfo(LoadType::LoadFromFile, 1, 2, kDownloaded);
    // A try block instead of EXPECT_THROW, because the text of the message is checked too. FAIL()
    // leaves the test if nothing was thrown.
    try {
        info.SetReadWriteInfo(LoadType::LoadFromFile, 1, 2, kDownloaded);
        FAIL();
    } catch (const Framework::ResFrameworkException& e) {
        EXPECT_EQ(std::string(e.Message()), "You must set read-write info of 'a.dat' only once.");
    }
    // The read-only entry has the right numbers, 1 and 2, but took no pack name while the remote
    // entry has "pack", so it is passed over. The read-write copy has the same numbers and is
    // kept, to be moved if its pack differs, hence StorageInReadWrite in the text below.
    info.RefreshStatus(std::nullopt, false, false);
    EXPECT_EQ(info.ToString(), "a.dat(StorageInReadWrite)");
}

// ---- over real lists -------------------------------------------------------------------------------------

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Gives the bytes a fetched remote list would have, so a test can hand the checker a list it made
// up without building a package.
std::vector<uint8_t> SerializedRemote(const UpdatableVersionList& list) {
    Runtime::ToolVersionListSerializers serializers;
    Engine::MemoryStream out;
    serializers.updatable.Serialize(out, list);
    return out.ToArray();
}

// What a checker reported. completions is counted rather than kept as a flag, so that a second
// refresh would be noticed; counts and failure hold the latest report.
struct Counts {
    int completions = 0;
    ResourceChecker::CheckCounts counts;
    std::string failure;
};

// Makes a checker that is not driven by the rig: the test calls the three OnLoad methods itself
// and so chooses their order and content. Both callbacks hold a reference to out, which therefore
// has to outlive the checker; the tests declare it first.
std::shared_ptr<ResourceChecker> LooseChecker(UpdateRig& rig, Counts& out) {
    auto checker = std::make_shared<ResourceChecker>(*rig.updatableSide);
    checker->ResourceCheckComplete = [&out](const ResourceChecker::CheckCounts& c) {
        ++out.completions;
        out.counts = c;
    };
    checker->ResourceCheckFailure = [&out](const std::string& m) { out.failure = m; };
    return checker;
}

// The refresh needs all three lists, and a local list counts as arrived even when it could not be
// read. Here the read-write list comes first, then the remote one, then the read-only one, and the
// completion must come with the third.
TEST(ResourceCheck, RefreshRunsOnceWhateverOrderTheListsArriveIn) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    rig.Start();
    Counts out;
    auto checker = LooseChecker(rig, out);
    const auto remote = Engine::File::ReadAllBytes(rig.package + "/RemoteVersion.dat");
    // A null pointer with an error text means the file was not there. For the two local lists that
    // is an ordinary first start, not a failure.
    checker->OnLoadReadWriteVersionList(nullptr, "missing");
    checker->OnLoadUpdatableVersionList("file:///remote", rig.package + "/RemoteVersion.dat", &remote, "");
    // Two of the three lists are in, so nothing may be reported yet.
    EXPECT_EQ(out.completions, 0);
    checker->OnLoadReadOnlyVersionList(nullptr, "missing");
    EXPECT_EQ(out.completions, 1);
    // Both local lists were given as missing, so the single remote resource has no copy and must
    // be fetched.
    EXPECT_EQ(out.counts.updateCount, 1);
    // A second read-only list is refused with a message and must not set off another refresh, so
    // completions stays at 1.
    checker->OnLoadReadOnlyVersionList(nullptr, "again");
    EXPECT_EQ(out.failure, "Read only version list has been parsed.");
    EXPECT_EQ(out.completions, 1);
}

// Each size fits a signed 32-bit integer, whose largest value is 2147483647, but the sums do not:
// 3 * 2000000000 = 6000000000 and 3 * 2100000000 = 6300000000. Both are even above the unsigned
// limit of 4294967295.
TEST(ResourceCheck, SizeSumsDoNotOverflowThirtyTwoBits) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    rig.Start();
    Counts out;
    auto checker = LooseChecker(rig, out);
    std::vector<UpdatableVersionList::Resource> resources;
    for (int i = 0; i < 3; ++i)
        resources.emplace_back("big" + std::to_string(i), "big" + std::to_string(i), std::nullopt, std::nullopt, 0,
                               2000000000, i, 2100000000, i, std::vector<int32_t>{});
    const auto remote = SerializedRemote(UpdatableVersionList("1.0.0", "2", {}, resources, {}, {}));
    checker->OnLoadReadOnlyVersionList(nullptr, "");
    checker->OnLoadReadWriteVersionList(nullptr, "");
    // The list is passed in as bytes; the path beside it names a file this test never writes.
    checker->OnLoadUpdatableVersionList("file:///r", rig.readWrite + "/none", &remote, "");
    ASSERT_EQ(out.completions, 1) << out.failure;
    EXPECT_EQ(out.counts.updateCount, 3);
    EXPECT_EQ(out.counts.updateTotalLength, 6000000000LL);
    EXPECT_EQ(out.counts.updateTotalZipLength, 6300000000LL);
}

// A ".download" file is what an unfinished fetch leaves behind. The check drops it for a resource
// that has to be fetched, and leaves the others alone.
TEST(ResourceCheck, UnverifiedDownloadsAreDroppedOnlyForResourcesThatMayBeFetched) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    rig.Start();
    Counts out;
    auto checker = LooseChecker(rig, out);
    std::vector<UpdatableVersionList::Resource> remote;
    // Three remote resources of length 10 and hash 1. Only "shipped" gets an equal entry in the
    // read-only list below, so the other two are the ones to fetch.
    for (const char* name : {"a", "sub/b", "shipped"})
        remote.emplace_back(name, name, std::nullopt, std::nullopt, 0, 10, 1, 10, 1, std::vector<int32_t>{});
    const std::vector<LocalVersionList::Resource> readOnly{
        {"shipped", "shipped", std::nullopt, std::nullopt, 0, 10, 1, kPacked}};
    Runtime::ToolVersionListSerializers serializers;
    Engine::MemoryStream readOnlyBytes;
    serializers.readOnly.Serialize(readOnlyBytes, LocalVersionList("1", readOnly, {}, true));
    // Kept in a named vector because the checker is given a pointer to it further down.
    const std::vector<uint8_t> readOnlyList = readOnlyBytes.ToArray();
    const auto remoteList = SerializedRemote(UpdatableVersionList("1.0.0", "2", {}, remote, {}, {}));
    Engine::Directory::CreateDirectories(rig.readWrite + "/sub");
    // Two leftovers belong to resources to be fetched, one to the shipped resource, and "stray" to
    // no resource in any list.
    for (const char* left : {"a.dat.download", "sub/b.dat.download", "shipped.dat.download", "stray.dat.download"})
        Engine::File::WriteAllTextAtomic(rig.ReadWriteFile(left), "partial");

    checker->OnLoadReadOnlyVersionList(&readOnlyList, "");
    checker->OnLoadReadWriteVersionList(nullptr, "");
    checker->OnLoadUpdatableVersionList("file:///r", rig.readWrite + "/none", &remoteList, "");
    ASSERT_EQ(out.completions, 1) << out.failure;
    // Three remote resources less the shipped one.
    EXPECT_EQ(out.counts.updateCount, 2);
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("a.dat.download")));
    EXPECT_FALSE(Engine::File::Exists(rig.ReadWriteFile("sub/b.dat.download")));
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("shipped.dat.download"))) << "used from the package, no copy";
    EXPECT_TRUE(Engine::File::Exists(rig.ReadWriteFile("stray.dat.download"))) << "no list names it";
}

// A pack is stored as its name with ".dat" added, and it is that file name which must stay inside
// the folder. So ".." is accepted, since "...dat" is an ordinary file name, while "../p" would
// become "../p.dat" one level up.
TEST(ResourceCheck, PackNamesWhoseFileWouldLeaveTheFolderAreRefused) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    rig.Start();
    const struct {
        // A std::string, because the last case contains a zero byte. It is built with the explicit
        // length 3; from a plain literal the string would end after "p".
        std::string pack;
        bool used;
    } cases[] = {{"p", true},       {"a/p", true},    {"a/", true},      {"..", true},     {"a/..", true},
                 {"a\\", true},     {"../p", false},  {"/p", false},     {"a//p", false},  {"c:p", false},
                 {"a/c:", false},   {"a\\..\\p", false}, {std::string("p\0q", 3), false}};
    // A new checker for each name, since a checker takes every list just once.
    for (const auto& c : cases) {
        Counts out;
        auto checker = LooseChecker(rig, out);
        const std::vector<UpdatableVersionList::Resource> remote{
            {"r", "r", std::nullopt, std::nullopt, 0, 10, 1, 10, 1, std::vector<int32_t>{}}};
        // The index 0 puts the only resource, "r", into the pack under test.
        const auto remoteList = SerializedRemote(
            UpdatableVersionList("1.0.0", "2", {}, remote, {UpdatableVersionList::FileSystem(c.pack, {0})}, {}));
        checker->OnLoadReadOnlyVersionList(nullptr, "");
        checker->OnLoadReadWriteVersionList(nullptr, "");
        checker->OnLoadUpdatableVersionList("file:///r", rig.readWrite + "/none", &remoteList, "");
        // A refused name does not fail the check. The check completes and merely leaves out the
        // resource that lies in that pack.
        ASSERT_EQ(out.completions, 1) << out.failure;
        EXPECT_EQ(out.counts.updateCount, c.used ? 1 : 0) << c.pack;
        const Checker::CheckInfo* info = checker->GetCheckInfo(ResourceName("r", "r", std::nullopt, "dat"));
        ASSERT_NE(info, nullptr);
        // A refused resource still has its CheckInfo, but never gets a status, so it stays Unknown
        // and is neither used nor fetched.
        EXPECT_EQ(info->Status(), c.used ? CheckStatus::Update : CheckStatus::Unknown) << c.pack;
    }
}

TEST(ResourceCheck, AMissingRemoteListEndsInTheFailureCallback) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    // Removed after the build and before the start, so the package is complete except for the
    // remote list.
    Engine::File::Delete(rig.package + "/RemoteVersion.dat");
    rig.Start();
    const auto outcome = rig.Check();
    ASSERT_TRUE(outcome.done) << "the caller must hear of the failure, not wait for ever";
    EXPECT_TRUE(outcome.failed);
    // The message is compared in two pieces because the path and the reader's own error text stand
    // between and after them.
    EXPECT_NE(outcome.failure.find("Updatable version list '"), std::string::npos) << outcome.failure;
    EXPECT_NE(outcome.failure.find("is invalid, error message is '"), std::string::npos) << outcome.failure;
}

TEST(ResourceCheck, ABrokenFetchedListFailsIsDroppedAndAFreshCheckCanFollow) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    // Keeps the resource out of the shipped package, so that the later, successful check has
    // exactly one resource to fetch.
    rig.WriteSource("content.json", R"({"resources": {"a.bin": {"shipped": false}}})");
    rig.Build("1");
    rig.Start();
    Engine::Directory::CreateDirectories(rig.readWrite);
    // Planted where a fetched remote list is stored. The check reads this file, finds that it is
    // no list, and has to fail.
    Engine::File::WriteAllTextAtomic(rig.readWrite + "/ResFrameworkVersion.dat", "GFU\x03 not a list");
    auto outcome = rig.Check();
    ASSERT_TRUE(outcome.failed);
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkVersion.dat"))
        << "the next version-list check must fetch it again";
    // With the broken file gone the list is fetched anew. Had it stayed, each following check
    // could read it again and fail in the same way.
    ASSERT_TRUE(rig.UpdateVersionList());
    outcome = rig.Check();
    EXPECT_TRUE(outcome.done && !outcome.failed) << outcome.failure;
    EXPECT_EQ(outcome.updateCount, 1) << outcome.failure;
}

TEST(ResourceCheck, ABackupLeftByAnInterruptedRewriteReplacesTheList) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "a");
    rig.Build("1");
    rig.Start();
    // The resource is present in the read-write folder and recorded in the backup only.
    Runtime::ToolVersionListSerializers serializers;
    // The remote list supplies the true length and hash of a.bin, so the local entry built from it
    // matches the resource exactly.
    const auto remote = Engine::File::ReadAllBytes(rig.package + "/RemoteVersion.dat");
    Engine::MemoryStream remoteStream(remote);
    const auto list = serializers.updatable.Deserialize(remoteStream);
    const auto& r = list.GetResources()[0];
    Engine::MemoryStream out;
    serializers.readWrite.Serialize(out, LocalVersionList("1", {LocalVersionList::Resource(r.Name(), r.RawName(), r.Variant(), r.Extension(), r.LoadType(),
                                                                                           r.Length(), r.HashCode(), kDownloaded)},
                                                          {}, true));
    Engine::Directory::CreateDirectories(rig.readWrite);
    // The state of a rewrite that was cut short: the backup holds a whole list, and the list
    // itself is torn.
    Engine::File::WriteAllBytesAtomic(rig.readWrite + "/ResFrameworkList.dat.bak", out.ToArray());
    Engine::File::WriteAllTextAtomic(rig.readWrite + "/ResFrameworkList.dat", "half a list");
    // The same content as the source file, so the file agrees with the length and hash the backup
    // records for it.
    Engine::File::WriteAllTextAtomic(rig.readWrite + "/a.bin", "a");
    const auto outcome = rig.Check();
    ASSERT_TRUE(outcome.done && !outcome.failed) << outcome.failure;
    EXPECT_EQ(outcome.updateCount, 0);
    // The backup is used up by the check. If it stayed, a later start would put this old list back
    // over a newer one.
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/ResFrameworkList.dat.bak"));
    EXPECT_TRUE(rig.updatableSide->IsPackageDownloaded());
}

TEST(ResourceCheck, ShippedResourcesAreUsedFromThePackageAndStaleCopiesRemoved) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "shipped");
    rig.WriteSource("b.bin", "not shipped");
    rig.WriteSource("content.json", R"({"resources": {"b.bin": {"shipped": false}}})");
    rig.Build("1");
    rig.Start();
    // A downloaded copy of the shipped resource, recorded in the read-write list.
    Runtime::ToolVersionListSerializers serializers;
    Engine::MemoryStream remoteStream(Engine::File::ReadAllBytes(rig.package + "/RemoteVersion.dat"));
    const auto list = serializers.updatable.Deserialize(remoteStream);
    // Only "a" is entered here. "b" has no local copy on either side and stays the one resource to
    // fetch.
    std::vector<LocalVersionList::Resource> rw;
    for (const auto& r : list.GetResources())
        if (r.Name() == "a") rw.emplace_back(r.Name(), r.RawName(), r.Variant(), r.Extension(), r.LoadType(), r.Length(), r.HashCode(), kDownloaded);
    Engine::MemoryStream out;
    serializers.readWrite.Serialize(out, LocalVersionList("1", rw, {}, false));
    Engine::Directory::CreateDirectories(rig.readWrite);
    Engine::File::WriteAllBytesAtomic(rig.readWrite + "/ResFrameworkList.dat", out.ToArray());
    Engine::File::WriteAllTextAtomic(rig.readWrite + "/a.bin", "shipped");
    const auto outcome = rig.Check();
    ASSERT_TRUE(outcome.done && !outcome.failed) << outcome.failure;
    // The copy of "a" is removed because the shipped one matches; the one update counted next is
    // "b".
    EXPECT_EQ(outcome.removed, 1);
    EXPECT_EQ(outcome.updateCount, 1);
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/a.bin"));
    // The merge has to reach the manager as well: the resource is now registered with the
    // read-only storage and can be loaded straight away.
    auto info = rig.world->Manager().GetResourceInfo(ResourceName("a", "a", std::nullopt, "bin"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->StorageInReadOnly());
    EXPECT_TRUE(info->Ready());
}

// The first half downloads the resource into the pack "old" with the ordinary update. The second
// half publishes the same bytes under the pack "new", and the check has to move them locally
// instead of fetching them again.
TEST(ResourceCheck, ACopyInOnePackMovesIntoThePackTheRemoteListNames) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "packed resource");
    rig.WriteSource("content.json", R"({"resources": {"a.bin": {"shipped": false, "fileSystem": "old"}}})");
    rig.Build("1");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    ASSERT_EQ(rig.Check().updateCount, 1);
    int done = 0;
    // The update works on what the check just found, so Check() has to run before it. The counter
    // is raised when the group is finished, and the frames below run until then.
    rig.updatableSide->UpdateResources([&](const std::shared_ptr<IResourceGroup>&, bool) { ++done; });
    ASSERT_TRUE(rig.Frames([&] { return done == 1; }));
    rig.Steps(90);  // the read-write list is written
    ASSERT_TRUE(Engine::File::Exists(rig.readWrite + "/old.dat"));
    rig.Stop();

    // The same resource now lives in another pack.
    player.Restart();
    rig.WriteSource("content.json", R"({"resources": {"a.bin": {"shipped": false, "fileSystem": "new"}}})");
    rig.Build("2");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    const auto outcome = rig.Check();
    ASSERT_TRUE(outcome.done && !outcome.failed) << outcome.failure;
    // One move and no update: the content did not change, so length and hash still match and only
    // the pack differs.
    EXPECT_EQ(outcome.moved, 1);
    EXPECT_EQ(outcome.updateCount, 0);
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/old.dat")) << "an emptied pack goes with its file";
    // false asks for the pack in the read-write folder, where the moved copy must be.
    auto moved = rig.world->Manager().GetFileSystem("new", false)->ReadFile("a.bin");
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, Bytes("packed resource"));
    // A move between packs may pass through a loose file; none may be left over.
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/a.bin"));
}

// ---- a check killed while it moves files ----------------------------------------------------------------

constexpr const char* kChildRootVariable = "TRAVOK_CHECK_CHILD_ROOT";

// The child half of the test below, started by it in a fresh process: a check over the parent's folders that
// dies right after its first move.
TEST(ResourceCheckChild, DISABLED_KilledAfterTheFirstMove) {
    // The variable is set only by RunKilledChild. When somebody runs the disabled tests by hand it
    // is missing, and the test must not kill their process.
    const char* root = std::getenv(kChildRootVariable);
    if (root == nullptr) GTEST_SKIP() << "started only by the kill test";
    Testing::TestPlayer player;
    UpdateRig rig(player);
    // Points this process's rig at the folders of the parent. Nothing is built here; the package
    // and the downloaded files are already in place.
    rig.package = std::string(root) + "/package";
    rig.readWrite = std::string(root) + "/rw";
    rig.Start();
    // SIGKILL cannot be caught, so no destructor runs and nothing still waiting to be written is
    // written. The folders stay exactly as they are after the first move.
    ResourceChecker::MovedHook = [](const ResourceName&) { std::raise(SIGKILL); };
    const auto outcome = rig.Check();
    ResourceChecker::MovedHook = nullptr;
    // Reached only when no file was moved. The exit code 3 comes back from RunKilledChild as 1003,
    // which the parent cannot mistake for the signal.
    std::fprintf(stderr, "the check ended without a move: %s\n", outcome.failure.c_str());
    std::_Exit(3);
}

// Starts this same test program again through /proc/self/exe and waits for it. The result is the
// number of the signal that ended it, 1000 plus the exit code if it ended by itself, or -1 if it
// could not be started or waited for. The offset keeps an exit code of 9 apart from SIGKILL, which
// is also 9.
int RunKilledChild(const std::string& root) {
    std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=ResourceCheckChild.DISABLED_KilledAfterTheFirstMove",
                                  "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    // Added to the child's copy of the environment only, so the tests of this process never see
    // the variable.
    env.push_back(std::string(kChildRootVariable) + "=" + root);
    // These arrays point into the strings of args and env, so neither vector may grow once the
    // pointers are taken. Both arrays must end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so anything but 0 means no
    // child exists to wait for.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

// Version 1 puts a.bin and b.bin into the pack "old" and leaves c.bin loose. Version 2 reverses
// that, which gives the check three files to move. A child process dies after the first move, and
// the next check must finish the rest from whatever is on disk.
TEST(ResourceCheck, AProcessKilledRightAfterTheFirstMoveLeavesACheckThatSucceeds) {
    Testing::TestPlayer player;
    UpdateRig rig(player);
    rig.WriteSource("a.bin", "first packed resource");
    rig.WriteSource("b.bin", "second packed resource");
    rig.WriteSource("c.bin", "a loose resource");
    rig.WriteSource("content.json", R"({"resources": {"a.bin": {"shipped": false, "fileSystem": "old"},
        "b.bin": {"shipped": false, "fileSystem": "old"}, "c.bin": {"shipped": false}}})");
    rig.Build("1");
    rig.Start();
    ASSERT_TRUE(rig.UpdateVersionList());
    ASSERT_EQ(rig.Check().updateCount, 3);
    int done = 0;
    rig.updatableSide->UpdateResources([&](const std::shared_ptr<IResourceGroup>&, bool) { ++done; });
    ASSERT_TRUE(rig.Frames([&] { return done == 1; }));
    rig.Steps(90);
    rig.Stop();

    // The next version moves every file: the packed ones out, the loose one into a pack.
    player.Restart();
    rig.WriteSource("content.json", R"({"resources": {"a.bin": {"shipped": false}, "b.bin": {"shipped": false},
        "c.bin": {"shipped": false, "fileSystem": "new"}}})");
    rig.Build("2");
    rig.Start();
    // Only the new list is fetched here. No check is run, so all the moves are still to be done
    // when the child starts.
    ASSERT_TRUE(rig.UpdateVersionList());
    // The parent lets go of the folders before the child works on them.
    rig.Stop();
    ASSERT_EQ(RunKilledChild(player.DataRoot()), SIGKILL);

    player.Restart();
    // No second UpdateVersionList: the list of version 2 was stored before the kill, and this
    // check has to succeed with it.
    rig.Start();
    const auto outcome = rig.Check();
    ASSERT_TRUE(outcome.done && !outcome.failed) << outcome.failure;
    // The file moved before the kill may not yet be recorded at its new place in the list. It must
    // still be recognised as whole, or one of the three would be counted for fetching.
    EXPECT_EQ(outcome.updateCount, 0) << "nothing whole is fetched again";
    EXPECT_EQ(Engine::File::ReadAllText(rig.readWrite + "/a.bin"), "first packed resource");
    EXPECT_EQ(Engine::File::ReadAllText(rig.readWrite + "/b.bin"), "second packed resource");
    auto packed = rig.world->Manager().GetFileSystem("new", false)->ReadFile("c.bin");
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(*packed, Bytes("a loose resource"));
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/c.bin"));
    EXPECT_FALSE(Engine::File::Exists(rig.readWrite + "/old.dat")) << "the emptied pack goes";
}

}  // namespace
