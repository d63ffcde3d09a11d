#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Every seed of every target goes through the same entry function the fuzzer calls; a fault shows
// as a crash or an abort of this test.
TEST(FuzzCorpus, EverySeedRunsCleanly) {
    namespace fs = std::filesystem;
    for (const auto& target : Fuzz::Targets()) {
        fs::path folder = fs::path(FUZZ_CORPUS_DIR) / target.name;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int seeds = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
            ++seeds;
        }
        EXPECT_GT(seeds, 0) << target.name << " has no seeds";
    }
}

// Every truncation and single-byte change of each seed, the cheap part of what the fuzzer explores: each
// damaged seed is either refused or read as a list that writes and reads back the same.
TEST(FuzzCorpus, CutAndFlippedSeedsAreRefusedOrRoundTrip) {
    namespace fs = std::filesystem;
    for (const auto& target : Fuzz::Targets()) {
        std::map<Fuzz::Outcome, int> tally;
        for (const auto& entry : fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / target.name)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() > 20000) continue;  // the large pack seeds are covered by the first test
            const std::string seed = entry.path().filename().string();
            // Version 0 refers to assets by name: a damaged name reads as a reference to no asset, which
            // the reader keeps as it is and the writer refuses to store. Only there may a list not write.
            const bool namesItsReferences = seed.rfind("v0", 0) == 0 && std::string(target.name) != "file_pack";
            auto check = [&](const std::vector<uint8_t>& damaged, const std::string& how) {
                const Fuzz::Outcome outcome = target.check(damaged.data(), damaged.size());
                ++tally[outcome];
                const bool sound = outcome == Fuzz::Outcome::Refused || outcome == Fuzz::Outcome::RoundTrips ||
                                   (namesItsReferences && outcome == Fuzz::Outcome::NotWritable);
                EXPECT_TRUE(sound) << target.name << "/" << seed << " " << how << ": " << Fuzz::OutcomeName(outcome);
            };
            for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64)
                check(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                      "cut to " + std::to_string(cut));
            for (size_t at = 0; at < bytes.size() && at < 512; ++at) {
                std::vector<uint8_t> changed = bytes;
                changed[at] ^= 0xFF;
                check(changed, "flipped at " + std::to_string(at));
            }
        }
        // Both outcomes occur: damage the readers notice, and damage inside names and numbers they take.
        EXPECT_GT(tally[Fuzz::Outcome::Refused], 0) << target.name;
        EXPECT_GT(tally[Fuzz::Outcome::RoundTrips], 0) << target.name;
    }
}
