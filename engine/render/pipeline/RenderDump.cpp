/*
 * Saves chosen render targets as PNG files while the pipeline runs. Configure stores the target
 * names and folder in one process-wide state and installs OnPass as the pipeline's pass hook.
 * OnPass then filters each pass's written targets by name, encodes the matches and writes them.
 * Disable clears the names and empties the hook, whichever function was installed there.
 */
#include "engine/render/pipeline/RenderDump.h"

#include <algorithm>

#include "engine/io/Directory.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/render/device/ImageEncoding.h"
#include "engine/ui/graphics/PngWriter.h"

namespace Engine {

namespace {
struct DumpState {
    std::vector<std::string> targets;
    std::string folder;
    int32_t written = 0;
};
DumpState& State() {
    static auto* s = new DumpState();
    return *s;
}

void OnPass(const PassHookInfo& info) {
    DumpState& s = State();
    if (!info.writtenTargets || !info.pass) return;
    for (const auto& [nameId, texture] : *info.writtenTargets) {
        // The camera's own target is matched under the fixed name "camera" instead of its property
        // name.
        const std::string name = nameId == kCameraTargetName ? "camera" : PropertyId::Name(nameId);
        if (std::find(s.targets.begin(), s.targets.end(), name) == s.targets.end() || !texture) continue;
        // The try block is inside the loop, so one target that fails is logged and the remaining
        // ones are still written. Only finished writes are counted.
        try {
            const EncodedPixels px = ImageEncoding::ToRgba8(texture);
            if (px.rgba.empty()) continue;
            const std::string file = RenderDump::FileName(info.frame, info.camera ? info.camera->Name() : "camera",
                                                          info.passIndex, info.pass->Name(), name);
            Directory::CreateDirectories(s.folder);
            PngWriter::Write(SafeJoin(s.folder, file), px.width, px.height, px.rgba);
            ++s.written;
        } catch (const std::exception& e) {
            Log::Error("The render target '" + name + "' could not be dumped: " + Log::DescribeException(e));
        }
    }
}
}  // namespace

// Other characters are dropped, not replaced, so "Draw Sky/1" becomes "DrawSky1". The fallback
// keeps a part of the file name from being empty.
std::string RenderDump::CleanName(const std::string& name) {
    std::string out;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.')
            out += c;
    return out.empty() ? "unnamed" : out;
}

std::string RenderDump::FileName(int64_t frame, const std::string& camera, int32_t passIndex, const std::string& pass,
                                 const std::string& target) {
    return std::to_string(frame) + "-" + CleanName(camera) + "-" + std::to_string(passIndex) + "-" + CleanName(pass) +
           "-" + CleanName(target) + ".png";
}

// Empty items are skipped: "a,,b," gives a and b. Spaces are kept, so "a, b" yields " b", which
// does not match a target called "b".
std::vector<std::string> RenderDump::SplitList(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    // The equal case matters after a trailing comma or for an empty list: substr at the end is
    // valid and gives an empty item.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

void RenderDump::Configure(std::vector<std::string> targets, std::string folder) {
    DumpState& s = State();
    s.targets = std::move(targets);
    s.folder = std::move(folder);
    // Without a name or a folder there is nothing to write, so the hook is removed and passes cost
    // nothing here.
    if (s.targets.empty() || s.folder.empty()) {
        Disable();
        return;
    }
    RenderPipeline::PassHook() = &OnPass;
}

void RenderDump::Disable() {
    State().targets.clear();
    RenderPipeline::PassHook() = {};
}

// Runs on across Configure and Disable, which leave it alone; compare two readings to count one
// session.
int32_t RenderDump::WrittenCount() { return State().written; }

}  // namespace Engine
