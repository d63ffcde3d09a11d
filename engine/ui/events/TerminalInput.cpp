/*
 * Parses terminal lines into calls on SimulatedInputModule and feeds such lines from a stream
 * without blocking the main thread. Execute only queues input; its effect comes when the module
 * later processes the queue. It checks all arguments before queueing, so a refused line leaves the
 * queue and the last pointer position as they were. TerminalReader's thread does nothing but read
 * and post, and the callback runs wherever MainThread runs its posted work.
 */
#include "engine/ui/events/TerminalInput.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/MainThread.h"
#include "engine/io/SafeJoin.h"
#include "engine/ui/events/SimulatedInputModule.h"

namespace Engine {
namespace {

// The words are views into the caller's line, so they are valid only as long as its text; Execute
// also relies on this to find a word's offset.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The end check refuses trailing characters, as in "12px". from_chars accepts "nan" and "inf", so
// those need the isfinite test. On a failed parse `out` may stay unset, and the short-circuit
// keeps it from being read.
bool Number(std::string_view text, float& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

bool Integer(std::string_view text, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Set when a tap or drag is queued, not when it plays: after "drag 0 0 50 20 4" a wheel uses (50,
// 20) at once. Before any pointer command it is (0, 0).
Vector2 g_LastPointer{0, 0};

}  // namespace

const char* TerminalInput::Usage() {
    return "usage: tap x y | drag x0 y0 x1 y1 frames | wheel dy | type text | snapshot name";
}

bool TerminalInput::Execute(std::string_view line, const std::string& dataFolder, const SnapshotWriter& snapshot,
                            std::string& message) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    message.clear();
    auto usage = [&] {
        message = Usage();
        return false;
    };
    if (w.empty()) return usage();
    if (w[0] == "tap" && w.size() == 3) {
        float x, y;
        if (!Number(w[1], x) || !Number(w[2], y)) return usage();
        g_LastPointer = {x, y};
        SimulatedInputModule::Tap({x, y});
        return true;
    }
    if (w[0] == "drag" && w.size() == 6) {
        float x0, y0, x1, y1;
        int frames;
        // Drag queues a move for each frame, so the upper bound also limits how much one line can
        // queue.
        if (!Number(w[1], x0) || !Number(w[2], y0) || !Number(w[3], x1) || !Number(w[4], y1) || !Integer(w[5], frames) ||
            frames < 1 || frames > 100000)
            return usage();
        g_LastPointer = {x1, y1};
        SimulatedInputModule::Drag({x0, y0}, {x1, y1}, frames);
        return true;
    }
    if (w[0] == "wheel" && w.size() == 2) {
        float dy;
        if (!Number(w[1], dy)) return usage();
        SimulatedInputModule::Wheel(g_LastPointer, dy);
        return true;
    }
    if (w[0] == "type" && w.size() >= 2) {
        // Everything after the command word, spaces included.
        const size_t at = static_cast<size_t>(w[1].data() - line.data());
        // For "type hello  world" the second word starts at offset 5, and substr(5) keeps both
        // inner spaces. Trailing blanks stay too, as only line ends were trimmed.
        SimulatedInputModule::TypeText(std::string(line.substr(at)));
        return true;
    }
    if (w[0] == "snapshot" && w.size() == 2) {
        std::string path;
        try {
            path = SafeJoin(dataFolder, w[1]);
        } catch (const ArgumentException&) {
            message = "snapshot name refused: '" + std::string(w[1]) + "' must stay inside the data folder";
            return false;
        }
        // An empty writer is allowed: the name is still checked and the command still succeeds.
        if (snapshot) snapshot(path);
        return true;
    }
    return usage();
}

// Owned jointly by the reader, its thread and every posted line, so lines still waiting run even
// after the reader is destroyed. Whatever onLine captures must therefore outlive those lines, not
// just the reader.
struct TerminalReader::Shared {
    std::function<void(const std::string&)> onLine;
    std::atomic<bool> finished{false};
};

TerminalReader::TerminalReader(std::istream& in, std::function<void(const std::string&)> onLine)
    : m_Shared(std::make_shared<Shared>()) {
    m_Shared->onLine = std::move(onLine);
    std::shared_ptr<Shared> shared = m_Shared;
    m_Thread = std::thread([shared, &in] {
        std::string line;
        while (std::getline(in, line)) {
            MainThread::Post([shared, line] {
                if (shared->onLine) shared->onLine(line);
            });
        }
        // Set after the last Post, so Finished() means every line has been handed over, though not
        // necessarily run.
        shared->finished = true;
    });
}

TerminalReader::~TerminalReader() {
    if (!m_Thread.joinable()) return;
    // A terminal may never end its stream: a reader still waiting is let go (it holds only the shared state).
    if (m_Shared->finished)
        m_Thread.join();
    else
        m_Thread.detach();
}

bool TerminalReader::Finished() const noexcept { return m_Shared->finished; }

}  // namespace Engine
