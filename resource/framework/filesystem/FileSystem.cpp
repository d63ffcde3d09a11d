/*
 * Keeps many named files inside one pack stream: a header, a table of block records, a table of
 * masked name slots, then file data in whole clusters. Load checks the tables and builds the name
 * map and the free-run index; each later lookup uses those and not the disk. A write allocates a
 * run, stores the data, then the record, and frees any old run, merging it with free neighbours.
 * Records in memory, their copies on disk and the free index must change together. Nothing here
 * takes a lock, and reads also update shared counts.
 */
#include "resource/framework/filesystem/FileSystem.h"

#include "engine/base/Exceptions.h"
#include "engine/base/Utf16.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Sections: records; create and load; queries; reads; writes; allocation and free-run index.

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

namespace {

// Held as int64 so that products of cluster numbers and cluster size are computed in 64 bits.
constexpr int64_t kCluster = FileSystem::ClusterSize;
// The longest run a record can describe: the largest multiple of a cluster that fits in an int32.
constexpr int64_t kMaxRun = std::numeric_limits<int32_t>::max() / kCluster * kCluster;
// Upper bound of the temporary buffer when data is copied from or to another stream, so a large
// file never has to fit in memory at once.
constexpr size_t kCopyChunk = 65536;

// For values of 0 and up: 0 stays 0, 1 becomes one cluster, kCluster stays as it is and kCluster +
// 1 becomes two clusters.
int64_t RoundUp(int64_t value) { return (value + kCluster - 1) / kCluster * kCluster; }

// The block table comes before the name table. Both are sized by their maximum counts, so they
// never move while the pack grows. The parameters are int64 to keep the products from overflowing.
int64_t TablesEnd(int64_t maxFileCount, int64_t maxBlockCount) {
    return FileSystem::HeaderDataSize + FileSystem::BlockDataSize * maxBlockCount +
           FileSystem::StringDataSize * maxFileCount;
}

// Lowest byte first whatever the machine's own byte order: 258 is stored as 2, 1, 0, 0. The
// unsigned copy makes the shifts well defined for negative values such as the -1 of a free record.
void PutInt32(uint8_t* out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The name rules of writes and renames; UTF-8 beyond a slot is refused before anything is allocated.
bool NameTooLong(const std::string& name) {
    // The byte limit matters for names outside ASCII: 100 Chinese characters are 100 UTF-16 units
    // but 300 UTF-8 bytes, and a slot has one length byte and room for 255.
    return Engine::Utf16::Length(name) >= 256 || name.size() > 255;
}

// Added in 64 bits, so the sum cannot wrap. A size of 10 accepts start 8 with length 2 and refuses
// length 3. Negative lengths computed by the shorter overloads are caught here too.
void CheckRange(size_t size, int32_t startIndex, int32_t length) {
    if (startIndex < 0 || length < 0 || static_cast<uint64_t>(startIndex) + static_cast<uint64_t>(length) > size)
        throw ResFrameworkException("Start index or length is invalid.");
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------------------

const FileSystem::BlockData FileSystem::BlockData::Empty{-1, 0, 0};

// For a new pack. The four random bytes become the key that masks each name of this pack, so they
// must be stored in the header and never change afterwards.
FileSystem::HeaderData::HeaderData(int32_t maxFileCount, int32_t maxBlockCount)
    : m_Header(Header), m_MaxFileCount(maxFileCount), m_MaxBlockCount(maxBlockCount) {
    Utility::Random::GetRandomBytes(m_EncryptBytes);
}

// For a header read from disk. m_Header is set to the constant and not to the bytes read, which is
// why LoadTables has to compare the signature in the raw buffer itself.
FileSystem::HeaderData::HeaderData(uint8_t version, std::array<uint8_t, 4> encryptBytes, int32_t maxFileCount,
                                   int32_t maxBlockCount, int32_t blockCount)
    : m_Header(Header),
      m_Version(version),
      m_EncryptBytes(encryptBytes),
      m_MaxFileCount(maxFileCount),
      m_MaxBlockCount(maxBlockCount),
      m_BlockCount(blockCount) {}

// Returns a changed copy and leaves this object alone; the caller has to assign the result and
// then call WriteHeader.
FileSystem::HeaderData FileSystem::HeaderData::SetBlockCount(int32_t blockCount) const {
    HeaderData copy = *this;
    copy.m_BlockCount = blockCount;
    return copy;
}

bool FileSystem::HeaderData::IsValid() const {
    // Asks for at least one block, so the header of a pack that has no records yet gives false
    // here, while LoadTables accepts a count of 0.
    return m_Header == Header && m_Version == 0 && m_MaxFileCount > 0 && m_MaxFileCount <= m_MaxBlockCount &&
           m_BlockCount > 0 && m_BlockCount <= m_MaxBlockCount;
}

// A used record holds the exact byte length, but its run fills whole clusters. Rounding up gives
// the padding back with the data, and the free index relies on lengths that divide by the cluster
// size. The cap keeps the result inside an int32.
FileSystem::BlockData FileSystem::BlockData::Free() const {
    return BlockData(m_ClusterIndex, static_cast<int32_t>(std::min<int64_t>(RoundUp(m_Length), kMaxRun)));
}

// Undoes the mask of SetString: byte i is combined by XOR with key byte i % 4, so byte 5 uses
// key[1]. A length of 0 means that the slot has no name, told apart from a string by nullopt.
std::optional<std::string> FileSystem::StringData::GetString(const std::array<uint8_t, 4>& key) const {
    if (m_Length == 0) return std::nullopt;
    std::string value(m_Length, '\0');
    for (size_t i = 0; i < m_Length; ++i) value[i] = static_cast<char>(m_Bytes[i] ^ key[i % 4]);
    return value;
}

FileSystem::StringData FileSystem::StringData::SetString(const std::string& value,
                                                         const std::array<uint8_t, 4>& key) const {
    // Starts from a copy, so the bytes behind the name keep what they held. AllocString depends on
    // this to leave its random filler in a new slot.
    StringData result = *this;
    if (value.empty()) {
        result.m_Length = 0;
        return result;
    }
    if (value.size() > result.m_Bytes.size())
        throw ResFrameworkException(Utility::Text::Format("String '{0}' is too long.", value));
    result.m_Length = static_cast<uint8_t>(value.size());
    for (size_t i = 0; i < value.size(); ++i) result.m_Bytes[i] = static_cast<uint8_t>(value[i]) ^ key[i % 4];
    return result;
}

// Only the length goes to 0; the masked bytes stay in the copy.
FileSystem::StringData FileSystem::StringData::Clear() const {
    StringData result = *this;
    result.m_Length = 0;
    return result;
}

// ---- create and load -----------------------------------------------------------------------------------------

FileSystem::FileSystem(const std::string& fullPath, FileSystemAccess access, std::unique_ptr<FileSystemStream> stream)
    : m_FullPath(fullPath), m_Access(access), m_Stream(std::move(stream)) {
    // The stream has already been moved into the member, so when one of these checks raises, the
    // stream is destroyed with the half-built object.
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    if (access == FileSystemAccess::Unspecified) throw ResFrameworkException("Access is invalid.");
    if (!m_Stream) throw ResFrameworkException("Stream is invalid.");
}

// Closing may raise, and an exception must not leave a destructor. After Shutdown the stream is
// gone and there is nothing to do.
FileSystem::~FileSystem() {
    if (m_Stream) {
        try {
            m_Stream->Close();
        } catch (...) {
        }
    }
}

std::shared_ptr<FileSystem> FileSystem::Create(const std::string& fullPath, FileSystemAccess access,
                                               std::unique_ptr<FileSystemStream> stream, int32_t maxFileCount,
                                               int32_t maxBlockCount) {
    // All limits are checked before the first byte is written. Each file needs a record of its
    // own, so there can be no more files than blocks.
    if (maxFileCount < 1) throw ResFrameworkException("Max file count is invalid.");
    if (maxBlockCount < 1) throw ResFrameworkException("Max block count is invalid.");
    if (maxFileCount > maxBlockCount) throw ResFrameworkException("Max file count can not larger than max block count.");
    // Offsets must stay within the positive range of the stored 32-bit cluster numbers.
    if (RoundUp(TablesEnd(maxFileCount, maxBlockCount)) > std::numeric_limits<int32_t>::max())
        throw ResFrameworkException("Max block count is invalid.");
    std::shared_ptr<FileSystem> fs(new FileSystem(fullPath, access, std::move(stream)));
    fs->m_HeaderData = HeaderData(maxFileCount, maxBlockCount);
    fs->m_BlockDataOffset = HeaderDataSize;
    fs->m_StringDataOffset = HeaderDataSize + int64_t{BlockDataSize} * maxBlockCount;
    fs->m_FileDataOffset = RoundUp(TablesEnd(maxFileCount, maxBlockCount));
    fs->m_StringUsed.assign(static_cast<size_t>(maxFileCount), 0);
    uint8_t header[HeaderDataSize] = {};
    std::memcpy(header, HeaderData::Header.data(), 3);
    header[3] = 0;
    std::memcpy(header + 4, fs->m_HeaderData.m_EncryptBytes.data(), 4);
    PutInt32(header + 8, maxFileCount);
    PutInt32(header + 12, maxBlockCount);
    PutInt32(header + 16, 0);
    // Written at the stream's current position, while the tables are addressed from 0: the stream
    // handed in has to stand at its start.
    fs->m_Stream->WriteAt(fs->m_Stream->Position(), header, sizeof header);
    // Reserves both tables and ends exactly on a cluster, so the first run that AllocBlock appends
    // begins at m_FileDataOffset.
    fs->m_Stream->SetLength(fs->m_FileDataOffset);
    return fs;
}

// Gives null when the contents are not a valid pack, after Shutdown has closed the stream and
// dropped the partly filled tables. Invalid arguments raise from the constructor, as do errors of
// the stream itself.
std::shared_ptr<FileSystem> FileSystem::Load(const std::string& fullPath, FileSystemAccess access,
                                             std::unique_ptr<FileSystemStream> stream) {
    std::shared_ptr<FileSystem> fs(new FileSystem(fullPath, access, std::move(stream)));
    if (!fs->LoadTables()) {
        fs->Shutdown();
        return nullptr;
    }
    return fs;
}

// Reads header, block table and names in that order, each checked before the next relies on it. A
// false return can leave the members half filled, so the caller must discard the object.
bool FileSystem::LoadTables() {
    const int64_t fileLength = m_Stream->Length();
    uint8_t header[HeaderDataSize];
    if (fileLength < HeaderDataSize || m_Stream->ReadAt(0, header, sizeof header) != sizeof header) return false;
    std::array<uint8_t, 4> key;
    std::memcpy(key.data(), header + 4, 4);
    m_HeaderData = HeaderData(header[3], key, GetInt32(header + 8), GetInt32(header + 12), GetInt32(header + 16));
    const HeaderData& h = m_HeaderData;
    if (std::memcmp(header, HeaderData::Header.data(), 3) != 0 || h.m_Version != 0) return false;
    if (h.m_MaxFileCount < 1 || h.m_MaxBlockCount < 1 || h.m_MaxFileCount > h.m_MaxBlockCount) return false;
    if (h.m_BlockCount < 0 || h.m_BlockCount > h.m_MaxBlockCount) return false;
    m_BlockDataOffset = HeaderDataSize;
    m_StringDataOffset = HeaderDataSize + int64_t{BlockDataSize} * h.m_MaxBlockCount;
    m_FileDataOffset = RoundUp(TablesEnd(h.m_MaxFileCount, h.m_MaxBlockCount));
    // The tables must lie inside the file before any of them is read or sized from.
    if (m_FileDataOffset > fileLength || m_FileDataOffset > std::numeric_limits<int32_t>::max()) return false;

    const size_t n = static_cast<size_t>(h.m_BlockCount);
    std::vector<uint8_t> table(n * BlockDataSize);
    if (m_Stream->ReadAt(m_BlockDataOffset, table.data(), table.size()) != table.size()) return false;
    m_BlockDatas.resize(n);
    // An order of 0 marks a record that is not in the free index; IndexFree fills in the real
    // numbers further down.
    m_FreeOrder.assign(n, 0);
    const int64_t firstDataCluster = m_FileDataOffset / kCluster;
    int32_t minSlot = std::numeric_limits<int32_t>::max(), maxSlot = -1;
    std::vector<std::pair<int64_t, int64_t>> extents;  // [first, end) clusters of every nonzero record
    extents.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = table.data() + i * BlockDataSize;
        BlockData b(GetInt32(p), GetInt32(p + 4), GetInt32(p + 8));
        m_BlockDatas[i] = b;
        if (b.m_StringIndex < -1 || b.m_StringIndex >= h.m_MaxFileCount || b.m_Length < 0) return false;
        // Free runs are indexed by the cluster where they end, which is only exact when the length
        // is a whole number of clusters.
        if (!b.Using() && b.m_Length % kCluster != 0) return false;
        // Records of length 0 take no space, so their cluster number is not checked and they
        // cannot overlap anything.
        if (b.m_Length > 0) {
            int64_t start = int64_t{b.m_ClusterIndex} * kCluster;
            // A file lies inside the file; a free run may also take the last cluster's unwritten tail: freeing
            // the last file of a pack whose end is not padded to a cluster makes such a run.
            const int64_t end = b.Using() ? fileLength : RoundUp(fileLength);
            // The first test keeps file data from pointing into the header or the tables. The sum
            // is 64-bit because start already is.
            if (b.m_ClusterIndex < firstDataCluster || start + b.m_Length > end) return false;
            extents.emplace_back(b.m_ClusterIndex, b.m_ClusterIndex + RoundUp(b.m_Length) / kCluster);
        }
        if (b.Using()) {
            minSlot = std::min(minSlot, b.m_StringIndex);
            maxSlot = std::max(maxSlot, b.m_StringIndex);
        }
    }
    // After sorting by first cluster, comparing neighbours is enough to find an overlap. [5, 7)
    // and [7, 9) may touch, while [5, 7) and [6, 8) make the load fail. Without this, writing one
    // file could change another.
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i)
        if (extents[i].first < extents[i - 1].second) return false;

    // The name slots in use, read in one piece into a buffer kept for the next load.
    thread_local std::vector<uint8_t> names;
    if (maxSlot >= 0) {
        // Only the span from the lowest to the highest used slot is read. With slots 3 and 7 in
        // use that is 5 slots, and slot 7 is then found at position 4 of the buffer. Slots between
        // them that no record uses are never looked at.
        size_t bytes = static_cast<size_t>(maxSlot - minSlot + 1) * StringDataSize;
        if (names.size() < bytes) names.resize(bytes);
        if (m_Stream->ReadAt(m_StringDataOffset + int64_t{minSlot} * StringDataSize, names.data(), bytes) != bytes)
            return false;
    }
    m_StringUsed.assign(static_cast<size_t>(h.m_MaxFileCount), 0);
    m_FileDatas.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const BlockData& b = m_BlockDatas[i];
        if (!b.Using()) {
            IndexFree(static_cast<int32_t>(i));
            continue;
        }
        // A shared slot would let deleting or renaming one file change the name of the other.
        if (m_StringUsed[static_cast<size_t>(b.m_StringIndex)]) return false;  // two files, one slot
        m_StringUsed[static_cast<size_t>(b.m_StringIndex)] = 1;
        const uint8_t* slot = names.data() + static_cast<size_t>(b.m_StringIndex - minSlot) * StringDataSize;
        uint8_t length = slot[0];
        if (length == 0) return false;  // a file without a name
        std::string name(length, '\0');
        for (size_t j = 0; j < length; ++j) name[j] = static_cast<char>(slot[1 + j] ^ key[j % 4]);
        // Order numbers follow the block table here, so after a load the files are listed in
        // record order. A second file with the same name makes the load fail.
        if (!m_FileDatas.try_emplace(std::move(name), FileEntry{static_cast<int32_t>(i), m_NextFileOrder++}).second)
            return false;
    }
    return true;
}

// Clears all state that describes the contents. With the access set to Unspecified and no stream,
// CheckReadable and CheckWritable raise from then on, and lookups find no file. A second call
// finds no stream to close.
void FileSystem::Shutdown() {
    if (m_Stream) {
        m_Stream->Close();
        m_Stream.reset();
    }
    m_Access = FileSystemAccess::Unspecified;
    m_FileDatas.clear();
    m_readedFileDatas.clear();
    m_BlockDatas.clear();
    m_FreeBlockIndexes.clear();
    m_FreeOrder.clear();
    m_FreeStarts.clear();
    m_FreeEnds.clear();
    m_StringUsed.clear();
    m_FreeStringDatas.clear();
    m_LowestUnusedString = 0;
    m_BlockDataOffset = m_StringDataOffset = m_FileDataOffset = 0;
}

// ---- queries --------------------------------------------------------------------------------------------------

void FileSystem::CheckReadable() const {
    if (!HasRead(m_Access) || !m_Stream) throw ResFrameworkException("File system is not readable.");
}

void FileSystem::CheckWritable() const {
    if (!HasWrite(m_Access) || !m_Stream) throw ResFrameworkException("File system is not writable.");
}

// The lookup for names that come from outside: an empty name raises, and an unknown one gives -1.
// GetBlockIndex does the same search without the name check.
int32_t FileSystem::Find(const std::string& name) const {
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    return GetBlockIndex(name);
}

int32_t FileSystem::GetBlockIndex(const std::string& name) const {
    auto it = m_FileDatas.find(name);
    return it == m_FileDatas.end() ? -1 : it->second.block;
}

// An existing name keeps its order number, so overwriting a file does not move it in the listing.
// A new name takes the next number and goes to the end.
void FileSystem::MapFile(std::string name, int32_t block) {
    auto [it, added] = m_FileDatas.try_emplace(std::move(name), FileEntry{block, m_NextFileOrder});
    if (added) ++m_NextFileOrder;
    else it->second.block = block;
}

FileInfo FileSystem::GetFileInfo(const std::string& name) {
    int32_t index = Find(name);
    // An unknown file is answered with the empty record, so callers must ask IsValid before using
    // the offset. An empty name raises in Find.
    if (index < 0) return FileInfo();
    const BlockData& b = m_BlockDatas[static_cast<size_t>(index)];
    return FileInfo(name, int64_t{b.m_ClusterIndex} * kCluster, b.m_Length);
}

std::vector<FileInfo> FileSystem::GetAllFileInfos() {
    std::vector<FileInfo> results;
    GetAllFileInfos(&results);
    return results;
}

void FileSystem::GetAllFileInfos(std::vector<FileInfo>* results) {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    results->clear();
    // Pointers into the map avoid copying the names just to sort them; they hold because the map
    // is not changed before the loop ends. The order number decides the listing, not the map's own
    // order.
    std::vector<const std::pair<const std::string, FileEntry>*> entries;
    entries.reserve(m_FileDatas.size());
    for (const auto& entry : m_FileDatas) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->second.order < b->second.order; });
    results->reserve(entries.size());
    for (const auto* entry : entries) {
        const BlockData& b = m_BlockDatas[static_cast<size_t>(entry->second.block)];
        results->emplace_back(entry->first, int64_t{b.m_ClusterIndex} * kCluster, b.m_Length);
    }
}

bool FileSystem::HasFile(const std::string& name) { return Find(name) >= 0; }

// Compares the number of distinct names counted by CountWholeRead with the number of files. Only
// the ReadFile forms that return a vector or fill a FileSystemBuffer count; span, stream and
// segment reads and SaveAsFile do not. An empty pack gives true at once.
bool FileSystem::CheckCanReleaseFileStream() { return m_readedFileDatas.size() == m_FileDatas.size(); }

// Adds up the free records, so the padding behind the last byte of a stored file is not included.
// Records of length 0 add nothing.
int64_t FileSystem::FreeBytes() const {
    int64_t total = 0;
    for (const auto& [length, order, index] : m_FreeBlockIndexes) total += length;
    return total;
}

// Counts through the start map because it leaves out the empty records that m_FreeBlockIndexes
// also holds.
int32_t FileSystem::FreeRunCount() const { return static_cast<int32_t>(m_FreeStarts.size()); }

// ---- reads ------------------------------------------------------------------------------------------------------

void FileSystem::CountWholeRead(const std::string& name) { ++m_readedFileDatas[name]; }

// The caller must have cut offset and length to the file: nothing here stops a longer read from
// running into the next run. The result is what the stream delivered and may be less than asked.
int32_t FileSystem::ReadSegmentInto(int32_t block, int64_t offset, int64_t length, uint8_t* out) {
    const BlockData& b = m_BlockDatas[static_cast<size_t>(block)];
    if (length <= 0) return 0;
    return static_cast<int32_t>(
        m_Stream->ReadAt(int64_t{b.m_ClusterIndex} * kCluster + offset, out, static_cast<size_t>(length)));
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(const std::string& name) {
    CheckReadable();
    int32_t index = Find(name);
    if (index < 0) return std::nullopt;
    // An existing file of length 0 gives an empty vector, while a missing file gives nullopt.
    std::vector<uint8_t> bytes(static_cast<size_t>(m_BlockDatas[static_cast<size_t>(index)].m_Length));
    ReadSegmentInto(index, 0, static_cast<int64_t>(bytes.size()), bytes.data());
    CountWholeRead(name);
    return bytes;
}

bool FileSystem::ReadFile(const std::string& name, FileSystemBuffer* buffer) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (buffer == nullptr || buffer->Length < 0) throw ResFrameworkException("Buffer is invalid.");
    int32_t index = Find(name);
    if (index < 0) return false;
    int32_t length = m_BlockDatas[static_cast<size_t>(index)].m_Length;
    buffer->Resize(length);
    ReadSegmentInto(index, 0, length, buffer->Bytes.data());
    buffer->Length = length;
    CountWholeRead(name);
    return true;
}

int32_t FileSystem::ReadFile(const std::string& name, std::span<uint8_t> buffer) {
    return ReadFile(name, buffer, 0, static_cast<int32_t>(std::min<size_t>(buffer.size(), INT32_MAX)));
}

int32_t FileSystem::ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex) {
    // The difference is taken in 64 bits and may be negative: a buffer of 10 with start 12 gives
    // -2, which the full overload refuses in CheckRange.
    return ReadFile(name, buffer, startIndex,
                    static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(buffer.size()) - startIndex, INT32_MAX)));
}

int32_t FileSystem::ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    CheckRange(buffer.size(), startIndex, length);
    int32_t index = Find(name);
    if (index < 0) return 0;
    // A file longer than the room given is cut to it; a shorter one leaves the rest of the buffer
    // untouched.
    int64_t count = std::min<int64_t>(length, m_BlockDatas[static_cast<size_t>(index)].m_Length);
    return ReadSegmentInto(index, 0, count, buffer.data() + startIndex);
}

int32_t FileSystem::ReadFile(const std::string& name, Engine::Stream* stream) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (!stream->CanWrite()) throw ResFrameworkException("Stream is not writable.");
    int32_t index = Find(name);
    // A missing file and an empty one both give 0, so use HasFile where the difference matters.
    if (index < 0) return 0;
    return ReadFileSegment(name, 0, stream, m_BlockDatas[static_cast<size_t>(index)].m_Length);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFileSegment(const std::string& name, int32_t length) {
    return ReadFileSegment(name, 0, length);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFileSegment(const std::string& name, int32_t offset, int32_t length) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (offset < 0) throw ResFrameworkException("Index is invalid.");
    if (length < 0) throw ResFrameworkException("Length is invalid.");
    int32_t index = Find(name);
    if (index < 0) return std::nullopt;
    int64_t fileLength = m_BlockDatas[static_cast<size_t>(index)].m_Length;
    // Offset and count are cut to the file. With 100 bytes, offset 90 and length 20 give 10 bytes;
    // offset 150 becomes 100 and leaves a count of 0, which is an empty result and no error.
    int64_t from = std::min<int64_t>(offset, fileLength);
    int64_t count = std::min<int64_t>(length, fileLength - from);
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    ReadSegmentInto(index, from, count, bytes.data());
    return bytes;
}

// This and the next short forms only fill in an offset or start of 0 and the size of the buffer.
// All checks happen in the overload that takes offset, start and length.
int32_t FileSystem::ReadFileSegment(const std::string& name, std::span<uint8_t> buffer) {
    return ReadFileSegment(name, 0, buffer, 0, static_cast<int32_t>(std::min<size_t>(buffer.size(), INT32_MAX)));
}
int32_t FileSystem::ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t length) {
    return ReadFileSegment(name, 0, buffer, 0, length);
}
int32_t FileSystem::ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    return ReadFileSegment(name, 0, buffer, startIndex, length);
}
int32_t FileSystem::ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer) {
    return ReadFileSegment(name, offset, buffer, 0, static_cast<int32_t>(std::min<size_t>(buffer.size(), INT32_MAX)));
}
int32_t FileSystem::ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer, int32_t length) {
    return ReadFileSegment(name, offset, buffer, 0, length);
}

int32_t FileSystem::ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer,
                                    int32_t startIndex, int32_t length) {
    // The arguments are checked before the lookup, so a bad range raises even when the file does
    // not exist.
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    CheckRange(buffer.size(), startIndex, length);
    if (offset < 0) throw ResFrameworkException("Index is invalid.");
    int32_t index = Find(name);
    if (index < 0) return 0;
    int64_t fileLength = m_BlockDatas[static_cast<size_t>(index)].m_Length;
    int64_t from = std::min<int64_t>(offset, fileLength);
    int64_t count = std::min<int64_t>(length, fileLength - from);
    return ReadSegmentInto(index, from, count, buffer.data() + startIndex);
}

int32_t FileSystem::ReadFileSegment(const std::string& name, Engine::Stream* stream, int32_t length) {
    return ReadFileSegment(name, 0, stream, length);
}

int32_t FileSystem::ReadFileSegment(const std::string& name, int32_t offset, Engine::Stream* stream, int32_t length) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (!stream->CanWrite()) throw ResFrameworkException("Stream is not writable.");
    if (offset < 0) throw ResFrameworkException("Index is invalid.");
    if (length < 0) throw ResFrameworkException("Length is invalid.");
    int32_t index = Find(name);
    if (index < 0) return 0;
    int64_t fileLength = m_BlockDatas[static_cast<size_t>(index)].m_Length;
    int64_t from = std::min<int64_t>(offset, fileLength);
    int64_t count = std::min<int64_t>(length, fileLength - from);
    // No larger than the data, so small segments need only a small buffer. A count of 0 gives an
    // empty buffer and the loop does not run.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, kCopyChunk)));
    int64_t done = 0;
    // Copies in pieces: 150000 bytes go as 65536, 65536 and 18928. A short read just continues
    // from the new position, and a read of nothing ends the loop, so the result can be less than
    // the count.
    while (done < count) {
        int64_t want = std::min<int64_t>(count - done, static_cast<int64_t>(chunk.size()));
        int32_t got = ReadSegmentInto(index, from + done, want, chunk.data());
        if (got <= 0) break;
        stream->Write(chunk.data(), static_cast<size_t>(got));
        done += got;
    }
    return static_cast<int32_t>(done);
}

// ---- writes ---------------------------------------------------------------------------------------------------

bool FileSystem::WriteFile(const std::string& name, std::span<const uint8_t> buffer) {
    return WriteFile(name, buffer, 0, static_cast<int32_t>(std::min<size_t>(buffer.size(), INT32_MAX)));
}

bool FileSystem::WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex) {
    return WriteFile(name, buffer, startIndex,
                     static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(buffer.size()) - startIndex, INT32_MAX)));
}

bool FileSystem::WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) {
    // All checks that raise come before WriteCore, so a refused call has allocated and written
    // nothing.
    CheckWritable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (NameTooLong(name)) throw ResFrameworkException(Utility::Text::Format("Name '{0}' is too long.", name));
    CheckRange(buffer.size(), startIndex, length);
    return WriteCore(name, buffer.data() + startIndex, length, nullptr);
}

bool FileSystem::WriteFile(const std::string& name, Engine::Stream* stream) {
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (!stream->CanRead()) throw ResFrameworkException("Stream is not readable.");
    CheckWritable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (NameTooLong(name)) throw ResFrameworkException(Utility::Text::Format("Name '{0}' is too long.", name));
    // Takes what lies between the current position and the end, so a stream that was partly read
    // stores only its rest. A position past the end counts as 0 and stores an empty file.
    int64_t length = stream->Length() - stream->Position();
    if (length < 0) length = 0;
    // Tested on the 64-bit value, before the cast below could cut it to an int32.
    if (length > kMaxRun) return false;
    return WriteCore(name, nullptr, static_cast<int32_t>(length), stream);
}

bool FileSystem::WriteFile(const std::string& name, const std::string& filePath) {
    if (filePath.empty()) throw ResFrameworkException("File path is invalid");
    if (!Engine::File::Exists(filePath)) return false;
    Engine::FileStream source(filePath, Engine::FileMode::Open, Engine::FileAccess::Read);
    return WriteFile(name, &source);
}

// Exactly one of data and source supplies the bytes; data wins if set. The new run is allocated
// while the old one is still in use, so replacing a file needs free space or growth and a spare
// record, even when the size is the same. In return the old contents stay untouched until the new
// ones are stored.
bool FileSystem::WriteCore(const std::string& name, const uint8_t* data, int32_t length, Engine::Stream* source) {
    int32_t oldIndex = GetBlockIndex(name);
    // Only a new name needs another slot; overwriting still works when the pack holds its full
    // number of files.
    if (oldIndex < 0 && FileCount() >= m_HeaderData.m_MaxFileCount) return false;
    int32_t index = AllocBlock(length);
    if (index < 0) return false;
    int64_t position = int64_t{m_BlockDatas[static_cast<size_t>(index)].m_ClusterIndex} * kCluster;
    if (length > 0) {
        if (data) {
            m_Stream->WriteAt(position, data, static_cast<size_t>(length));
        } else {
            std::vector<uint8_t> chunk(std::min<size_t>(static_cast<size_t>(length), kCopyChunk));
            int64_t done = 0;
            while (done < length) {
                size_t n = source->Read(chunk.data(), std::min<size_t>(chunk.size(), static_cast<size_t>(length - done)));
                if (n == 0) break;
                m_Stream->WriteAt(position + done, chunk.data(), n);
                done += static_cast<int64_t>(n);
            }
        }
    }
    // Taken only after AllocBlock, which may grow m_BlockDatas and move its elements. None of the
    // calls below adds a record, so the reference stays good.
    BlockData& b = m_BlockDatas[static_cast<size_t>(index)];
    if (oldIndex < 0) {
        // The name goes to disk before the record that refers to it. The record keeps the exact
        // length, not the rounded size of the run.
        int32_t slot = AllocString(name);
        b = BlockData(slot, b.m_ClusterIndex, length);
        WriteBlock(index);
        MapFile(name, index);
    } else {
        // The new record takes over the old name slot, so the name is not written again. It must
        // be read before FreeAndMerge, which replaces the old record with a free one.
        b = BlockData(m_BlockDatas[static_cast<size_t>(oldIndex)].m_StringIndex, b.m_ClusterIndex, length);
        WriteBlock(index);
        FreeAndMerge(oldIndex);
        MapFile(name, index);
    }
    m_Stream->Flush();
    return true;
}

bool FileSystem::SaveAsFile(const std::string& name, const std::string& filePath) {
    CheckReadable();
    if (name.empty()) throw ResFrameworkException("Name is invalid.");
    if (filePath.empty()) throw ResFrameworkException("File path is invalid");
    int32_t index = Find(name);
    if (index < 0) return false;
    // Wrong arguments raise above; from here on errors such as a full disk or a refused folder
    // turn into false.
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(m_BlockDatas[static_cast<size_t>(index)].m_Length));
        ReadSegmentInto(index, 0, static_cast<int64_t>(bytes.size()), bytes.data());
        size_t slash = filePath.find_last_of('/');
        // A plain file name has no slash, and a slash at position 0 means the root folder; neither
        // needs a folder created.
        if (slash != std::string::npos && slash > 0) {
            std::string folder = filePath.substr(0, slash);
            if (!Engine::Directory::Exists(folder)) Engine::Directory::CreateDirectories(folder);
        }
        // Replaced in one step, so a reader never sees half a file.
        Engine::File::WriteAllBytesAtomic(filePath, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Only the name slot changes; the record and the data stay where they are. Equal names return true
// without looking the file up, and a new name that is already taken gives false.
bool FileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
    CheckWritable();
    if (oldName.empty()) throw ResFrameworkException("Old name is invalid.");
    if (newName.empty()) throw ResFrameworkException("New name is invalid.");
    if (NameTooLong(newName)) throw ResFrameworkException(Utility::Text::Format("New name '{0}' is too long.", newName));
    if (oldName == newName) return true;
    if (m_FileDatas.count(newName)) return false;
    int32_t index = GetBlockIndex(oldName);
    if (index < 0) return false;
    int32_t slot = m_BlockDatas[static_cast<size_t>(index)].m_StringIndex;
    WriteStringSlot(slot, StringData().SetString(newName, m_HeaderData.m_EncryptBytes), false);
    // Erased and added again under the new key, so the renamed file gets a new order number and
    // moves to the end of the listing.
    m_FileDatas.erase(oldName);
    MapFile(newName, index);
    m_Stream->Flush();
    return true;
}

// Frees the name slot and the run but does not wipe the data: the bytes stay in the pack until a
// later write takes those clusters, and the pack file does not shrink.
bool FileSystem::DeleteFile(const std::string& name) {
    CheckWritable();
    int32_t index = Find(name);
    if (index < 0) return false;
    // Read first, because the record loses its slot number when FreeAndMerge frees it.
    int32_t slot = m_BlockDatas[static_cast<size_t>(index)].m_StringIndex;
    m_FileDatas.erase(name);
    WriteStringSlot(slot, StringData().Clear(), false);
    m_StringUsed[static_cast<size_t>(slot)] = 0;
    m_FreeStringDatas.push_back(slot);
    FreeAndMerge(index);
    m_Stream->Flush();
    return true;
}

// ---- allocation and the free-run index ------------------------------------------------------------------------

void FileSystem::IndexFree(int32_t index) {
    // The record must already hold its free form, because its length and cluster become keys. A
    // run at cluster 40 with 3 clusters is entered under start 40 and end 43. An indexed record
    // must not be changed before UnindexFree, or its old keys could no longer be found.
    const BlockData& b = m_BlockDatas[static_cast<size_t>(index)];
    uint64_t order = m_NextFreeOrder++;
    m_FreeOrder[static_cast<size_t>(index)] = order;
    m_FreeBlockIndexes.emplace(b.m_Length, order, index);
    // Empty records go only into the set, as spares for GetEmptyBlockIndex; they have no place on
    // disk and thus no neighbours.
    if (b.m_Length > 0) {
        m_FreeStarts[b.m_ClusterIndex] = index;
        m_FreeEnds[int64_t{b.m_ClusterIndex} + b.m_Length / kCluster] = index;
    }
}

void FileSystem::UnindexFree(int32_t index) {
    uint64_t& order = m_FreeOrder[static_cast<size_t>(index)];
    // Calling this for a record that is not indexed does nothing.
    if (order == 0) return;
    const BlockData& b = m_BlockDatas[static_cast<size_t>(index)];
    m_FreeBlockIndexes.erase({b.m_Length, order, index});
    if (b.m_Length > 0) {
        auto s = m_FreeStarts.find(b.m_ClusterIndex);
        // The entry is removed only if it belongs to this record, so one that another record has
        // since placed under the same cluster survives.
        if (s != m_FreeStarts.end() && s->second == index) m_FreeStarts.erase(s);
        auto e = m_FreeEnds.find(int64_t{b.m_ClusterIndex} + b.m_Length / kCluster);
        if (e != m_FreeEnds.end() && e->second == index) m_FreeEnds.erase(e);
    }
    order = 0;
}

// Prefers a spare empty record, found at the front because the set is sorted by length, and only
// then lengthens the table. The record returned is no longer indexed: the caller must fill it or
// index it again, or it is lost for this session. Gives -1 when the table is full.
int32_t FileSystem::GetEmptyBlockIndex() {
    auto first = m_FreeBlockIndexes.begin();
    if (first != m_FreeBlockIndexes.end() && std::get<0>(*first) == 0) {
        int32_t index = std::get<2>(*first);
        UnindexFree(index);
        return index;
    }
    if (static_cast<int32_t>(m_BlockDatas.size()) >= m_HeaderData.m_MaxBlockCount) return -1;
    auto index = static_cast<int32_t>(m_BlockDatas.size());
    m_BlockDatas.push_back(BlockData::Empty);
    m_FreeOrder.push_back(0);
    // The record is on disk before the header counts it.
    WriteBlock(index);
    m_HeaderData = m_HeaderData.SetBlockCount(index + 1);
    WriteHeader();
    return index;
}

// Returns a record outside the free index whose run covers the length rounded up to clusters, or
// -1. A length of 0 needs a record but no space. The record is still without a name slot;
// WriteCore fills that in.
int32_t FileSystem::AllocBlock(int64_t length) {
    if (length == 0) return GetEmptyBlockIndex();
    int64_t needed = RoundUp(length);
    if (needed > kMaxRun) return -1;
    // Best fit: the shortest run that is long enough, the one indexed first among equals.
    auto it = m_FreeBlockIndexes.lower_bound({static_cast<int32_t>(needed), 0, std::numeric_limits<int32_t>::min()});
    if (it != m_FreeBlockIndexes.end()) {
        int32_t index = std::get<2>(*it);
        BlockData run = m_BlockDatas[static_cast<size_t>(index)];
        int32_t rest = -1;
        if (run.m_Length > needed) {
            // The remainder needs a record of its own; without one the run cannot be split.
            rest = GetEmptyBlockIndex();
            if (rest < 0) return -1;
        }
        // Done only after the spare record is secured, so the failure above leaves the run in the
        // index and still usable.
        UnindexFree(index);
        if (rest >= 0) {
            // Splitting a run of 8 at cluster 100 for a need of 3 leaves 3 clusters at 100 here
            // and 5 at 103 in the remainder. The shortened record is written first: in the other
            // order the two would overlap on disk for a moment, and LoadTables refuses such a
            // table.
            m_BlockDatas[static_cast<size_t>(index)] = BlockData(run.m_ClusterIndex, static_cast<int32_t>(needed));
            WriteBlock(index);
            m_BlockDatas[static_cast<size_t>(rest)] = BlockData(
                static_cast<int32_t>(run.m_ClusterIndex + needed / kCluster), static_cast<int32_t>(run.m_Length - needed));
            IndexFree(rest);
            WriteBlock(rest);
        }
        return index;
    }

    // No free run is long enough, so the pack grows at its end. The record is taken first, so a
    // full table fails before the file is lengthened.
    int32_t index = GetEmptyBlockIndex();
    if (index < 0) return -1;
    int64_t start = 0;
    try {
        // A loaded pack may end in the middle of a cluster. An end at 5.5 clusters puts the new
        // run at cluster 6, since records can only name whole clusters.
        start = RoundUp(m_Stream->Length());
        if (start / kCluster > std::numeric_limits<int32_t>::max()) throw Engine::IOException("Pack is full.");
        m_Stream->SetLength(start + needed);
    } catch (const std::exception&) {
        IndexFree(index);  // keep the empty record reusable
        return -1;
    }
    m_BlockDatas[static_cast<size_t>(index)] = BlockData(static_cast<int32_t>(start / kCluster), static_cast<int32_t>(needed));
    WriteBlock(index);
    return index;
}

// Uses slots freed in this session first, oldest first, then the lowest one never taken.
// m_LowestUnusedString only moves forward, which misses nothing because slots freed later come
// back through the queue.
int32_t FileSystem::AllocString(const std::string& name) {
    int32_t slot;
    bool fresh = false;
    if (!m_FreeStringDatas.empty()) {
        slot = m_FreeStringDatas.front();
        m_FreeStringDatas.pop_front();
    } else {
        const int32_t maxFiles = m_HeaderData.m_MaxFileCount;
        while (m_LowestUnusedString < maxFiles && m_StringUsed[static_cast<size_t>(m_LowestUnusedString)])
            ++m_LowestUnusedString;
        // WriteCore has already compared the file count with the maximum, so this is reached only
        // if the slot marks and the file map disagree.
        if (m_LowestUnusedString >= maxFiles) throw ResFrameworkException("Alloc string internal error.");
        slot = m_LowestUnusedString;
        fresh = true;
    }
    StringData data;
    // A slot used for the first time is written whole, and the random bytes fill the part behind
    // the name. For a reused slot only the length and the name go to disk.
    if (fresh) Utility::Random::GetRandomBytes(data.m_Bytes);
    data = data.SetString(name, m_HeaderData.m_EncryptBytes);
    m_StringUsed[static_cast<size_t>(slot)] = 1;
    WriteStringSlot(slot, data, fresh);
    return slot;
}

// The record must not be in the free index when this is called. It is indexed and written exactly
// once, either here or by the merge, since both need its final length.
void FileSystem::FreeAndMerge(int32_t index) {
    m_BlockDatas[static_cast<size_t>(index)] = m_BlockDatas[static_cast<size_t>(index)].Free();
    if (!TryCombineFreeBlocks(index)) {
        IndexFree(index);
        WriteBlock(index);
    }
}

// Example: a run at cluster 10 with 2 clusters finds a free run that ends at 10 (cluster 7, length
// 3) and one that starts at 12 (length 4), and becomes cluster 7 with length 9. Lengths are
// counted in bytes in the code. False means that nothing changed and the caller still has to index
// the record.
bool FileSystem::TryCombineFreeBlocks(int32_t index) {
    BlockData run = m_BlockDatas[static_cast<size_t>(index)];
    if (run.m_Length == 0) return false;
    int64_t cluster = run.m_ClusterIndex;
    int64_t length = run.m_Length;
    auto before = m_FreeEnds.find(cluster);
    auto after = m_FreeStarts.find(cluster + length / kCluster);
    int32_t previous = before == m_FreeEnds.end() ? -1 : before->second;
    int32_t next = after == m_FreeStarts.end() ? -1 : after->second;
    // Keeps one record from being added twice; when neither side has a neighbour both are -1 and
    // nothing changes.
    if (next == previous) next = -1;
    bool merged = false;
    for (int32_t neighbour : {previous, next}) {
        if (neighbour < 0 || neighbour == index) continue;
        const BlockData n = m_BlockDatas[static_cast<size_t>(neighbour)];
        // Tested against the length gathered so far, so one neighbour may be joined while the
        // other stays a separate run.
        if (length + n.m_Length > kMaxRun) continue;  // too long for one record: stay apart
        // Must come before the record is overwritten, because the old length and cluster are
        // needed to find its index entries.
        UnindexFree(neighbour);
        if (neighbour == previous) cluster = n.m_ClusterIndex;
        length += n.m_Length;
        // The neighbour becomes a spare empty record; the table itself never gets shorter. It is
        // written before the grown record below, so the same clusters are not listed free twice on
        // disk in between.
        m_BlockDatas[static_cast<size_t>(neighbour)] = BlockData::Empty;
        IndexFree(neighbour);
        WriteBlock(neighbour);
        merged = true;
    }
    if (!merged) return false;
    m_BlockDatas[static_cast<size_t>(index)] = BlockData(static_cast<int32_t>(cluster), static_cast<int32_t>(length));
    IndexFree(index);
    WriteBlock(index);
    return true;
}

// The block count at byte 16 is the only header field that changes after Create, so only those 4
// bytes are written.
void FileSystem::WriteHeader() {
    uint8_t count[4];
    PutInt32(count, m_HeaderData.m_BlockCount);
    m_Stream->WriteAt(16, count, sizeof count);
}

// Three 32-bit values in the order that LoadTables reads: name slot, first cluster, length.
// Nothing is flushed here; the public write, rename and delete calls flush once at their end.
void FileSystem::WriteBlock(int32_t index) {
    const BlockData& b = m_BlockDatas[static_cast<size_t>(index)];
    uint8_t record[BlockDataSize];
    PutInt32(record, b.m_StringIndex);
    PutInt32(record + 4, b.m_ClusterIndex);
    PutInt32(record + 8, b.m_Length);
    m_Stream->WriteAt(m_BlockDataOffset + int64_t{BlockDataSize} * index, record, sizeof record);
}

// Writes the length byte followed by the bytes already masked by SetString. With whole unset, a
// name of 5 bytes writes 6 bytes and a cleared slot writes just the 0. A first use must pass true
// to store the filler.
void FileSystem::WriteStringSlot(int32_t slot, const StringData& data, bool whole) {
    uint8_t bytes[StringDataSize];
    bytes[0] = data.m_Length;
    std::memcpy(bytes + 1, data.m_Bytes.data(), data.m_Bytes.size());
    // A reused slot keeps its old padding on disk, so only the length and the name need writing.
    size_t count = whole ? sizeof bytes : size_t{1} + data.m_Length;
    m_Stream->WriteAt(m_StringDataOffset + int64_t{StringDataSize} * slot, bytes, count);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
