#include "engine/net/DownloadHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Engine {

const std::vector<uint8_t>& DownloadHandler::Data() const {
    static const std::vector<uint8_t> kNone;
    return kNone;
}

std::string DownloadHandler::Text() const {
    const std::vector<uint8_t>& d = Data();
    return std::string(d.begin(), d.end());
}

bool DownloadHandler::Deliver(const uint8_t* data, std::size_t length) {
    constexpr std::size_t kMaxPiece = static_cast<std::size_t>(std::numeric_limits<int>::max());
    while (length > 0) {
        std::size_t n = std::min(length, kMaxPiece);
        if (!ReceiveData(data, static_cast<int>(n))) return false;
        data += n;
        length -= n;
    }
    return true;
}

bool DownloadHandlerBuffer::ReceiveData(const uint8_t* data, int length) {
    m_Data.insert(m_Data.end(), data, data + length);
    return true;
}

namespace {

// The buffers of the last large bodies, kept when their handlers go: the next large body fills pages that
// are already mapped instead of having fresh ones zeroed for it, which costs more than the copy itself.
constexpr std::size_t kSpareFrom = std::size_t{4} << 20;
constexpr std::size_t kMaxSpares = 2;

struct Spares {
    std::mutex lock;
    std::vector<std::vector<uint8_t>> buffers;
};

Spares& TheSpares() {
    static Spares* spares = new Spares;  // never destroyed: handlers may go during exit
    return *spares;
}

}  // namespace

DownloadHandlerBuffer::~DownloadHandlerBuffer() {
    if (m_Data.capacity() < kSpareFrom) return;
    Spares& spares = TheSpares();
    std::lock_guard<std::mutex> guard(spares.lock);
    if (spares.buffers.size() >= kMaxSpares) return;
    m_Data.clear();
    spares.buffers.push_back(std::move(m_Data));
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length) {
    // A hint only: a lying server must not make us reserve gigabytes up front.
    constexpr uint64_t kMaxReserve = 64ull << 20;
    const auto wanted = static_cast<std::size_t>(std::min(length, kMaxReserve));
    if (wanted >= kSpareFrom && m_Data.empty() && m_Data.capacity() < wanted) {
        Spares& spares = TheSpares();
        std::lock_guard<std::mutex> guard(spares.lock);
        for (auto it = spares.buffers.begin(); it != spares.buffers.end(); ++it) {
            // One that fits without holding far more than the body needs.
            if (it->capacity() >= wanted && it->capacity() / 2 <= wanted) {
                m_Data.swap(*it);
                spares.buffers.erase(it);
                return;
            }
        }
    }
    m_Data.reserve(wanted);
#ifdef __linux__
    // A large body is written once, front to back: in huge pages it costs a few hundred page faults
    // instead of one per 4 KB.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (m_Data.capacity() >= 2 * kHugePage) {
        const auto begin = reinterpret_cast<std::uintptr_t>(m_Data.data());
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (begin + m_Data.capacity()) & ~(kHugePage - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

DownloadHandlerScript::DownloadHandlerScript() : m_Own(kDefaultBufferSize), m_Buffer(m_Own) {}

DownloadHandlerScript::DownloadHandlerScript(std::span<uint8_t> buffer) : m_Buffer(buffer) {}

bool DownloadHandlerScript::Deliver(const uint8_t* data, std::size_t length) {
    if (m_Buffer.empty()) return length == 0;  // nowhere to put the body: stop the request
    while (length > 0) {
        std::size_t n = std::min(length, m_Buffer.size());
        std::memcpy(m_Buffer.data(), data, n);
        if (!ReceiveData(m_Buffer.data(), static_cast<int>(n))) return false;
        data += n;
        length -= n;
    }
    return true;
}

}  // namespace Engine
