#pragma once
// RenderDump: writes named render targets as PNG after every pass that wrote them, as
// <frame>-<camera>-<pass index>-<pass>-<target>.png under a folder. Names in the file name keep only letters,
// digits, '_', '-' and '.', and the file is joined under the folder with SafeJoin, so no name can leave it.
#include <string>
#include <vector>

#include "engine/render/pipeline/RenderPipeline.h"

namespace Engine {

class RenderDump {
public:
    // Installs the pipeline's pass hook; no targets removes it. "camera" names the camera's own target.
    static void Configure(std::vector<std::string> targets, std::string folder);
    static void Disable();
    // The file name of one dump (already cleaned).
    static std::string FileName(int64_t frame, const std::string& camera, int32_t passIndex, const std::string& pass,
                                const std::string& target);
    static std::string CleanName(const std::string& name);
    // Comma-separated target list as the player takes it.
    static std::vector<std::string> SplitList(const std::string& list);
    static int32_t WrittenCount();
};

}  // namespace Engine
