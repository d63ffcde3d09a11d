#pragma once
// Runs a shell command as tests and benchmarks run the built tools: standard output and error together, and the
// exit code (-1 when the command did not exit by itself).
#include <string>

namespace Testing {

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

ProcessResult RunCommand(const std::string& command);

}  // namespace Testing
