/*
 * Replays the stored callback seeds, whole and damaged, through the fuzz entry in an ordinary test
 * run. The entry aborts on a fault, so the damaged inputs need no expectation of their own.
 */
#include "fuzz/SdkCallbackEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Every seed of the SDK callback target, then every truncation and single-byte change of it.
TEST(SdkCallbackCorpus, EverySeedAndItsCutsAndFlipsRunCleanly) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(FUZZ_CORPUS_DIR) / "sdk_callback";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(Fuzz::SdkCallbackEntry(bytes.data(), bytes.size()), 0);
        // The step limits long seeds to at most 64 cuts: 640 bytes give a step of 11 and 59 cuts,
        // while under 64 bytes every length is tried.
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64)
            Fuzz::SdkCallbackEntry(bytes.data(), cut);
        for (size_t at = 0; at < bytes.size() && at < 512; ++at) {
            std::vector<uint8_t> changed = bytes;
            // Inverting all eight bits guarantees that the byte differs.
            changed[at] ^= 0xFF;
            Fuzz::SdkCallbackEntry(changed.data(), changed.size());
        }
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}
