#pragma once
// The main-thread queue: completions from worker threads (web, DNS, Java callbacks) are posted here
// and run by the player at the start of the next frame, in posting order.
#include <exception>
#include <functional>

namespace Engine {

class MainThread {
public:
    // Safe from any thread. The work runs on the main thread during the next Drain.
    static void Post(std::function<void()> work);

    // Runs every item posted before the call; items posted while draining wait for the next frame,
    // so a completion that posts again cannot starve the frame. Returns the number run.
    // An exception escaping an item is passed to the handler (the player logs it) and draining goes on; one
    // that is not a std::exception reaches the handler as an "UnknownException" engine exception.
    static int Drain(const std::function<void(const std::exception&)>& onException = {});

    // The thread that created the player (or the first to ask) is the main thread.
    static void BindToCurrentThread();
    static bool IsMainThread();

    // Items waiting; for tests and for the player's idle check.
    static int Pending();

    // Drops every waiting item; for tests that restart in-process.
    static void Reset();
};

}  // namespace Engine
