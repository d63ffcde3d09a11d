#pragma once
// Test support for the asset layer's tests: small pictures, temporary folders and ready-made bundles.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/PngCodec.h"
#include "engine/io/File.h"

namespace AssetsTesting {

// A width x height picture whose pixel (x, y) is (x, y, 7, 255).
inline std::vector<uint8_t> Png(int w, int h) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 7, 255});
    return Engine::PngCodec::Encode(w, h, rgba);
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Engine::File::WriteAllBytesAtomic(path, bytes);
}
inline void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A one-object scene or template document whose root has the given name.
inline std::string OneObjectDocument(const std::string& rootName, const std::string& childName = "") {
    std::string doc = R"({"objects": [{"id": 1, "name": ")" + rootName + R"("})";
    if (!childName.empty()) doc += R"(, {"id": 2, "name": ")" + childName + R"(", "parent": 1})";
    return doc + "]}";
}

// Steps frames until the condition holds, giving the asset worker real time between frames (its jobs run on
// real threads while frames run on the virtual clock). False after the time limit.
template <class Player>
bool StepUntilDone(Player& player, const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        player.Step();
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace AssetsTesting
