#pragma once
// UpdateLengthBook: the download agent's per-file byte counts, with running sums and an index by name, so no
// event walks the list. Entries keep their start order; removal is O(1) (the slot is left empty and the list is
// compacted once half of it is empty). Sums are 64-bit.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

class UpdateLengthBook {
public:
    struct Entry {
        std::string Name;
        int32_t Length = 0;          // the compressed size once finished, else 0
        int32_t DownloadLength = 0;  // bytes received so far
        bool live = true;
    };

    // A file starts: a known name has its counts reset (true), a new one is appended (false).
    bool Started(const std::string& name);
    // False when the name is unknown.
    bool Changed(const std::string& name, int32_t currentLength);
    bool Succeeded(const std::string& name, int32_t zipLength);
    // Removes the entry; false when there was none.
    bool Failed(const std::string& name);
    void Clear();
    // Room for the files the resource check announced, so a large update never rehashes mid-way.
    void Reserve(std::size_t files);

    int64_t CurrentTotalUpdateLength() const noexcept { return m_Length; }
    int64_t CurrentDownloadLength() const noexcept { return m_Download; }
    // Finished bytes over the total, as floats; 0 for a total of 0 or less.
    float ProgressTotal(int64_t totalZipLength) const noexcept;

    std::size_t Count() const noexcept { return m_Index.size(); }
    // The live entries in start order.
    std::vector<Entry> Entries() const;

private:
    Entry* Find(const std::string& name);
    void Set(Entry& e, int32_t length, int32_t download);

    std::vector<Entry> m_Entries;
    std::unordered_map<std::string, std::size_t> m_Index;
    std::size_t m_Dead = 0;
    int64_t m_Length = 0;
    int64_t m_Download = 0;
};

// A byte count as the loading screen shows it: "{0} Bytes" below 1 KiB, else "{0:F2} KB" ... "{0:F2} EB".
std::string GetByteLengthString(int64_t byteLength);

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
