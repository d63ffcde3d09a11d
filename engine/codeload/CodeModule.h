#pragma once
// Code modules loaded from bytes.
//
// A code module is a shared object for this machine, handed over as bytes (downloaded and unscrambled by the
// launcher). It is written to an in-memory file (memfd, sealed against change once written) and opened by
// the dynamic loader with immediate binding and global symbols, so every unresolved name is bound at once
// and later modules see the symbols of earlier ones. Its static initialisers run while it loads: they
// register its types (engine/reflect); afterwards an exported `extern "C" void EngineModuleInitialize()`, when
// present, is called once, to fill the game's hooks. The process exports the engine's and the system's symbols
// (the player and the test programs are built with exported symbols), which is what modules link against.
// Modules are never unloaded.
//
// Checks before the loader sees the bytes: an ELF shared object of this machine's class, byte order and
// architecture, whose headers and loadable segments lie inside the bytes (a truncated module would otherwise
// fault when touched); the SHA-256 the caller expects, when given; the trust list, when SetRequireTrusted is on.
// Anything refused raises BadImageFormatException with a message that says why; nothing is loaded then.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Exceptions.h"

namespace Engine {

class BadImageFormatException : public SystemException {
public:
    BadImageFormatException() : SystemException("Format of the executable (.dll) or library (.exe) is invalid.") {}
    explicit BadImageFormatException(const std::string& message) : SystemException(message) {}
    const char* TypeName() const noexcept override { return "BadImageFormatException"; }
};

struct CodeModule {
    std::string name;
    std::string sha256;  // lower-case hex of the bytes
    void* handle = nullptr;
};

class CodeModules {
public:
    static constexpr const char* kInitializeSymbol = "EngineModuleInitialize";

    // Loads the module, or answers the one already loaded from the same bytes (under whichever name it was
    // first loaded: bytes are mapped and initialised once). Raises BadImageFormatException for bytes refused by
    // the checks or by the loader (an unresolved symbol, say), InvalidOperationException for a name already
    // loaded from other bytes, or for an initialiser that raised: the module then stays loaded, and every later
    // load of those bytes raises the same error. expectedSha256: hex, case ignored; empty: not checked.
    static const CodeModule& Load(std::span<const uint8_t> bytes, const std::string& name,
                                  std::string_view expectedSha256 = {});
    // None when no module of that name was loaded.
    static const CodeModule* Find(const std::string& name);
    static std::vector<std::string> LoadedNames();
    // An exported symbol of the module; null when it has none.
    static void* Symbol(const CodeModule& module, const char* symbol);

    // Trust list: with RequireTrusted on, only modules whose SHA-256 is listed are loaded.
    static void Trust(std::string_view sha256Hex);
    static void SetRequireTrusted(bool require) noexcept;
    static bool RequireTrusted() noexcept;

    static std::string Sha256Hex(std::span<const uint8_t> bytes);
    // Why the bytes are not a loadable shared object for this machine; empty when they pass.
    static std::string CheckImage(std::span<const uint8_t> bytes);
};

}  // namespace Engine
