#include "apps/restool/Restool.h"

#include <cstdio>
#include <exception>
#include <map>

namespace Restool {
namespace {

struct Entry {
    const char* usage;
    Handler handler;
};

std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

void PrintUsage() {
    std::fprintf(stderr, "usage: restool <command> ...\n");
    for (const auto& [name, entry] : Commands()) std::fprintf(stderr, "%s\n", entry.usage);
}

}  // namespace

RestoolCommand::RestoolCommand(const char* group, const char* usage, Handler handler) {
    Commands()[group] = Entry{usage, handler};
}

}  // namespace Restool

int main(int argc, char** argv) {
    using namespace Restool;
    if (argc < 2) {
        PrintUsage();
        return 1;
    }
    auto it = Commands().find(argv[1]);
    if (it == Commands().end()) {
        std::fprintf(stderr, "restool: unknown command '%s'\n", argv[1]);
        PrintUsage();
        return 1;
    }
    Args args(argv + 2, argv + argc);
    try {
        return it->second.handler(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "restool %s: %s\n%s\n", argv[1], e.message.c_str(), it->second.usage);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "restool %s: %s\n", argv[1], e.what());
        return 1;
    }
}
