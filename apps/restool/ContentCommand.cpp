// restool content: content folders for a server and the matching package folder.
//
//   restool content build SRC_DIR OUT_DIR --app-version V --resource-version N [--package DIR] [--sign-key KEY]
//                         [--level L]
//
// OUT_DIR receives the gzipped updatable list under its hashed name, every resource under its hashed
// name and version.json (the list's lengths and hash codes, also printed); the package folder (default
// OUT_DIR/package) the package and read-only lists, the built-in remote list and the shipped resources.
// SRC_DIR/content.json may set load types, packs, groups and which files ship (see ContentBuilder.h).
// --sign-key names a PEM Ed25519 private key: SRC_DIR/hotdll/codemanifest.dat is written first, signing the
// code payloads version.dat names, and is listed and served with them. --level sets the gzip level of the served
// files, 0 to 12: the default 1 is the fastest; 6 makes text about a tenth smaller at several times the cost.
//
//   restool content verify SERVER_DIR
//
// checks a built server folder against its version.json and list (see ContentVerifier.h): each fault on stderr,
// a summary on stdout, exit 1 on any fault. A terminal shows a progress line while it works.
#include "apps/restool/Restool.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/base/Exceptions.h"

#include "resource/tools/ContentBuilder.h"
#include "resource/tools/ContentVerifier.h"

namespace {

using Travok::Managers::ResourceManagerV2::Runtime::ContentBuilder;
using Travok::Managers::ResourceManagerV2::Runtime::ContentBuildOptions;
using Travok::Managers::ResourceManagerV2::Runtime::ContentVerifier;

const char* const kUsage =
    "  restool content build SRC_DIR OUT_DIR --app-version V --resource-version N [--package DIR] [--sign-key KEY]\n"
    "                        [--level L]   gzip level of the served files, 0-12 (default 1, fastest)\n"
    "  restool content verify SERVER_DIR";

[[noreturn]] void Bad(const std::string& message) { throw Restool::UsageError{message}; }

// A progress line only where someone watches it; a pipe or log file gets the faults and the summary alone.
std::function<void(size_t, size_t)> TerminalProgress(const char* doing) {
    if (isatty(STDERR_FILENO) != 1) return {};
    return [doing](size_t done, size_t total) {
        std::fprintf(stderr, "\r%s %zu/%zu files", doing, done, total);
        if (done == total) std::fprintf(stderr, "\r\033[K");
    };
}

int Verify(const Restool::Args& args) {
    if (args.size() != 2 || args[1].starts_with("--")) Restool::BadCommandLine("verify takes one server folder");
    const auto report = ContentVerifier::Verify(args[1], TerminalProgress("verifying"));
    for (const std::string& fault : report.faults) std::fprintf(stderr, "restool content verify: %s\n", fault.c_str());
    std::printf("%d files, %lld bytes checked: %s\n", report.checkedFiles, static_cast<long long>(report.checkedBytes),
                report.Ok() ? "all right" : (std::to_string(report.faults.size()) + " faults").c_str());
    return report.Ok() ? 0 : 1;
}

int ContentMain(const Restool::Args& args) {
    if (!args.empty() && args[0] == "verify") return Verify(args);
    if (args.empty() || args[0] != "build") Restool::BadCommandLine("unknown subcommand");
    ContentBuildOptions options;
    bool haveApp = false, haveResource = false;
    std::string signKey;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--app-version" && hasValue) {
            options.applicableGameVersion = args[++i];
            haveApp = true;
        } else if (a == "--resource-version" && hasValue) {
            options.internalResourceVersion = args[++i];
            haveResource = true;
        } else if (a == "--package" && hasValue) {
            options.packageFolder = args[++i];
        } else if (a == "--sign-key" && hasValue) {
            signKey = args[++i];
            if (signKey.empty()) Bad("--sign-key needs a key file");
        } else if (a == "--level" && hasValue) {
            const std::string& level = args[++i];
            if (level.empty() || level.size() > 2 || level.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(level) > 12)
                Bad("--level needs a whole number from 0 to 12, not '" + level + "'");
            options.compressionLevel = std::stoi(level);
        } else if (a.rfind("--", 0) == 0) {
            Restool::BadCommandLine("unknown or incomplete option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) Restool::BadCommandLine("build takes a source and an output folder");
    if (!haveApp || !haveResource) Restool::BadCommandLine("build needs --app-version and --resource-version");
    if (options.internalResourceVersion.empty() ||
        options.internalResourceVersion.find_first_not_of("0123456789") != std::string::npos)
        Bad("--resource-version needs a decimal number, not '" + options.internalResourceVersion + "'");
    if (!signKey.empty()) {
        std::ifstream in(signKey, std::ios::binary);
        if (!in) throw Engine::IOException("The signing key '" + signKey + "' cannot be read.");
        std::stringstream text;
        text << in.rdbuf();
        options.signingKeyPem = text.str();
        if (options.signingKeyPem.empty()) throw Engine::IOException("The signing key '" + signKey + "' is empty.");
    }
    options.sourceFolder = positional[0];
    options.outputFolder = positional[1];
    options.progress = TerminalProgress("building");
    const auto result = ContentBuilder::Build(options);
    std::printf("%s\n", result.ToJson().c_str());
    return 0;
}

const Restool::RestoolCommand kContentCommand("content", kUsage, ContentMain);

}  // namespace
