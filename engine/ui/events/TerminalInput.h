#pragma once
// TerminalInput: simulated input typed at the player's terminal, one command a line:
//   tap x y                      a mouse tap at a screen point
//   drag x0 y0 x1 y1 frames      press, move over that many frames, release
//   wheel dy                     the mouse wheel at the last pointer position
//   type text                    text for the focused input field (the rest of the line)
//   snapshot name                a picture of the screen, saved under the data folder
// A line that is not one of these answers the usage. A snapshot name is joined under the data folder with
// SafeJoin; a name that would leave it is refused with a message.
// TerminalReader reads lines on a thread of its own and hands each to the main thread: a frame never waits for
// the terminal.
#include <atomic>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace Engine {

class TerminalInput {
public:
    // Called with the full path a snapshot is to be written to.
    using SnapshotWriter = std::function<void(const std::string& path)>;

    static const char* Usage();
    // Runs one line; false (and the usage or the refusal in `message`) when it is not a valid command.
    static bool Execute(std::string_view line, const std::string& dataFolder, const SnapshotWriter& snapshot,
                        std::string& message);
};

class TerminalReader {
public:
    // Each line read goes to `onLine` on the main thread (through MainThread::Post). The stream must outlive the
    // reader unless it is the process's standard input (a reader still waiting there is let go at destruction).
    TerminalReader(std::istream& in, std::function<void(const std::string&)> onLine);
    ~TerminalReader();
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;
    // The stream ended (or failed).
    bool Finished() const noexcept;

private:
    struct Shared;
    std::shared_ptr<Shared> m_Shared;
    std::thread m_Thread;
};

}  // namespace Engine
