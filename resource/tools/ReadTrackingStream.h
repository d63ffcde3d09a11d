#pragma once
// ReadTrackingStream: reads through another stream and remembers where the last read began, so that a tool can
// say at which byte a damaged list stopped the reader. The list readers close their stream when they fail; a
// close here is recorded but leaves the inner stream open, and the offset stays readable.
#include <cstdint>

#include "engine/io/Stream.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ReadTrackingStream final : public Engine::Stream {
public:
    explicit ReadTrackingStream(Engine::Stream& inner) : m_Inner(inner) {}

    // The offset of the last read, or -1 before the first.
    int64_t LastReadOffset() const { return m_LastRead; }

    bool CanRead() const override { return !m_Closed && m_Inner.CanRead(); }
    bool CanWrite() const override { return false; }
    bool CanSeek() const override { return !m_Closed && m_Inner.CanSeek(); }
    int64_t Length() const override { return m_Inner.Length(); }
    int64_t Position() const override { return m_Inner.Position(); }
    void SetPosition(int64_t position) override { m_Inner.SetPosition(position); }
    void SetLength(int64_t length) override { m_Inner.SetLength(length); }
    size_t Read(uint8_t* buffer, size_t count) override {
        Mark();
        return m_Inner.Read(buffer, count);
    }
    int ReadByte() override {
        Mark();
        return m_Inner.ReadByte();
    }
    void Write(const uint8_t* data, size_t count) override { m_Inner.Write(data, count); }
    void Close() override { m_Closed = true; }
    bool IsClosed() const override { return m_Closed; }

private:
    void Mark() {
        if (m_Inner.CanSeek()) m_LastRead = m_Inner.Position();
    }

    Engine::Stream& m_Inner;
    int64_t m_LastRead = -1;
    bool m_Closed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
