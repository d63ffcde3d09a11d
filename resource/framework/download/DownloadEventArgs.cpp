#include "resource/framework/download/DownloadEventArgs.h"

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

std::shared_ptr<DownloadAgentHelperUpdateBytesEventArgs> DownloadAgentHelperUpdateBytesEventArgs::Create(
    std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        throw ResFrameworkException("Bytes are invalid.");
    auto e = ReferencePool::Acquire<DownloadAgentHelperUpdateBytesEventArgs>();
    e->m_Bytes = bytes;
    e->m_Offset = offset;
    e->m_Length = length;
    return e;
}

void DownloadAgentHelperUpdateBytesEventArgs::Clear() {
    m_Bytes = {};
    m_Offset = 0;
    m_Length = 0;
}

std::shared_ptr<DownloadAgentHelperUpdateLengthEventArgs> DownloadAgentHelperUpdateLengthEventArgs::Create(
    int32_t deltaLength) {
    auto e = ReferencePool::Acquire<DownloadAgentHelperUpdateLengthEventArgs>();
    e->m_DeltaLength = deltaLength;
    return e;
}

std::shared_ptr<DownloadAgentHelperCompleteEventArgs> DownloadAgentHelperCompleteEventArgs::Create(int64_t length) {
    auto e = ReferencePool::Acquire<DownloadAgentHelperCompleteEventArgs>();
    e->m_Length = length;
    return e;
}

std::shared_ptr<DownloadAgentHelperErrorEventArgs> DownloadAgentHelperErrorEventArgs::Create(bool deleteDownloading,
                                                                                          std::string errorMessage) {
    auto e = ReferencePool::Acquire<DownloadAgentHelperErrorEventArgs>();
    e->m_DeleteDownloading = deleteDownloading;
    e->m_ErrorMessage = std::move(errorMessage);
    return e;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
