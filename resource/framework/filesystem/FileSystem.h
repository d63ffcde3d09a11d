#pragma once
// FileSystem: a file pack ("GFF"): one ordinary file holding many named files.
//
//   offset 0        header (20 bytes): "GFF", version 0, 4-byte name key, max files F, max blocks B,
//                   block records in use n
//   offset 20       block table, 12 bytes per record: name slot, cluster, length
//   20 + 12 B       name table, 256 bytes per slot: length, then the name's UTF-8 bytes XORed with the key
//   D               data area of 4096-byte clusters (D = table end rounded up to 4096)
//
// A block record with a name slot is a file; one with slot -1 is a free run of whole clusters, or,
// with length 0, an empty record kept for reuse. Free runs are indexed by size (best fit, oldest
// first among equals) and by both ends (merging neighbours), so allocation and freeing take
// logarithmic time. Load checks the header and every record against the file and refuses a damaged
// pack. Main thread only.
#include "resource/framework/filesystem/FileSystemStream.h"
#include "resource/framework/filesystem/IFileSystem.h"

#include <array>
#include <deque>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem {

class FileSystem final : public IFileSystem {
public:
    static constexpr int32_t ClusterSize = 4096;
    static constexpr int32_t CachedBytesLength = 4096;
    static constexpr int32_t HeaderDataSize = 20;
    static constexpr int32_t BlockDataSize = 12;
    static constexpr int32_t StringDataSize = 256;

    struct HeaderData {
        static constexpr int32_t HeaderLength = 3;
        static constexpr int32_t EncryptBytesLength = 4;
        static constexpr std::array<uint8_t, 3> Header{'G', 'F', 'F'};

        HeaderData() = default;
        // Version 0, a new random key, no records yet.
        HeaderData(int32_t maxFileCount, int32_t maxBlockCount);
        HeaderData(uint8_t version, std::array<uint8_t, 4> encryptBytes, int32_t maxFileCount, int32_t maxBlockCount,
                   int32_t blockCount);
        HeaderData SetBlockCount(int32_t blockCount) const;
        bool IsValid() const;

        std::array<uint8_t, 3> m_Header{};
        uint8_t m_Version = 0;
        std::array<uint8_t, 4> m_EncryptBytes{};
        int32_t m_MaxFileCount = 0;
        int32_t m_MaxBlockCount = 0;
        int32_t m_BlockCount = 0;
    };

    struct BlockData {
        static const BlockData Empty;
        BlockData() = default;
        BlockData(int32_t clusterIndex, int32_t length) : m_StringIndex(-1), m_ClusterIndex(clusterIndex), m_Length(length) {}
        BlockData(int32_t stringIndex, int32_t clusterIndex, int32_t length)
            : m_StringIndex(stringIndex), m_ClusterIndex(clusterIndex), m_Length(length) {}
        bool Using() const { return m_StringIndex >= 0; }
        int32_t StringIndex() const { return m_StringIndex; }
        int32_t ClusterIndex() const { return m_ClusterIndex; }
        int32_t Length() const { return m_Length; }
        // The same clusters as a free run (length rounded up to whole clusters).
        BlockData Free() const;

        int32_t m_StringIndex = -1;
        int32_t m_ClusterIndex = 0;
        int32_t m_Length = 0;
    };

    // One name slot: a length and up to 255 scrambled UTF-8 bytes.
    struct StringData {
        uint8_t m_Length = 0;
        std::array<uint8_t, 255> m_Bytes{};
        // None for an empty slot.
        std::optional<std::string> GetString(const std::array<uint8_t, 4>& key) const;
        // Raises ResFrameworkException "String '{0}' is too long." beyond 255 UTF-8 bytes.
        StringData SetString(const std::string& value, const std::array<uint8_t, 4>& key) const;
        StringData Clear() const;
    };

    // Raises ResFrameworkException for counts out of range (F < 1, B < 1, F > B), an empty path,
    // access Unspecified or no stream. The new pack is exactly D bytes long.
    static std::shared_ptr<FileSystem> Create(const std::string& fullPath, FileSystemAccess access,
                                              std::unique_ptr<FileSystemStream> stream, int32_t maxFileCount,
                                              int32_t maxBlockCount);
    // None (and the stream closed) for a damaged pack: a bad header, counts out of range, tables
    // beyond the file, a record outside the data area or overlapping another, a free run that is not
    // whole clusters, a file without a name or a name used twice.
    static std::shared_ptr<FileSystem> Load(const std::string& fullPath, FileSystemAccess access,
                                            std::unique_ptr<FileSystemStream> stream);
    // Closes the stream and empties the tables; the pack refuses reads and writes afterwards.
    void Shutdown();
    ~FileSystem() override;

    const std::string& FullPath() const override { return m_FullPath; }
    FileSystemAccess Access() const override { return m_Access; }
    int32_t FileCount() const override { return static_cast<int32_t>(m_FileDatas.size()); }
    int32_t MaxFileCount() const override { return m_HeaderData.m_MaxFileCount; }

    FileInfo GetFileInfo(const std::string& name) override;
    std::vector<FileInfo> GetAllFileInfos() override;
    void GetAllFileInfos(std::vector<FileInfo>* results) override;
    bool HasFile(const std::string& name) override;

    std::optional<std::vector<uint8_t>> ReadFile(const std::string& name) override;
    bool ReadFile(const std::string& name, FileSystemBuffer* buffer) override;
    int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer) override;
    int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex) override;
    int32_t ReadFile(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    int32_t ReadFile(const std::string& name, Engine::Stream* stream) override;
    std::optional<std::vector<uint8_t>> ReadFileSegment(const std::string& name, int32_t length) override;
    std::optional<std::vector<uint8_t>> ReadFileSegment(const std::string& name, int32_t offset, int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer) override;
    int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer) override;
    int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer, int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, int32_t offset, std::span<uint8_t> buffer, int32_t startIndex,
                            int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, Engine::Stream* stream, int32_t length) override;
    int32_t ReadFileSegment(const std::string& name, int32_t offset, Engine::Stream* stream, int32_t length) override;

    bool WriteFile(const std::string& name, std::span<const uint8_t> buffer) override;
    bool WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex) override;
    bool WriteFile(const std::string& name, std::span<const uint8_t> buffer, int32_t startIndex, int32_t length) override;
    bool WriteFile(const std::string& name, Engine::Stream* stream) override;
    bool WriteFile(const std::string& name, const std::string& filePath) override;
    bool SaveAsFile(const std::string& name, const std::string& filePath) override;
    bool RenameFile(const std::string& oldName, const std::string& newName) override;
    bool DeleteFile(const std::string& name) override;
    bool CheckCanReleaseFileStream() override;

    // Inspection for tools and tests.
    const HeaderData& GetHeaderData() const { return m_HeaderData; }
    const std::vector<BlockData>& GetBlockDatas() const { return m_BlockDatas; }
    // Index of the block record of a file, or -1.
    int32_t GetBlockIndex(const std::string& name) const;
    // Bytes in free runs of nonzero length, and their number.
    int64_t FreeBytes() const;
    int32_t FreeRunCount() const;
    int64_t DataOffset() const { return m_FileDataOffset; }

private:
    FileSystem(const std::string& fullPath, FileSystemAccess access, std::unique_ptr<FileSystemStream> stream);
    bool LoadTables();

    void CheckReadable() const;
    void CheckWritable() const;
    // Block index of a name, or -1; raises "Name is invalid." for an empty name.
    int32_t Find(const std::string& name) const;
    void CountWholeRead(const std::string& name);
    // Reads a clipped segment of a file; the common core of the segment forms.
    int32_t ReadSegmentInto(int32_t block, int64_t offset, int64_t length, uint8_t* out);
    bool WriteCore(const std::string& name, const uint8_t* data, int32_t length, Engine::Stream* source);

    int32_t AllocBlock(int64_t length);
    int32_t GetEmptyBlockIndex();
    int32_t AllocString(const std::string& name);
    void FreeAndMerge(int32_t index);
    bool TryCombineFreeBlocks(int32_t index);
    void IndexFree(int32_t index);
    void UnindexFree(int32_t index);
    void WriteHeader();
    void WriteBlock(int32_t index);
    void WriteStringSlot(int32_t slot, const StringData& data, bool whole);

    std::string m_FullPath;
    FileSystemAccess m_Access;
    std::unique_ptr<FileSystemStream> m_Stream;
    // File name -> block record, with the order the name was added in (the order files are listed in).
    struct FileEntry {
        int32_t block;
        uint64_t order;
    };
    std::unordered_map<std::string, FileEntry> m_FileDatas;
    uint64_t m_NextFileOrder = 0;
    void MapFile(std::string name, int32_t block);
    std::unordered_map<std::string, int32_t> m_readedFileDatas;
    std::vector<BlockData> m_BlockDatas;
    // Free records by (length, order indexed, record); empty records sit at length 0.
    std::set<std::tuple<int32_t, uint64_t, int32_t>> m_FreeBlockIndexes;
    std::vector<uint64_t> m_FreeOrder;  // per record: its order key in the index, 0 when not indexed
    uint64_t m_NextFreeOrder = 1;
    std::unordered_map<int64_t, int32_t> m_FreeStarts;  // first cluster of a nonzero free run -> record
    std::unordered_map<int64_t, int32_t> m_FreeEnds;    // cluster after a nonzero free run -> record
    std::vector<uint8_t> m_StringUsed;                  // per name slot: in use
    std::deque<int32_t> m_FreeStringDatas;              // slots freed by deletions, reused oldest first
    int32_t m_LowestUnusedString = 0;                   // every slot below it is in use or queued
    HeaderData m_HeaderData;
    int64_t m_BlockDataOffset = 0;
    int64_t m_StringDataOffset = 0;
    int64_t m_FileDataOffset = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::FileSystem
