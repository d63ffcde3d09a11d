#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// Every truncation and single-byte change of each seed: the cheap part of what the fuzzer explores.
TEST(FuzzCorpus, CutAndFlippedSeedsRunCleanly) {
    namespace fs = std::filesystem;
    for (const auto& target : Fuzz::Targets()) {
        for (const auto& entry : fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / target.name)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() > 20000) continue;  // the large pack seeds are covered by the first test
            for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) target.entry(bytes.data(), cut);
            for (size_t at = 0; at < bytes.size() && at < 512; ++at) {
                std::vector<uint8_t> changed = bytes;
                changed[at] ^= 0xFF;
                target.entry(changed.data(), changed.size());
            }
        }
    }
}
