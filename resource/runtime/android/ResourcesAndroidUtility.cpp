/*
 * Finds out how the application's assets are packed and reads them through a Java helper class,
 * with plain file reading for other paths. IsObb decides which Java method serves a whole-file
 * read. Its answer, the Java class and the version code are each fetched on first use and kept
 * until ResetCaches, with no locking around them.
 */
#include "resource/runtime/android/ResourcesAndroidUtility.h"

#include "engine/io/File.h"
#include "engine/io/SafeJoin.h"
#include "engine/player/Application.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

bool EndsWithIgnoreCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    // The size test above keeps the start iterator inside text. The casts matter because tolower
    // is undefined for negative char values.
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// An optional separates "not asked yet" from a stored false, so a negative answer is cached too.
std::optional<bool> s_IsObb;
std::optional<Engine::JavaClass> s_Class;
std::optional<int32_t> s_BundleVersionCode;

}  // namespace

void ResourcesAndroidUtility::ResetCaches() {
    s_IsObb.reset();
    s_Class.reset();
    s_BundleVersionCode.reset();
}

bool ResourcesAndroidUtility::IsObb() {
    // A path ending in "main.OBB!/assets" gives true and one ending in "base.apk!/assets" gives
    // false. The answer is kept, so a later change of the path is not noticed until ResetCaches.
    if (!s_IsObb) s_IsObb = EndsWithIgnoreCase(Engine::Application::StreamingAssetsPath(), ".obb!/assets");
    return *s_IsObb;
}

const Engine::JavaClass& ResourcesAndroidUtility::ResourcesAndroidUtilityClass() {
    // The returned reference points into the cache, so it must not be held across ResetCaches.
    if (!s_Class) s_Class.emplace(JavaClassName);
    return *s_Class;
}

Engine::JavaObject ResourcesAndroidUtility::GetStreamingAssetsInputStream(const std::string& path) {
    return ResourcesAndroidUtilityClass().CallStatic<Engine::JavaObject>("GetStreamingAssetsInputStreamWithObb", path);
}

std::vector<uint8_t> ResourcesAndroidUtility::ReadFileAllBytes(const std::string& url) {
    // The asset name is what follows the streaming-assets folder ("...!/assets") and its separator.
    size_t split = url.rfind("!/assets/");
    // A search from position 0 that must return 0 is a prefix test. All three conditions must
    // hold, or the url is read as an ordinary file.
    if (Engine::Application::Platform() == Engine::RuntimePlatform::Android && url.rfind("jar:file://", 0) == 0 &&
        split != std::string::npos) {
        std::string name = url.substr(split + 9);
        if (!Engine::IsSafeRelativePath(name))
            throw Framework::ResFrameworkException(Framework::Utility::Text::Format("Asset name '{0}' is invalid.", name));
        const char* method = IsObb() ? "ReadStreamingAssetsAllBytesWithObb" : "ReadStreamingAssetsAllBytes";
        std::optional<std::vector<uint8_t>> bytes =
            ResourcesAndroidUtilityClass().CallStatic<std::optional<std::vector<uint8_t>>>(method, name);
        // An empty result from Java does not end the call: it falls through to the file read
        // below, whose error then reaches the caller.
        if (bytes) return std::move(*bytes);
    }
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    return Engine::File::ReadAllBytes(path);
}

int32_t ResourcesAndroidUtility::BundleVersionCode() {
    if (!s_BundleVersionCode) {
        Engine::JavaObject activity =
            Engine::JavaClass(Engine::JavaBridge::kPlayerClass).GetStatic<Engine::JavaObject>("currentActivity");
        Engine::JavaObject packageManager = activity.Call<Engine::JavaObject>("getPackageManager");
        Engine::JavaObject info = packageManager.Call<Engine::JavaObject>(
            "getPackageInfo", activity.Call<std::string>("getPackageName"), int32_t{0});
        // The cache is set only after every Java call has returned, so an exception on the way
        // leaves it empty and the next call starts again.
        s_BundleVersionCode = info.Get<int32_t>("versionCode");
    }
    return *s_BundleVersionCode;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
