#pragma once
// Receivers of a web request's response body. They are called on the main thread only, in arrival order.
//
//   DownloadHandler        base: the body arrives through ReceiveData
//   DownloadHandlerBuffer  keeps the whole body in memory
//   DownloadHandlerScript  hands the body over in pieces of at most its buffer's size (4096 bytes by default),
//                          each copied into that one buffer, for callers that stream to disk
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class WebRequest;

class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;

    // True once the request has ended and every byte of the body has been handed over.
    bool IsDone() const { return m_Done; }

    // The body kept so far; empty for handlers that do not keep it.
    virtual const std::vector<uint8_t>& Data() const;
    // Data() as UTF-8 text.
    std::string Text() const;

protected:
    // One piece of the body. Returning false aborts the request.
    virtual bool ReceiveData(const uint8_t* data, int length) = 0;
    // The length the server announced, before the first piece; not called when it announced none.
    virtual void ReceiveContentLength(uint64_t length) { (void)length; }
    // The body is complete (not called for a request that failed or was aborted).
    virtual void CompleteContent() {}

private:
    friend class WebRequest;
    // Splits what arrived into the pieces this handler takes.
    virtual bool Deliver(const uint8_t* data, std::size_t length);

    bool m_Done = false;
};

class DownloadHandlerBuffer final : public DownloadHandler {
public:
    DownloadHandlerBuffer() = default;
    ~DownloadHandlerBuffer() override;
    DownloadHandlerBuffer(const DownloadHandlerBuffer&) = delete;
    DownloadHandlerBuffer& operator=(const DownloadHandlerBuffer&) = delete;

    const std::vector<uint8_t>& Data() const override { return m_Data; }

protected:
    bool ReceiveData(const uint8_t* data, int length) override;
    void ReceiveContentLength(uint64_t length) override;

private:
    std::vector<uint8_t> m_Data;
};

class DownloadHandlerScript : public DownloadHandler {
public:
    static constexpr int kDefaultBufferSize = 4096;

    // With a buffer of its own of kDefaultBufferSize bytes.
    DownloadHandlerScript();
    // Over the caller's buffer, which must outlive the handler; pieces are at most buffer.size() bytes.
    explicit DownloadHandlerScript(std::span<uint8_t> buffer);

protected:
    // `data` points at the start of the receive buffer and holds `length` bytes.
    bool ReceiveData(const uint8_t* data, int length) override {
        (void)data;
        (void)length;
        return true;
    }

private:
    bool Deliver(const uint8_t* data, std::size_t length) override;

    std::vector<uint8_t> m_Own;
    std::span<uint8_t> m_Buffer;
};

}  // namespace Engine
