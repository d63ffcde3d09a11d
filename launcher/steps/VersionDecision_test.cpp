// The version decision as a table, the version numbers, the admitted-version tokens, the content addresses and
// the document reader's refusals.
#include "launcher/steps/VersionDecision.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"

namespace {

using namespace Travok::Gameplay::Modules::Update;

// A version a.b.c becomes a*10000 + b*100 + c, so "1.2.3" gives 10203 and "12.99.99" gives 129999.
// The last two parts must stay below 100: "1.2.100" would otherwise come out as 10300, the number
// of "1.3.0". "999999999.0.0" is refused because its number does not fit an int32_t.
TEST(VersionDecisionTest, TryParseVersionTable) {
    struct Case {
        const char* text;
        bool ok;
        int32_t number;
    };
    const Case cases[] = {
        {"1.2.3", true, 10203}, {"0.0.0", true, 0},      {"12.99.99", true, 129999}, {"1.2", false, 0},
        {"1.2.100", false, 0},  {"1.-1.0", false, 0},    {"1.2.3.4", false, 0},      {"1..3", false, 0},
        {"", false, 0},         {"a.b.c", false, 0},     {"1.2.3 ", false, 0},       {"-1.2.3", false, 0},
        {"999999999.0.0", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused text also writes the output: the refused rows
        // expect 0, not the value left from before the call.
        int32_t n = -1;
        EXPECT_EQ(VersionDecision::TryParseVersion(c.text, n), c.ok) << c.text;
        EXPECT_EQ(n, c.number) << c.text;
    }
}

// "11.3.0" and "1.3.01" both contain "1.3.0" as a substring, so a plain text search would admit
// them. Commas and spaces both separate tokens, and an empty text on either side admits nothing.
TEST(VersionDecisionTest, ExtraVersionMatchesWholeTokens) {
    EXPECT_TRUE(VersionDecision::IsAdmittedByExtraVersion("1.2.9,1.3.0", "1.3.0"));
    EXPECT_TRUE(VersionDecision::IsAdmittedByExtraVersion("1.3.0 1.4.0", "1.3.0"));
    EXPECT_TRUE(VersionDecision::IsAdmittedByExtraVersion("1.3.0", "1.3.0"));
    EXPECT_FALSE(VersionDecision::IsAdmittedByExtraVersion("11.3.0", "1.3.0"));
    EXPECT_FALSE(VersionDecision::IsAdmittedByExtraVersion("1.3.01", "1.3.0"));
    EXPECT_FALSE(VersionDecision::IsAdmittedByExtraVersion("", "1.3.0"));
    EXPECT_FALSE(VersionDecision::IsAdmittedByExtraVersion("1.3.0", ""));
}

// Only the client version, the resource version and one content address are filled in; a test
// changes the single field its row is about, so the other fields cannot explain the verdict.
UpdateResult Entry(const char* client, const char* res) {
    UpdateResult e;
    e.clientVersion = client;
    e.resLatestVersion = res;
    e.cdnAddress = "http://a/";
    return e;
}

// With local "1.2.3", remote "1.2.9" is acceptable while remote "1.3.0" forces an update. Local
// "1.3.0" against remote "1.2.9" is not admitted unless the extra versions name it.
TEST(VersionDecisionTest, DecisionTable) {
    UpdateResult extra = Entry("1.2.9", "105");
    extra.extraVersion = "1.2.9,1.3.0";
    UpdateResult review = Entry("1.2.9", "200");
    // This equals the build version given to every row, which makes the entry a review entry: it
    // passes although the local resource version is 105 and the remote one is 200.
    review.reviewVersion = "9.9.9";
    UpdateResult noCdn = Entry("1.2.9", "106");
    // Without an address the "Main" channel ends in NoCdnAddress, but "Dev" reaches NotPass,
    // because that channel takes its address from devCdnAddress.
    noCdn.cdnAddress.clear();
    const UpdateResult plain = Entry("1.2.9", "105");
    const UpdateResult newer = Entry("1.2.9", "106");
    const UpdateResult force = Entry("1.3.0", "105");
    const UpdateResult bad1 = Entry("1.2", "105");
    const UpdateResult bad2 = Entry("1.2.100", "105");
    const UpdateResult bad3 = Entry("1.-1.0", "105");
    const UpdateResult badRes = Entry("1.2.9", "10x");
    // This is 2^32 + 1, beyond a 32-bit integer. It must still be read, and must differ from the
    // local 4294967296 while matching 4294967297.
    const UpdateResult big = Entry("1.2.9", "4294967297");

    struct Case {
        // A pointer, so that a null can stand for a channel missing from the document.
        const UpdateResult* entry;
        const char* local;
        const char* localRes;
        const char* channel;
        VersionVerdict verdict;
    };
    const Case cases[] = {
        {nullptr, "1.2.3", "105", "Main", VersionVerdict::NoEntry},
        {&plain, "1.2.3", "105", "Main", VersionVerdict::Pass},
        {&plain, "1.3.0", "105", "Main", VersionVerdict::VersionNotAdmitted},
        {&extra, "1.3.0", "105", "Main", VersionVerdict::Pass},
        {&force, "1.2.3", "105", "Main", VersionVerdict::ForceUpdate},
        {&bad1, "1.2.3", "105", "Main", VersionVerdict::WrongAppVersion},
        {&bad2, "1.2.3", "105", "Main", VersionVerdict::WrongAppVersion},
        {&bad3, "1.2.3", "105", "Main", VersionVerdict::WrongAppVersion},
        {&plain, "1.2", "105", "Main", VersionVerdict::WrongAppVersion},
        {&newer, "1.2.3", "105", "Main", VersionVerdict::NotPass},
        {&newer, "1.2.3", "106", "Main", VersionVerdict::Pass},
        {&review, "1.2.3", "105", "Main", VersionVerdict::Pass},
        {&noCdn, "1.2.3", "105", "Main", VersionVerdict::NoCdnAddress},
        {&noCdn, "1.2.3", "105", "Dev", VersionVerdict::NotPass},
        {&badRes, "1.2.3", "105", "Main", VersionVerdict::UnreadableResourceVersion},
        {&plain, "1.2.3", "", "Main", VersionVerdict::UnreadableResourceVersion},
        {&big, "1.2.3", "4294967296", "Main", VersionVerdict::NotPass},
        {&big, "1.2.3", "4294967297", "Main", VersionVerdict::Pass},
    };
    int row = 0;
    for (const Case& c : cases) {
        VersionDecisionInput in;
        in.entry = c.entry;
        in.localAppVersion = c.local;
        in.localResVersion = c.localRes;
        in.buildVersion = "9.9.9";
        in.channel = c.channel;
        in.devCdnAddress = "http://dev/";
        EXPECT_EQ(VersionDecision::Decide(in).verdict, c.verdict) << "row " << row;
        ++row;
    }
}

TEST(VersionDecisionTest, AddressListAndPaths) {
    UpdateResult e;
    e.clientVersion = "1.2.9";
    e.resLatestVersion = "106";
    e.cdnAddressOne = "http://A\\x/";
    e.otherCDNAddress = {"", "http://B/"};
    // The values are given by position, so their order must follow the members: entry, application
    // version, resource version, build version, channel, platform, development address.
    VersionDecisionInput in{&e, "1.2.3", "105", "", "Main", "Android", "http://dev/"};
    const VersionDecisionResult r = VersionDecision::Decide(in);
    EXPECT_EQ(r.verdict, VersionVerdict::NotPass);
    // The size is asserted rather than expected, so a short list ends the test before it is
    // indexed. The empty second address is skipped and the backslash in the first becomes a slash.
    ASSERT_EQ(r.cdnPaths.size(), 2u);
    EXPECT_EQ(r.cdnPaths[0], "http://A/x/Main/Android/");
    EXPECT_EQ(r.cdnPaths[1], "http://B/Main/Android/");
    // On "Dev" the entry's own addresses drop out and the development address stands alone, with
    // the channel and platform folders still appended.
    in.channel = "Dev";
    const VersionDecisionResult dev = VersionDecision::Decide(in);
    ASSERT_EQ(dev.cdnPaths.size(), 1u);
    EXPECT_EQ(dev.cdnPaths[0], "http://dev/Dev/Android/");
}

// The member names differ in case from the fields they fill, and the unknown array has to be
// skipped without upsetting its neighbours. 3000000000 does not fit 32 signed bits, and the hash
// code may be negative.
TEST(VersionControlDocumentTest, ReadsEntriesWithoutRegardToCase) {
    const auto doc = VersionControlDocument::Parse(
        R"({"CLIENTVERSIONMAP":{"123-456":{"ClientVersion":"1.2.9","cdnaddress":"http://a/","unknown":[1],)"
        R"("wifiLimitDownloadSize":3000000000,"showTipWhenWifiToCarrier":true,"VersionListZipHashCode":-7}}})");
    ASSERT_EQ(doc.clientVersionMap.count("123-456"), 1u);
    const UpdateResult& e = doc.clientVersionMap.at("123-456");
    EXPECT_EQ(e.clientVersion, "1.2.9");
    EXPECT_EQ(e.cdnAddress, "http://a/");
    EXPECT_EQ(e.wifiLimitDownloadSize, 3000000000);
    EXPECT_TRUE(e.showTipWhenWifiToCarrier);
    EXPECT_EQ(e.VersionListZipHashCode, -7);
    EXPECT_TRUE(e.otherCDNAddress.empty());
}

// The rows go from the outside in: text that is not JSON, a wrong root, a missing or wrongly typed
// map, then entries and members of the wrong type. 5000000000 is refused because the length is a
// 32-bit field. The exception type matters, since OnReply catches Engine::Exception around the
// parse.
TEST(VersionControlDocumentTest, RefusesBadShapes) {
    const char* bad[] = {
        "not json", "[]", "{}", R"({"clientVersionMap":null})", R"({"clientVersionMap":[]})",
        R"({"clientVersionMap":{"a":1}})", R"({"clientVersionMap":{"a":{"clientVersion":5}}})",
        R"({"clientVersionMap":{"a":{"VersionListLength":"5"}}})",
        R"({"clientVersionMap":{"a":{"VersionListLength":5000000000}}})",
        R"({"clientVersionMap":{"a":{"otherCDNAddress":[1]}}})",
    };
    for (const char* text : bad) EXPECT_THROW(VersionControlDocument::Parse(text), Engine::Exception) << text;
}

}  // namespace
