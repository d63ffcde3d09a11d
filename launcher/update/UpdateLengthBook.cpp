/*
 * Tracks finished and received bytes per file and keeps both totals current as download events
 * arrive. An index maps each live name to its slot in a start-ordered list, and every count change
 * goes through one setter that adjusts the totals. Removed files leave dead slots behind until
 * compaction rebuilds the list and the index together.
 */
#include "launcher/update/UpdateLengthBook.h"

#include "engine/base/Format.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

// The pointer refers into the vector, so it must not be kept across an append or a compaction.
UpdateLengthBook::Entry* UpdateLengthBook::Find(const std::string& name) {
    auto it = m_Index.find(name);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second];
}

// Adds only the difference to each sum: a download count going from 40 to 100 adds 60. Widening
// before the subtraction keeps it from overflowing 32 bits.
void UpdateLengthBook::Set(Entry& e, int32_t length, int32_t download) {
    m_Length += static_cast<int64_t>(length) - e.Length;
    m_Download += static_cast<int64_t>(download) - e.DownloadLength;
    e.Length = length;
    e.DownloadLength = download;
}

bool UpdateLengthBook::Started(const std::string& name) {
    if (Entry* e = Find(name)) {
        Set(*e, 0, 0);
        return true;
    }
    // The size before the append is the new entry's slot, so this must precede push_back.
    m_Index.emplace(name, m_Entries.size());
    m_Entries.push_back(Entry{name});
    return false;
}

bool UpdateLengthBook::Changed(const std::string& name, int32_t currentLength) {
    Entry* e = Find(name);
    if (!e) return false;
    Set(*e, e->Length, currentLength);
    return true;
}

bool UpdateLengthBook::Succeeded(const std::string& name, int32_t zipLength) {
    Entry* e = Find(name);
    if (!e) return false;
    // The final size replaces the received count instead of adding to it.
    Set(*e, zipLength, zipLength);
    return true;
}

bool UpdateLengthBook::Failed(const std::string& name) {
    auto it = m_Index.find(name);
    if (it == m_Index.end()) return false;
    Entry& e = m_Entries[it->second];
    // Zeroed while the entry is still reachable, so its bytes leave both sums.
    Set(e, 0, 0);
    e.live = false;
    m_Index.erase(it);
    // Compacts only when more than half the slots are dead: with 10 slots, the fifth removal does
    // not (10 > 10 is false), the sixth does.
    if (++m_Dead * 2 > m_Entries.size()) {
        std::vector<Entry> kept;
        kept.reserve(m_Index.size());
        for (Entry& entry : m_Entries)
            if (entry.live) {
                // Surviving entries move to lower slots, so their index values must be rewritten;
                // the name is read before the entry is moved away.
                m_Index[entry.Name] = kept.size();
                kept.push_back(std::move(entry));
            }
        m_Entries = std::move(kept);
        m_Dead = 0;
    }
    return true;
}

void UpdateLengthBook::Reserve(std::size_t files) {
    m_Entries.reserve(files);
    m_Index.reserve(files);
}

void UpdateLengthBook::Clear() {
    m_Entries.clear();
    m_Index.clear();
    m_Dead = 0;
    m_Length = 0;
    m_Download = 0;
}

float UpdateLengthBook::ProgressTotal(int64_t totalZipLength) const noexcept {
    if (totalZipLength <= 0) return 0.0f;
    return static_cast<float>(m_Length) / static_cast<float>(totalZipLength);
}

std::vector<UpdateLengthBook::Entry> UpdateLengthBook::Entries() const {
    std::vector<Entry> out;
    for (const Entry& e : m_Entries)
        if (e.live) out.push_back(e);
    return out;
}

// Negative counts also take the plain byte branch.
std::string GetByteLengthString(int64_t byteLength) {
    if (byteLength < 1024) return Engine::Format("{0} Bytes", byteLength);
    static constexpr const char* kUnits[] = {"{0:F2} KB", "{0:F2} MB", "{0:F2} GB", "{0:F2} TB", "{0:F2} PB",
                                             "{0:F2} EB"};
    const float n = static_cast<float>(byteLength);
    float scale = 1024.0f;
    int unit = 0;
    // Each step is exact in a float: 1024^k.
    while (unit < 5 && n >= scale * 1024.0f) {
        scale *= 1024.0f;
        ++unit;
    }
    // The unit is fixed before rounding, so 1048575 shows as "1024.00 KB", not "1.00 MB".
    return Engine::Format(kUnits[unit], n / scale);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
