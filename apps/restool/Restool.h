#pragma once
// restool: one executable, one file per command group. A group registers itself with a static
// RestoolCommand object; main() dispatches on the first argument.
#include <string>
#include <vector>

namespace Restool {

using Args = std::vector<std::string>;
// Returns the exit code: 0 on success, 1 for bad input, 2 for a malformed command line (the handler has written
// the message to stderr).
using Handler = int (*)(const Args& args);

struct RestoolCommand {
    RestoolCommand(const char* group, const char* usage, Handler handler);
};

// Thrown by handlers for bad input (a missing file, a bad value); main() prints the message and the group's usage
// to stderr and exits 1.
struct UsageError {
    std::string message;
};

// Thrown for a command line of the wrong shape (unknown sub-command or option, wrong argument count); main()
// prints the message and the group's usage to stderr and exits 2.
struct CommandLineError : UsageError {};

[[noreturn]] inline void BadCommandLine(const std::string& message) { throw CommandLineError{{message}}; }

}  // namespace Restool
