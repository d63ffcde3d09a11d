/*
 * Holds one device state for the process, which the static facade reads and changes.
 * SetThreadCount and Reset drop the task arena, and the next parallel loop builds one with the
 * count then in force. Render textures add and remove themselves in a locked set, which
 * LoseAllTextures walks. EndFrame advances the frame counter and passes it to the temporary pool.
 */
#include "engine/render/device/RenderDevice.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/device/TemporaryPool.h"

namespace Engine {

namespace {
int32_t HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown, which becomes 1 thread; 128 is
    // capped to 64.
    return n == 0 ? 1 : static_cast<int32_t>(std::min(n, 64u));
}

struct DeviceState {
    RenderMode mode = RenderMode::Record;
    DeviceCapabilities caps;
    int32_t threads = HardwareThreads();
    std::unique_ptr<tbb::task_arena> arena;
    RenderTrace trace;
    PropertySheet globals;
    KeywordSet keywords;
    TemporaryPool pool;
    int64_t frame = 0;
    std::mutex texturesLock;
    // The pointers are not owned: a texture's destructor must remove its own before the memory
    // goes.
    std::unordered_set<RenderTexture*> textures;
};

DeviceState& State() {
    // The state is never deleted, so textures destroyed during static teardown can still
    // unregister.
    static DeviceState* s = new DeviceState();
    return *s;
}

tbb::task_arena& Arena() {
    DeviceState& s = State();
    if (!s.arena) s.arena = std::make_unique<tbb::task_arena>(s.threads);
    return *s.arena;
}
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&RenderDevice::Reset);

const char* DeviceTypeName(DeviceType t) noexcept {
    switch (t) {
        case DeviceType::Vulkan:
            return "Vulkan";
        case DeviceType::Metal:
            return "Metal";
        case DeviceType::OpenGLES2:
            return "OpenGLES2";
        case DeviceType::OpenGLES3:
            return "OpenGLES3";
        case DeviceType::Other:
            return "Other";
    }
    return "Other";
}

RenderMode RenderDevice::Mode() noexcept { return State().mode; }
void RenderDevice::SetMode(RenderMode mode) noexcept { State().mode = mode; }
DeviceCapabilities& RenderDevice::Capabilities() noexcept { return State().caps; }
int32_t RenderDevice::ThreadCount() noexcept { return State().threads; }

void RenderDevice::SetThreadCount(int32_t n) {
    if (n < 1 || n > 256) throw ArgumentOutOfRangeException("threads", "The thread count must be 1 to 256.");
    DeviceState& s = State();
    if (s.threads == n && s.arena) return;
    s.threads = n;
    s.arena.reset();
}

RenderTrace& RenderDevice::Trace() noexcept { return State().trace; }
PropertySheet& RenderDevice::Globals() noexcept { return State().globals; }
KeywordSet& RenderDevice::GlobalKeywords() noexcept { return State().keywords; }
TemporaryPool& RenderDevice::Temporaries() noexcept { return State().pool; }
int64_t RenderDevice::FrameIndex() noexcept { return State().frame; }

void RenderDevice::EndFrame() {
    DeviceState& s = State();
    ++s.frame;
    // The pool gets the index after the increment, so 1 on the first call.
    s.pool.EndFrame(s.frame);
}

void RenderDevice::ParallelFor(int32_t count, const std::function<void(int32_t)>& body) {
    if (count <= 0) return;
    // One thread or one item runs on the caller in index order and builds no arena.
    if (State().threads == 1 || count == 1) {
        for (int32_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    // execute returns after the loop has finished, so capturing by reference holds, and the arena
    // caps how many threads take part. Grain size 1 lets TBB split the range down to single
    // indices.
    Arena().execute([&] {
        tbb::parallel_for(tbb::blocked_range<int32_t>(0, count, 1), [&](const tbb::blocked_range<int32_t>& r) {
            for (int32_t i = r.begin(); i != r.end(); ++i)
                body(i);
        });
    });
}

void RenderDevice::LoseAllTextures() {
    DeviceState& s = State();
    std::lock_guard g(s.texturesLock);
    // Lose runs with the lock held, so it must not register or unregister a texture: one thread
    // cannot take a std::mutex twice.
    for (RenderTexture* t : s.textures)
        t->Lose();
}

void RenderDevice::RegisterTexture(RenderTexture* t) {
    DeviceState& s = State();
    std::lock_guard g(s.texturesLock);
    s.textures.insert(t);
}

void RenderDevice::UnregisterTexture(RenderTexture* t) {
    DeviceState& s = State();
    std::lock_guard g(s.texturesLock);
    s.textures.erase(t);
}

// Live textures stay in the set, since they outlast a reset and LoseAllTextures must still reach
// them.
void RenderDevice::Reset() {
    DeviceState& s = State();
    s.mode = RenderMode::Record;
    s.caps = DeviceCapabilities();
    s.threads = HardwareThreads();
    s.arena.reset();
    s.trace.Clear();
    s.trace.SetEnabled(true);
    s.globals.Clear();
    s.keywords.Clear();
    s.pool.Clear();
    s.frame = 0;
}

}  // namespace Engine
