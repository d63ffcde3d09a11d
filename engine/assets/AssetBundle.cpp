#include "engine/assets/AssetBundle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/AssetLookup.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/AssetWorker.h"
#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"

ENGINE_REGISTER_TYPE(Engine::AssetBundle, "Engine.AssetBundle", Engine::TypeRegistry::kCoreModule)
    .Base<Engine::Object>();
ENGINE_REGISTER_TYPE(Engine::AssetBundleCreateRequest, "Engine.AssetBundleCreateRequest",
                     Engine::TypeRegistry::kCoreModule)
    .NoFactory()
    .Method("DisableCompatibilityChecks", &Engine::AssetBundleCreateRequest::DisableCompatibilityChecks,
            Engine::MethodAccess::Private);

namespace Engine {

// The bytes of a loaded bundle with its checked table and name indexes. Shared with running jobs and scene
// loads, so unloading a bundle never pulls bytes from under them.
// Memory for file reads: not zero-filled, in 2 MiB pages for large bundles, and the last two large buffers
// released are kept for the next loads. Fresh memory costs a page fault per page on first touch, which on
// some machines makes a large bundle's load slower than reading it; a reused buffer is already mapped.
// Spare buffers are returned to the system by ReleaseSpareBuffers (run by the unload of unused assets).
class RawBuffer;
namespace {
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kSpareLimit = 2;
// Entries up to this size are decoded on the thread that asks for them.
constexpr uint64_t kInlineDecodeBytes = 16u << 10;
struct SpareBuffer {
    void* p;
    size_t capacity;
};
std::mutex& SpareMutex() {
    static std::mutex m;
    return m;
}
std::vector<SpareBuffer>& Spares() {
    static std::vector<SpareBuffer> spares;
    return spares;
}
}  // namespace

class RawBuffer {
public:
    RawBuffer() = default;
    RawBuffer(const RawBuffer&) = delete;
    RawBuffer& operator=(const RawBuffer&) = delete;
    ~RawBuffer() {
        if (m_P == nullptr) return;
        if (m_Capacity >= kHugePage) {
            std::lock_guard lock(SpareMutex());
            if (Spares().size() < kSpareLimit) {
                Spares().push_back({m_P, m_Capacity});
                return;
            }
        }
        std::free(m_P);
    }
    bool Allocate(size_t n) {
        if (n >= kHugePage) {
            {
                std::lock_guard lock(SpareMutex());
                auto& spares = Spares();
                for (size_t i = 0; i < spares.size(); ++i) {
                    // Reuse a spare that fits without holding far more than needed.
                    if (spares[i].capacity >= n && spares[i].capacity / 2 <= n) {
                        m_P = static_cast<uint8_t*>(spares[i].p);
                        m_Capacity = spares[i].capacity;
                        spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
                        return true;
                    }
                }
            }
            const size_t capacity = (n + kHugePage - 1) / kHugePage * kHugePage;
            void* p = nullptr;
            if (::posix_memalign(&p, kHugePage, capacity) != 0) return false;
            ::madvise(p, capacity, MADV_HUGEPAGE);
            m_P = static_cast<uint8_t*>(p);
            m_Capacity = capacity;
            return true;
        }
        m_P = static_cast<uint8_t*>(std::malloc(n == 0 ? 1 : n));
        m_Capacity = n;
        return m_P != nullptr;
    }
    uint8_t* get() const noexcept { return m_P; }

private:
    uint8_t* m_P = nullptr;
    size_t m_Capacity = 0;
};

struct BundleData {
    RawBuffer raw;  // file reads
    std::vector<uint8_t> owned;      // memory loads keep the caller's vector
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    std::vector<BundleEntry> entries;
    std::unordered_map<std::string, int> byName, byFile, byStem;  // lower-case keys

    std::span<const uint8_t> Bytes() const { return {data, static_cast<size_t>(size)}; }
    std::span<const uint8_t> Payload(int i) const {
        const BundleEntry& e = entries[static_cast<size_t>(i)];
        return {data + e.offset, static_cast<size_t>(e.length)};
    }
};

namespace {

std::atomic<int> g_FailNext{0};
std::atomic<int64_t> g_Reads{0};

std::vector<AssetBundle*>& LoadedList() {
    static std::vector<AssetBundle*> list;
    return list;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Counts a read and tells whether the test hook makes it fail.
bool StartRead() {
    g_Reads.fetch_add(1);
    int n = g_FailNext.load();
    while (n > 0 && !g_FailNext.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}

// Checks the bytes and builds the indexes; null with a reason for invalid data.
std::shared_ptr<BundleData> Index(std::shared_ptr<BundleData> d, std::string* why) {
    auto entries = BundleReader::ReadEntries(d->Bytes(), true, why);
    if (!entries) return nullptr;
    d->entries = std::move(*entries);
    for (int i = 0; i < static_cast<int>(d->entries.size()); ++i) {
        const std::string& name = d->entries[static_cast<size_t>(i)].name;
        d->byName.emplace(Lower(name), i);
        d->byFile.emplace(Lower(FileNameOf(name)), i);
        d->byStem.emplace(Lower(AssetDecoder::ObjectNameOf(name)), i);
    }
    return d;
}

std::shared_ptr<BundleData> FromMemory(std::vector<uint8_t> bytes, std::string* why) {
    if (StartRead()) {
        *why = "the read failed (test hook)";
        return nullptr;
    }
    auto d = std::make_shared<BundleData>();
    d->owned = std::move(bytes);
    d->data = d->owned.data();
    d->size = d->owned.size();
    if (auto h = BundleReader::ReadHeader(d->Bytes(), d->size, why)) d->size = h->totalLength;
    else return nullptr;
    return Index(std::move(d), why);
}

class Fd {
public:
    explicit Fd(int fd) : m_Fd(fd) {}
    ~Fd() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

bool ReadAt(int fd, uint8_t* into, uint64_t count, uint64_t at) {
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, 1u << 30));
        const ssize_t got = ::pread(fd, into, chunk, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        at += static_cast<uint64_t>(got);
        count -= static_cast<uint64_t>(got);
    }
    return true;
}

// progress(fraction) is called from the reading thread after each chunk.
std::shared_ptr<BundleData> FromFile(const std::string& path, uint64_t offset, std::string* why,
                                     const std::function<void(float)>& progress = {}) {
    if (StartRead()) {
        *why = "the read failed (test hook)";
        return nullptr;
    }
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        *why = std::string("the file cannot be opened (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        return nullptr;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (offset > fileSize) {
        *why = "the offset " + std::to_string(offset) + " lies past the file's end";
        return nullptr;
    }
    uint8_t head[BundleHeader::kSize];
    const uint64_t available = fileSize - offset;
    if (available < BundleHeader::kSize || !ReadAt(fd.Get(), head, BundleHeader::kSize, offset)) {
        *why = "shorter than a bundle header";
        return nullptr;
    }
    auto h = BundleReader::ReadHeader(head, available, why);
    if (!h) return nullptr;
    auto d = std::make_shared<BundleData>();
    d->size = h->totalLength;
    if (d->size > SIZE_MAX / 2 || !d->raw.Allocate(static_cast<size_t>(d->size))) {
        *why = "not enough memory for " + std::to_string(d->size) + " bytes";
        return nullptr;
    }
    d->data = d->raw.get();
    std::memcpy(d->raw.get(), head, BundleHeader::kSize);
    constexpr uint64_t kChunk = 8u << 20;
    for (uint64_t done = BundleHeader::kSize; done < d->size;) {
        const uint64_t n = std::min(kChunk, d->size - done);
        if (!ReadAt(fd.Get(), d->raw.get() + done, n, offset + done)) {
            *why = "the file ended early or could not be read";
            return nullptr;
        }
        done += n;
        if (progress) progress(static_cast<float>(static_cast<double>(done) / static_cast<double>(d->size)) * 0.9f);
    }
    return Index(std::move(d), why);
}

// A restart mimicking a new process starts with no bundle loaded and no test failures pending.
void ResetBundles() {
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::FailNextReads(0);
    AssetBundle::ReleaseSpareBuffers();
}
ENGINE_PROCESS_RESET_HOOK(&ResetBundles);

void LogInvalid(const std::string& what, const std::string& why) {
    Log::Error("The asset bundle '" + what + "' cannot be loaded: " + why + ".");
}

std::vector<Ref<Object>> Filter(const std::vector<Ref<Object>>& objects, const std::type_info* type, bool all) {
    std::vector<Ref<Object>> out;
    for (const auto& o : objects) {
        if (!o || !IsAssetOfType(*o, type)) continue;
        out.push_back(o);
        if (!all) break;
    }
    return out;
}

}  // namespace

// ---- lifetime ----

AssetBundle::AssetBundle(Key, std::shared_ptr<const BundleData> data, std::string name)
    : Object(std::move(name)), m_Data(std::move(data)), m_Objects(m_Data->entries.size()) {}

AssetBundle::~AssetBundle() { Detach(); }

Ref<AssetBundle> AssetBundle::Adopt(std::shared_ptr<const BundleData> data, std::string name) {
    auto bundle = MakeObject<AssetBundle>(Key(), std::move(data), std::move(name));
    LoadedList().push_back(bundle.Get());
    bool hasScenes = false;
    for (const auto& e : bundle->m_Data->entries) hasScenes |= e.kind == BundleEntryKind::Scene;
    if (hasScenes) {
        std::shared_ptr<const BundleData> d = bundle->m_Data;
        bundle->m_SceneProvider = SceneManager::AddSceneProvider(
            [d](const std::string& query) -> std::optional<SceneSource> {
                const std::string q = Lower(query);
                for (int i = 0; i < static_cast<int>(d->entries.size()); ++i) {
                    const BundleEntry& e = d->entries[static_cast<size_t>(i)];
                    if (e.kind != BundleEntryKind::Scene) continue;
                    const std::string stem = AssetDecoder::ObjectNameOf(e.name);
                    const std::string lowName = Lower(e.name);
                    // The path also matches without its ".scene"; a scene entry named otherwise keeps its name.
                    const std::string_view extension = SceneManager::kSceneFileExtension;
                    const bool hasExtension = lowName.size() > extension.size() &&
                                              std::string_view(lowName).substr(lowName.size() - extension.size()) == extension;
                    const bool match = query == stem || q == lowName ||
                                       (hasExtension && q == lowName.substr(0, lowName.size() - extension.size()));
                    if (!match) continue;
                    return SceneSource{stem, e.name, [d, i](Scene scene) {
                                           auto bytes = d->Payload(i);
                                           Document::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                            bytes.size()))
                                               .LoadInto(scene);
                                       }};
                }
                return std::nullopt;
            });
    }
    return bundle;
}

void AssetBundle::Detach() {
    if (m_Detached) return;
    m_Detached = true;
    auto& list = LoadedList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_SceneProvider != 0) SceneManager::RemoveSceneProvider(m_SceneProvider);
    m_SceneProvider = 0;
}

void AssetBundle::DestroyNow() {
    Detach();
    // The bytes go now, not when the last reference to the destroyed bundle does; running jobs and scene
    // loads hold their own share.
    static const std::shared_ptr<const BundleData> empty = std::make_shared<BundleData>();
    m_Data = empty;
    m_Objects.clear();
    MarkDestroyed();
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (m_Detached) return;
    Detach();
    if (unloadAllLoadedObjects) {
        for (auto& objects : m_Objects)
            for (auto& o : objects)
                if (o) Object::DestroyImmediate(Ref<Object>(o));
    }
    Object::DestroyImmediate(this);
}

std::vector<Ref<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<Ref<AssetBundle>> out;
    for (AssetBundle* b : LoadedList()) out.push_back(Ref<AssetBundle>(b));
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

// ---- loading ----

Ref<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
    std::string why;
    auto data = FromFile(path, offset, &why);
    if (!data) {
        LogInvalid(path, why);
        return {};
    }
    return Adopt(std::move(data), FileNameOf(path));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path, uint64_t offset) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    auto progressPending = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<AssetBundleCreateRequest> weak = request;
    AssetWorker::Run([request, path, offset, progressPending, weak] {
        std::string why;
        auto progress = [&](float p) {
            if (progressPending->exchange(true)) return;  // one progress post in flight is enough
            MainThread::Post([weak, p, progressPending] {
                progressPending->store(false);
                if (auto r = weak.lock()) r->SetProgress(p);
            });
        };
        std::shared_ptr<BundleData> data = FromFile(path, offset, &why, progress);
        MainThread::Post([request, data = std::move(data), why, path]() mutable {
            if (data) request->m_Bundle = Adopt(std::move(data), FileNameOf(path));
            else LogInvalid(path, why);
            request->Complete();
        });
    });
    return request;
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    std::string why;
    auto data = FromMemory(std::move(bytes), &why);
    if (!data) {
        LogInvalid("<memory>", why);
        return {};
    }
    return Adopt(std::move(data), "<memory>");
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes) {
    return LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    auto input = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    AssetWorker::Run([request, input] {
        std::string why;
        std::shared_ptr<BundleData> data = FromMemory(std::move(*input), &why);
        MainThread::Post([request, data = std::move(data), why]() mutable {
            if (data) request->m_Bundle = Adopt(std::move(data), "<memory>");
            else LogInvalid("<memory>", why);
            request->Complete();
        });
    });
    return request;
}

// ---- contents ----

bool AssetBundle::IsStreamedSceneAssetBundle() const noexcept {
    if (m_Data->entries.empty()) return false;
    for (const auto& e : m_Data->entries)
        if (e.kind != BundleEntryKind::Scene) return false;
    return true;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : m_Data->entries)
        if (e.kind != BundleEntryKind::Scene) out.push_back(e.name);
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (const auto& e : m_Data->entries)
        if (e.kind == BundleEntryKind::Scene) out.push_back(e.name);
    return out;
}

int AssetBundle::FindEntry(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto* index : {&m_Data->byName, &m_Data->byFile, &m_Data->byStem}) {
        auto it = index->find(key);
        if (it != index->end()) return it->second;
    }
    return -1;
}

bool AssetBundle::Contains(const std::string& name) const { return FindEntry(name) >= 0; }

std::vector<std::string> AssetBundle::GetDependencies(const std::string& name) const {
    const int i = FindEntry(name);
    return i < 0 ? std::vector<std::string>() : m_Data->entries[static_cast<size_t>(i)].dependencies;
}

uint64_t AssetBundle::SizeInBytes() const noexcept { return m_Data->size; }

// ---- assets ----

std::vector<Ref<Object>> AssetBundle::Materialise(int index) {
    auto& objects = m_Objects[static_cast<size_t>(index)];
    // Objects destroyed elsewhere are made again.
    if (!objects.empty() && objects.front()) return objects;
    objects.clear();
    const BundleEntry& e = m_Data->entries[static_cast<size_t>(index)];
    if (e.kind == BundleEntryKind::Scene) {
        Log::Error("The scene '" + e.name + "' of the asset bundle '" + Name() +
                   "' loads through the scene manager, not as an asset.");
        return {};
    }
    try {
        DecodedAsset decoded = AssetDecoder::Decode(e.kind, e.name, m_Data->Payload(index));
        objects = AssetDecoder::Materialise(std::move(decoded), AssetLookup::ResolverFor(this));
    } catch (const std::exception& ex) {
        Log::Error("The asset '" + e.name + "' of the asset bundle '" + Name() + "' cannot be loaded: " + ex.what());
        objects.clear();
        return {};
    }
    for (const auto& o : objects) AssetLookup::Remember(*o, e.name);
    return objects;
}

std::vector<Ref<Object>> AssetBundle::EntryObjects(const std::string& name) {
    if (m_Detached) return {};
    const int i = FindEntry(name);
    return i < 0 ? std::vector<Ref<Object>>() : Materialise(i);
}

Ref<Object> AssetBundle::LoadAsset(const std::string& name, const std::type_info* type) {
    auto found = Filter(EntryObjects(name), type, false);
    return found.empty() ? Ref<Object>() : found.front();
}

std::vector<Ref<Object>> AssetBundle::LoadAssetWithSubAssets(const std::string& name, const std::type_info* type) {
    return Filter(EntryObjects(name), type, true);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::StartAsync(const std::string& name, const std::type_info* type,
                                                            bool all) {
    auto request = std::make_shared<AssetBundleRequest>();
    const int index = m_Detached ? -1 : FindEntry(name);
    WeakRef<AssetBundle> self(Ref<AssetBundle>(this));
    auto finish = [request, self, index, type, all] {
        Ref<AssetBundle> bundle = self.Lock();
        if (bundle && !bundle->m_Detached && index >= 0) request->m_All = Filter(bundle->Materialise(index), type, all);
        request->Complete();
    };
    const bool ready = index >= 0 && !m_Objects[static_cast<size_t>(index)].empty() &&
                       m_Objects[static_cast<size_t>(index)].front();
    if (index < 0 || ready || m_Data->entries[static_cast<size_t>(index)].kind == BundleEntryKind::Scene) {
        MainThread::Post(finish);
        return request;
    }
    // Decode off the main thread; make the objects on it. A small entry decodes faster than a worker can be
    // woken for it, so it is decoded here; either way the request completes on a later drain, as before.
    std::shared_ptr<const BundleData> data = m_Data;
    auto decode = [request, self, index, data, finish] {
        const BundleEntry& e = data->entries[static_cast<size_t>(index)];
        auto decoded = std::make_shared<std::optional<DecodedAsset>>();
        std::string error;
        try {
            *decoded = AssetDecoder::Decode(e.kind, e.name, data->Payload(index));
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        MainThread::Post([request, self, index, decoded, error, finish, name = e.name] {
            Ref<AssetBundle> bundle = self.Lock();
            if (!bundle || bundle->m_Detached) {
                request->Complete();
                return;
            }
            auto& objects = bundle->m_Objects[static_cast<size_t>(index)];
            if ((objects.empty() || !objects.front()) && decoded->has_value()) {
                try {
                    objects = AssetDecoder::Materialise(std::move(**decoded), AssetLookup::ResolverFor(bundle.Get()));
                    for (const auto& o : objects) AssetLookup::Remember(*o, name);
                } catch (const std::exception& ex) {
                    objects.clear();
                    Log::Error("The asset '" + name + "' of the asset bundle '" + bundle->Name() +
                               "' cannot be loaded: " + ex.what());
                    request->Complete();
                    return;
                }
            } else if (!error.empty()) {
                Log::Error("The asset '" + name + "' of the asset bundle '" + bundle->Name() +
                           "' cannot be loaded: " + error);
                request->Complete();
                return;
            }
            finish();
        });
    };
    if (m_Data->entries[static_cast<size_t>(index)].length <= kInlineDecodeBytes)
        decode();
    else
        AssetWorker::Run(std::move(decode));
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name, const std::type_info* type) {
    return StartAsync(name, type, false);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(const std::string& name,
                                                                              const std::type_info* type) {
    return StartAsync(name, type, true);
}

// ---- unused objects ----

void AssetBundle::ForgetUnusedObjects() {
    for (auto& objects : m_Objects) AssetLookup::SweepUnused(objects);
}

bool AssetBundle::ForgetObject(const Object& asset) {
    for (auto& objects : m_Objects)
        for (const auto& o : objects)
            if (o.Get() == &asset) {
                objects.clear();
                return true;
            }
    return false;
}

void AssetBundle::ReleaseSpareBuffers() {
    std::vector<SpareBuffer> spares;
    {
        std::lock_guard lock(SpareMutex());
        spares.swap(Spares());
    }
    for (const auto& b : spares) std::free(b.p);
}

// ---- test hooks ----

void AssetBundle::FailNextReads(int count) noexcept { g_FailNext.store(std::max(0, count)); }
int64_t AssetBundle::ReadCount() noexcept { return g_Reads.load(); }

}  // namespace Engine
