#pragma once
// restool: one executable, one file per command group. A group registers itself with a static
// RestoolCommand object; main() dispatches on the first argument.
#include <string>
#include <vector>

namespace Restool {

using Args = std::vector<std::string>;
// Returns the exit code: 0 on success, 1 for bad input (the handler has written the message to stderr).
using Handler = int (*)(const Args& args);

struct RestoolCommand {
    RestoolCommand(const char* group, const char* usage, Handler handler);
};

// Thrown by handlers for bad input; main() prints the message to stderr and exits 1.
struct UsageError {
    std::string message;
};

}  // namespace Restool
