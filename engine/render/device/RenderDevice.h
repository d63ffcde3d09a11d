#pragma once
// RenderDevice: the process-wide (CPU) device: mode, capabilities, thread count, global shader state, the
// trace, the temporary pool and the list of live render textures.
//
//   RenderMode          Record (default: state changes and the trace, no pixels) or Execute (pixels too)
//   DeviceType          what the device reports itself as
//   DeviceCapabilities  settable facts tests vary
//   RenderDevice        the static facade
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/device/GraphicsFormat.h"
#include "engine/render/device/PropertySheet.h"
#include "engine/render/device/RenderTrace.h"

namespace Engine {

class RenderTexture;
class TemporaryPool;

enum class RenderMode : int32_t { Record = 0, Execute = 1 };
enum class DeviceType : int32_t { Vulkan = 0, Metal = 1, OpenGLES2 = 2, OpenGLES3 = 3, Other = 4 };
const char* DeviceTypeName(DeviceType t) noexcept;

struct DeviceCapabilities {
    DeviceType type = DeviceType::Vulkan;
    std::string name = "Travok CPU Device";
    std::array<bool, kGraphicsFormatCount> formats{true, true, true, true, true, true, true, true, true};
    bool copyTexture = true;
    bool multisampleAutoResolve = true;
    int32_t maxInstancesPerDraw = 1023;
    // The display takes the camera target as it is: no copy to a separate back buffer, no sRGB blit.
    bool displayNeedsBackBufferCopy = false;
    bool displayNeedsSrgbBlit = false;

    bool SupportsFormat(GraphicsFormat f) const noexcept {
        const auto i = static_cast<int32_t>(f);
        return i > 0 && i < kGraphicsFormatCount && formats[static_cast<size_t>(i)];
    }
    void SetFormatSupport(GraphicsFormat f, bool on) noexcept {
        const auto i = static_cast<int32_t>(f);
        if (i > 0 && i < kGraphicsFormatCount) formats[static_cast<size_t>(i)] = on;
    }
    // Depth textures can be turned off as a whole.
    void SetDepthSupport(bool on) noexcept {
        SetFormatSupport(GraphicsFormat::Depth16, on);
        SetFormatSupport(GraphicsFormat::Depth24, on);
    }
};

class RenderDevice {
public:
    static RenderMode Mode() noexcept;
    static void SetMode(RenderMode mode) noexcept;
    static bool Executes() noexcept { return Mode() == RenderMode::Execute; }

    static DeviceCapabilities& Capabilities() noexcept;
    // Threads the execute mode uses (at least 1; default: the hardware's).
    static int32_t ThreadCount() noexcept;
    static void SetThreadCount(int32_t n);

    static RenderTrace& Trace() noexcept;
    static PropertySheet& Globals() noexcept;
    static KeywordSet& GlobalKeywords() noexcept;
    static void SetGlobalFloat(std::string_view n, float v) { Globals().SetFloat(PropertyId::Of(n), v); }
    static void SetGlobalVector(std::string_view n, Vector4 v) { Globals().SetVector(PropertyId::Of(n), v); }
    static void SetGlobalColor(std::string_view n, Color c) { Globals().SetColor(PropertyId::Of(n), c); }
    static void SetGlobalTexture(std::string_view n, const Ref<Texture>& t) {
        Globals().SetTexture(PropertyId::Of(n), t);
    }
    static void EnableKeyword(std::string_view n) { GlobalKeywords().Enable(PropertyId::Of(n)); }
    static void DisableKeyword(std::string_view n) { GlobalKeywords().Disable(PropertyId::Of(n)); }
    static bool IsKeywordEnabled(std::string_view n) { return GlobalKeywords().IsEnabled(PropertyId::Of(n)); }

    static TemporaryPool& Temporaries() noexcept;

    // Frames end here: the temporary pool ages its free entries.
    static int64_t FrameIndex() noexcept;
    static void EndFrame();

    // Runs body(i) for i in [0, count) on the device's threads; the calls may run in any order, each index once.
    static void ParallelFor(int32_t count, const std::function<void(int32_t)>& body);

    // Test hook: the device loses every render texture (as after a context loss): IsCreated turns false.
    static void LoseAllTextures();
    static void RegisterTexture(RenderTexture* t);
    static void UnregisterTexture(RenderTexture* t);

    // Mode, capabilities, threads, globals, trace and pool back to their defaults.
    static void Reset();
};

}  // namespace Engine
