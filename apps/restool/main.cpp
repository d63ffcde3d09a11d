/*
 * Dispatches a command line to one of the handlers registered by name. RestoolCommand objects fill
 * the map behind Commands(); main looks up argv[1] there, answers help and version requests itself
 * and passes the remaining arguments to the handler, whose result becomes the exit code. A missing
 * or unknown command and a CommandLineError exit with 2, the other caught exceptions with 1.
 * Requested help goes to stdout, errors to stderr.
 */
#include "apps/restool/Restool.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>

namespace Restool {
namespace {

struct Entry {
    const char* usage;
    Handler handler;
};

std::map<std::string, Entry>& Commands() {
    // Built on first use, so a RestoolCommand at namespace scope can register before main, in
    // whatever order static objects are initialized.
    static std::map<std::string, Entry> commands;
    return commands;
}

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: restool <command> ...     (restool <command> --help, restool --version)\n");
    for (const auto& [name, entry] : Commands()) std::fprintf(to, "%s\n", entry.usage);
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// `restool <command> ... --help` asks for help unless a `--` ended the options before it.
bool AsksForHelp(const Args& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (IsHelp(a)) return true;
    }
    return false;
}

}  // namespace

RestoolCommand::RestoolCommand(const char* group, const char* usage, Handler handler) {
    // Only the usage pointer is stored, so the text must outlive the map. Registering a group
    // twice keeps the later entry.
    Commands()[group] = Entry{usage, handler};
}

}  // namespace Restool

int main(int argc, char** argv) {
    using namespace Restool;
    if (argc < 2) {
        std::fprintf(stderr, "restool: missing command\n");
        PrintUsage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (IsHelp(command)) {
        PrintUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("restool %s\n", TRAVOK_VERSION);
        return 0;
    }
    auto it = Commands().find(command);
    if (it == Commands().end()) {
        std::fprintf(stderr, "restool: unknown %s '%s'\n", command.starts_with("-") ? "option" : "command",
                     command.c_str());
        PrintUsage(stderr);
        return 2;
    }
    Args args(argv + 2, argv + argc);
    if (AsksForHelp(args)) {
        std::printf("usage:\n%s\n", it->second.usage);
        return 0;
    }
    try {
        return it->second.handler(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "restool %s: %s\n%s\n", argv[1], e.message.c_str(), it->second.usage);
        return 2;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "restool %s: %s\n%s\n", argv[1], e.message.c_str(), it->second.usage);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "restool %s: %s\n", argv[1], e.what());
        return 1;
    }
}
