#pragma once
// Frames for tests that have no player: each frame drains the main-thread queue, as the player does at the
// start of its frame, then sleeps a little so worker threads get on.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/MainThread.h"

namespace Testing {

// Runs frames until `done` holds (checked after each drain). Returns the frames run, or -1 when `done`
// still fails after maxFrames.
inline int RunFramesUntil(const std::function<bool()>& done, int maxFrames = 5000,
                          std::chrono::microseconds frameSleep = std::chrono::microseconds(1000)) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
        Engine::MainThread::Drain();
        if (done()) return frame;
        std::this_thread::sleep_for(frameSleep);
    }
    return -1;
}

// Runs exactly `frames` frames.
inline void RunFrames(int frames, std::chrono::microseconds frameSleep = std::chrono::microseconds(1000)) {
    for (int i = 0; i < frames; ++i) {
        Engine::MainThread::Drain();
        std::this_thread::sleep_for(frameSleep);
    }
}

}  // namespace Testing
