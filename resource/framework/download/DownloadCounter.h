#pragma once
// DownloadCounter: the current download speed, as the bytes of a sliding window (the record interval)
// over the time covered, refreshed every update interval.
#include <cstdint>
#include <memory>

#include "resource/framework/base/IReference.h"
#include "resource/framework/base/ResFrameworkLinkedList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

class DownloadCounter {
public:
    // One update interval's worth of received bytes.
    class DownloadCounterNode final : public IReference {
    public:
        int64_t DownloadedLength() const { return m_DownloadedLength; }
        float ElapseSeconds() const { return m_ElapseSeconds; }
        static std::shared_ptr<DownloadCounterNode> Create();
        void Update(float elapseSeconds) { m_ElapseSeconds += elapseSeconds; }
        void AddDownloadedLength(int64_t length) { m_DownloadedLength += length; }
        void Clear() override {
            m_DownloadedLength = 0;
            m_ElapseSeconds = 0;
        }

    private:
        int64_t m_DownloadedLength = 0;
        float m_ElapseSeconds = 0;
    };

    // Intervals not above 0 raise "Update interval is invalid." / "Record interval is invalid.".
    DownloadCounter(float updateInterval, float recordInterval);
    ~DownloadCounter();
    DownloadCounter(const DownloadCounter&) = delete;
    DownloadCounter& operator=(const DownloadCounter&) = delete;

    float UpdateInterval() const { return m_UpdateInterval; }
    void SetUpdateInterval(float value);
    float RecordInterval() const { return m_RecordInterval; }
    void SetRecordInterval(float value);
    // Bytes per second.
    float CurrentSpeed() const { return m_CurrentSpeed; }

    void Shutdown() { Reset(); }
    void Update(float elapseSeconds, float realElapseSeconds);
    void RecordDownloadedLength(int64_t downloadedLength);

private:
    void Reset();

    ResFrameworkLinkedList<std::shared_ptr<DownloadCounterNode>> m_DownloadCounterNodes;
    float m_UpdateInterval;
    float m_RecordInterval;
    float m_CurrentSpeed = 0;
    float m_Accumulator = 0;
    float m_TimeLeft = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
