/*
 * Runs the built restool through the shell and hands back its exit code and output. RunTool sends
 * both streams to files in the caller's folder and reads them back afterwards; RunToolOnTerminal
 * does the same for standard output but gives the tool a pseudo-terminal as standard error. The
 * output files have fixed names, so runs that share a folder must follow one another.
 */
#pragma once
// Test support for the restool tests: runs the built tool and captures what it wrote.
#include <pty.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace RestoolTest {

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// A file that can't be opened gives an empty string, so a test can't tell it from an empty file.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments are single-quoted for the shell, so paths with spaces pass through unchanged.
inline Result RunTool(const std::string& folder, std::initializer_list<std::string> args) {
    std::string cmd = RESTOOL_PATH;
    for (const auto& a : args) {
        std::string quoted = "'";
        // A single quote can't be escaped inside single quotes, so it closes the quoting, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " " + quoted + "'";
    }
    std::string out = folder + "/.stdout", err = folder + "/.stderr";
    int status = std::system((cmd + " >'" + out + "' 2>'" + err + "'").c_str());
    // Death by signal is reported the way a shell does it, as 128 plus the signal number: signal 9
    // gives 137.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return Result{code, Slurp(out), Slurp(err)};
}

// As RunTool, but standard error is a terminal (a pseudo-terminal the test reads); `err` is what it showed.
inline Result RunToolOnTerminal(const std::string& folder, std::initializer_list<std::string> args) {
    std::string cmd = RESTOOL_PATH;
    for (const auto& a : args) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " " + quoted + "'";
    }
    const std::string out = folder + "/.stdout";
    // With output and input redirected, standard error is the one stream still connected to the
    // terminal.
    cmd += " >'" + out + "' </dev/null";
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) return Result{-1, {}, "forkpty failed"};
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit ends the child without running the exit handlers it
        // inherited from the test process.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Reads until the terminal closes, which Linux reports as an error and not as end of file.
    // This has to come before waitpid, since a child blocked on a full terminal buffer would never
    // exit.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return Result{code, Slurp(out), shown};
}

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "restool_XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder, so it needs a
        // writable buffer.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace RestoolTest
