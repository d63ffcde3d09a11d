#include "resource/framework/download/DownloadCounter.h"

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

std::shared_ptr<DownloadCounter::DownloadCounterNode> DownloadCounter::DownloadCounterNode::Create() {
    return ReferencePool::Acquire<DownloadCounterNode>();
}

DownloadCounter::DownloadCounter(float updateInterval, float recordInterval)
    : m_UpdateInterval(updateInterval), m_RecordInterval(recordInterval) {
    if (!(updateInterval > 0)) throw ResFrameworkException("Update interval is invalid.");
    if (!(recordInterval > 0)) throw ResFrameworkException("Record interval is invalid.");
    Reset();
}

DownloadCounter::~DownloadCounter() { Reset(); }

void DownloadCounter::SetUpdateInterval(float value) {
    if (!(value > 0)) throw ResFrameworkException("Update interval is invalid.");
    m_UpdateInterval = value;
    Reset();
}

void DownloadCounter::SetRecordInterval(float value) {
    if (!(value > 0)) throw ResFrameworkException("Record interval is invalid.");
    m_RecordInterval = value;
    Reset();
}

void DownloadCounter::Reset() {
    while (auto* node = m_DownloadCounterNodes.First()) {
        std::shared_ptr<DownloadCounterNode> value = std::move(node->Value());
        m_DownloadCounterNodes.RemoveFirst();
        ReferencePool::Release(std::move(value));
    }
    m_CurrentSpeed = 0;
    m_Accumulator = 0;
    m_TimeLeft = 0;
}

void DownloadCounter::Update(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    if (m_DownloadCounterNodes.Count() <= 0) return;

    m_Accumulator += realElapseSeconds;
    if (m_Accumulator > m_RecordInterval) m_Accumulator = m_RecordInterval;
    m_TimeLeft -= realElapseSeconds;
    for (const auto& node : m_DownloadCounterNodes) node->Update(realElapseSeconds);

    while (auto* first = m_DownloadCounterNodes.First()) {
        if (first->Value()->ElapseSeconds() < m_RecordInterval) break;
        std::shared_ptr<DownloadCounterNode> value = std::move(first->Value());
        m_DownloadCounterNodes.RemoveFirst();
        ReferencePool::Release(std::move(value));
    }
    if (m_DownloadCounterNodes.Count() <= 0) {
        Reset();
        return;
    }
    if (m_TimeLeft > 0) return;

    int64_t totalDownloadLength = 0;
    for (const auto& node : m_DownloadCounterNodes) totalDownloadLength += node->DownloadedLength();
    m_CurrentSpeed = m_Accumulator > 0 ? static_cast<float>(static_cast<double>(totalDownloadLength) / m_Accumulator) : 0;
    m_TimeLeft += m_UpdateInterval;
}

void DownloadCounter::RecordDownloadedLength(int64_t downloadedLength) {
    if (downloadedLength <= 0) return;
    if (auto* last = m_DownloadCounterNodes.Last()) {
        if (last->Value()->ElapseSeconds() < m_UpdateInterval) {
            last->Value()->AddDownloadedLength(downloadedLength);
            return;
        }
    }
    auto node = DownloadCounterNode::Create();
    node->AddDownloadedLength(downloadedLength);
    m_DownloadCounterNodes.AddLast(std::move(node));
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
