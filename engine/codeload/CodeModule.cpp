#include "engine/codeload/CodeModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/log/Log.h"

namespace Engine {

namespace {

struct State {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<CodeModule>> modules;
    // SHA-256 of a module whose initialiser raised -> the error every later load of those bytes raises.
    std::map<std::string, std::string> failedInitialisers;
    std::set<std::string> trusted;
    bool requireTrusted = false;
};
State& S() {
    static State s;
    return s;
}

std::string LowerHex(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "code modules: unknown machine"
#endif

bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    int Get() const { return m_Fd; }
    void Keep() { m_Fd = -1; }

private:
    int m_Fd;
};

}  // namespace

std::string CodeModules::Sha256Hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw CryptographicException("SHA-256 failed.");
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string CodeModules::CheckImage(std::span<const uint8_t> bytes) {
    static_assert(sizeof(void*) == 8, "code modules are 64-bit objects");
    if (bytes.size() < sizeof(Elf64_Ehdr)) return "it is too short to be a shared object";
    Elf64_Ehdr h;
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "it is not an ELF object";
    if (h.e_ident[EI_CLASS] != ELFCLASS64) return "it is not a 64-bit object";
    if (h.e_ident[EI_DATA] != ELFDATA2LSB) return "it is not a little-endian object";
    if (h.e_type != ET_DYN) return "it is not a shared object";
    if (h.e_machine != kMachine) return "it is built for another machine";
    const uint64_t size = bytes.size();
    if (h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phnum == 0 ||
        !Inside(h.e_phoff, static_cast<uint64_t>(h.e_phnum) * sizeof(Elf64_Phdr), size))
        return "its program headers lie outside the bytes";
    if (h.e_shoff != 0 && (h.e_shentsize != sizeof(Elf64_Shdr) ||
                           !Inside(h.e_shoff, static_cast<uint64_t>(h.e_shnum) * sizeof(Elf64_Shdr), size)))
        return "its section headers lie outside the bytes";
    bool loadable = false;
    for (uint16_t i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, bytes.data() + h.e_phoff + static_cast<uint64_t>(i) * sizeof(Elf64_Phdr), sizeof(p));
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC) continue;
        loadable |= p.p_type == PT_LOAD;
        if (!Inside(p.p_offset, p.p_filesz, size)) return "a segment lies outside the bytes (truncated module)";
        if (p.p_filesz > p.p_memsz) return "a segment is larger in the file than in memory";
    }
    if (!loadable) return "it has nothing to load";
    return {};
}

const CodeModule& CodeModules::Load(std::span<const uint8_t> bytes, const std::string& name,
                                    std::string_view expectedSha256) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    const std::string label = name.empty() ? std::string("<unnamed>") : name;
    auto refuse = [&](const std::string& why) -> BadImageFormatException {
        return BadImageFormatException("Could not load the code module '" + label + "': " + why + ".");
    };
    const std::string hash = Sha256Hex(bytes);
    if (!expectedSha256.empty() && LowerHex(expectedSha256) != hash)
        throw refuse("its bytes do not match the expected SHA-256");
    if (s.requireTrusted && s.trusted.count(hash) == 0) throw refuse("its SHA-256 is not on the trust list");
    for (const auto& m : s.modules) {
        if (m->name != name || m->sha256 == hash) continue;
        throw InvalidOperationException("A code module named '" + label +
                                        "' is already loaded from other bytes; modules are never replaced.");
    }
    // The same bytes map once, whatever the name: a second copy would run its initialisers again and its type
    // registrations would be dropped as duplicates. A failed initialiser stays failed: nothing runs it again.
    for (const auto& m : s.modules) {
        if (m->sha256 != hash) continue;
        if (auto failed = s.failedInitialisers.find(hash); failed != s.failedInitialisers.end())
            throw InvalidOperationException(failed->second);
        return *m;
    }
    if (std::string why = CheckImage(bytes); !why.empty()) throw refuse(why);

    FileDescriptor fd(::memfd_create(label.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd.Get() < 0) throw refuse(std::string("no in-memory file (") + std::strerror(errno) + ")");
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw refuse(std::string("writing the in-memory file failed (") + std::strerror(errno) + ")");
        done += static_cast<size_t>(n);
    }
    // What was checked is what the loader maps.
    if (::fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        throw refuse(std::string("sealing the in-memory file failed (") + std::strerror(errno) + ")");
    const std::string path = "/proc/self/fd/" + std::to_string(fd.Get());
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
        const char* err = ::dlerror();
        throw refuse(std::string("the loader refused it: ") + (err ? err : "unknown error"));
    }
    // The loader knows a module by its path; keeping the in-memory file open keeps that path unique, so a
    // later module never gets a reused descriptor number and with it the earlier module's handle.
    fd.Keep();
    s.modules.push_back(std::make_unique<CodeModule>(CodeModule{name, hash, handle}));
    const CodeModule& module = *s.modules.back();
    if (auto init = reinterpret_cast<void (*)()>(::dlsym(handle, kInitializeSymbol))) {
        std::string failure;
        try {
            init();
        } catch (const std::exception& e) {
            failure = Log::DescribeException(e);
        } catch (...) {
            failure = "UnknownException: An exception of an unknown kind was raised.";
        }
        if (!failure.empty()) {
            const std::string message = "The code module '" + label + "' failed to initialise: " + failure;
            s.failedInitialisers.emplace(hash, message);
            throw InvalidOperationException(message);
        }
    }
    return module;
}

const CodeModule* CodeModules::Find(const std::string& name) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    for (const auto& m : s.modules)
        if (m->name == name) return m.get();
    return nullptr;
}

std::vector<std::string> CodeModules::LoadedNames() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (const auto& m : s.modules) out.push_back(m->name);
    return out;
}

void* CodeModules::Symbol(const CodeModule& module, const char* symbol) {
    if (module.handle == nullptr || symbol == nullptr) return nullptr;
    return ::dlsym(module.handle, symbol);
}

void CodeModules::Trust(std::string_view sha256Hex) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.trusted.insert(LowerHex(sha256Hex));
}

void CodeModules::SetRequireTrusted(bool require) noexcept {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.requireTrusted = require;
}

bool CodeModules::RequireTrusted() noexcept {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.requireTrusted;
}

}  // namespace Engine
