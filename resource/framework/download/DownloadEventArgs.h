#pragma once
// The download module's records: what the manager reports to its subscribers, and what an agent helper
// reports to its agent. All come from the reference pool and go back after their handlers ran, so a
// handler must not keep them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

// Start, update and success share one shape.
template <typename Self>
class DownloadProgressEventArgs : public ResFrameworkEventArgs {
public:
    int32_t SerialId() const { return m_SerialId; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t CurrentLength() const { return m_CurrentLength; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }

    static std::shared_ptr<Self> Create(int32_t serialId, std::string downloadPath, std::string downloadUri,
                                        int32_t currentLength, ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<Self>();
        e->m_SerialId = serialId;
        e->m_DownloadPath = std::move(downloadPath);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_CurrentLength = currentLength;
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_SerialId = 0;
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_CurrentLength = 0;
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_DownloadPath;
    std::string m_DownloadUri;
    int32_t m_CurrentLength = 0;
    ResFrameworkUserData m_UserData;
};

class DownloadStartEventArgs final : public DownloadProgressEventArgs<DownloadStartEventArgs> {};
class DownloadUpdateEventArgs final : public DownloadProgressEventArgs<DownloadUpdateEventArgs> {};
class DownloadSuccessEventArgs final : public DownloadProgressEventArgs<DownloadSuccessEventArgs> {};

class DownloadFailureEventArgs final : public ResFrameworkEventArgs {
public:
    int32_t SerialId() const { return m_SerialId; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }

    static std::shared_ptr<DownloadFailureEventArgs> Create(int32_t serialId, std::string downloadPath,
                                                            std::string downloadUri, std::string errorMessage,
                                                            ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<DownloadFailureEventArgs>();
        e->m_SerialId = serialId;
        e->m_DownloadPath = std::move(downloadPath);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_ErrorMessage = std::move(errorMessage);
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_SerialId = 0;
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_ErrorMessage.clear();
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_DownloadPath;
    std::string m_DownloadUri;
    std::string m_ErrorMessage;
    ResFrameworkUserData m_UserData;
};

// One received chunk; the bytes are the helper's receive buffer and are valid only during the call.
class DownloadAgentHelperUpdateBytesEventArgs final : public ResFrameworkEventArgs {
public:
    std::span<const uint8_t> GetBytes() const { return m_Bytes; }
    int32_t Offset() const { return m_Offset; }
    int32_t Length() const { return m_Length; }
    static std::shared_ptr<DownloadAgentHelperUpdateBytesEventArgs> Create(std::span<const uint8_t> bytes,
                                                                          int32_t offset, int32_t length);
    void Clear() override;

private:
    std::span<const uint8_t> m_Bytes;
    int32_t m_Offset = 0;
    int32_t m_Length = 0;
};

class DownloadAgentHelperUpdateLengthEventArgs final : public ResFrameworkEventArgs {
public:
    int32_t DeltaLength() const { return m_DeltaLength; }
    static std::shared_ptr<DownloadAgentHelperUpdateLengthEventArgs> Create(int32_t deltaLength);
    void Clear() override { m_DeltaLength = 0; }

private:
    int32_t m_DeltaLength = 0;
};

class DownloadAgentHelperCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    // Total bytes received.
    int64_t Length() const { return m_Length; }
    static std::shared_ptr<DownloadAgentHelperCompleteEventArgs> Create(int64_t length);
    void Clear() override { m_Length = 0; }

private:
    int64_t m_Length = 0;
};

class DownloadAgentHelperErrorEventArgs final : public ResFrameworkEventArgs {
public:
    // Whether the temporary file must be deleted.
    bool DeleteDownloading() const { return m_DeleteDownloading; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    static std::shared_ptr<DownloadAgentHelperErrorEventArgs> Create(bool deleteDownloading, std::string errorMessage);
    void Clear() override {
        m_DeleteDownloading = false;
        m_ErrorMessage.clear();
    }

private:
    bool m_DeleteDownloading = false;
    std::string m_ErrorMessage;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
