// restool payload: the hot-update payloads of the hotdll folder and their list version.dat.
//
//   restool payload build HOTDLL_DIR --aot FILE... --hot FILE... [--extra FILE...] [--addend N]
//                                  scrambles each file into HOTDLL_DIR under its own name and writes version.dat
//                                  naming the --aot files, then the --hot files, in order (extras such as the
//                                  scenes bundle are scrambled but not listed)
//   restool payload show VERSION_DAT   the two lists as JSON; a damaged list exits 1 with the reader's error
//   restool payload scramble IN OUT [--addend N]
//   restool payload unscramble IN OUT [--addend N]
// The addend defaults to the build's (the launcher's). Every output replaces its file through a temporary.
#include "apps/restool/Restool.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/io/File.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/entry/ResourceVersion.h"

namespace {

using Travok::Launcher::ResourceUpdateHelper;
using Travok::Launcher::ResourceVersion;

constexpr const char* kUsage =
    "  restool payload build HOTDLL_DIR --aot FILE... --hot FILE... [--extra FILE...] [--addend N]\n"
    "  restool payload show VERSION_DAT\n"
    "  restool payload scramble IN OUT [--addend N]\n"
    "  restool payload unscramble IN OUT [--addend N]";

[[noreturn]] void Bad(const std::string& message) { throw Restool::UsageError{message}; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint8_t ParseAddend(const std::string& text) {
    std::size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        Bad("--addend takes a number from 0 to 255, not '" + text + "'");
    }
    if (used != text.size() || v > 255) Bad("--addend takes a number from 0 to 255, not '" + text + "'");
    return static_cast<uint8_t>(v);
}

std::string BaseName(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Scramble(const std::string& in, const std::string& out, uint8_t addend) {
    std::vector<uint8_t> bytes = ReadAll(in);
    ResourceVersion::Xor(bytes, addend);
    Engine::File::WriteAllBytesAtomic(out, bytes);
}

int Build(const Restool::Args& args) {
    if (args.size() < 2) Restool::BadCommandLine("build needs HOTDLL_DIR and files");
    const std::string dir = args[1];
    std::vector<std::string> aot, hot, extra;
    std::vector<std::string>* into = nullptr;
    uint8_t addend = ResourceVersion::kAddend;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--aot") into = &aot;
        else if (a == "--hot") into = &hot;
        else if (a == "--extra") into = &extra;
        else if (a == "--addend") {
            if (++i >= args.size()) Restool::BadCommandLine("--addend needs a value");
            addend = ParseAddend(args[i]);
        } else if (!into) Bad("'" + a + "' comes before --aot, --hot or --extra");
        else into->push_back(a);
    }
    if (aot.empty() && hot.empty()) Bad("build needs --aot or --hot files");
    std::vector<std::string> aotNames, hotNames;
    std::set<std::string> seen;
    auto place = [&](const std::string& file, std::vector<std::string>* names) {
        const std::string name = BaseName(file);
        // The launcher reads only plain names inside hotdll; refuse what it would refuse.
        if (!ResourceUpdateHelper::IsPlainFileName(name) || name == ResourceVersion::FileName)
            Bad("'" + name + "' cannot be a payload name");
        if (!seen.insert(name).second) Bad("two payloads are named '" + name + "'");
        Scramble(file, dir + "/" + name, addend);
        if (names) names->push_back(name);
    };
    Engine::File::WriteAllBytesAtomic(dir + "/.restool-check", {});  // fails early for a folder we cannot write
    std::remove((dir + "/.restool-check").c_str());
    for (const std::string& f : aot) place(f, &aotNames);
    for (const std::string& f : hot) place(f, &hotNames);
    for (const std::string& f : extra) place(f, nullptr);
    Engine::File::WriteAllBytesAtomic(dir + "/" + ResourceVersion::FileName, ResourceVersion::Serialize(aotNames, hotNames));
    std::printf("%s\n", nlohmann::json({{"aot", aotNames}, {"hot", hotNames}, {"extra", extra.size()}}).dump().c_str());
    return 0;
}

int Show(const Restool::Args& args) {
    if (args.size() != 2) Restool::BadCommandLine("show takes VERSION_DAT");
    ResourceVersion version;
    std::string error;
    if (!version.Deserialize(ReadAll(args[1]), &error)) {
        std::fprintf(stderr, "restool payload: %s is damaged: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n",
                nlohmann::json({{"aot", version.AotAssemblyNames()}, {"hot", version.HotUpdateAssemblyNames()}})
                    .dump(2)
                    .c_str());
    return 0;
}

int Xor(const Restool::Args& args) {
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--addend")) Restool::BadCommandLine(args[0] + " takes IN OUT [--addend N]");
    Scramble(args[1], args[2], args.size() == 5 ? ParseAddend(args[4]) : ResourceVersion::kAddend);
    return 0;
}

int Payload(const Restool::Args& args) {
    if (args.empty()) Restool::BadCommandLine("payload needs a sub-command");
    if (args[0] == "build") return Build(args);
    if (args[0] == "show") return Show(args);
    if (args[0] == "scramble" || args[0] == "unscramble") return Xor(args);
    Restool::BadCommandLine("unknown payload sub-command '" + args[0] + "'");
}

const Restool::RestoolCommand kRegistration("payload", kUsage, &Payload);

}  // namespace
