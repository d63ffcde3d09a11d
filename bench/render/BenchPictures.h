#pragma once
// For the render benchmarks that also draw pictures: a main taking --png-out=DIR (the pictures are written
// before the benchmarks run) and the 8-bit sRGB code a picture stores for a linear value.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/device/GraphicsFormat.h"

namespace BenchPictures {

inline uint8_t SrgbByte(float linear) {
    return static_cast<uint8_t>(std::lround(Engine::LinearToSrgb(linear) * 255));
}

// argv without --png-out=DIR goes to Google Benchmark; writePictures(DIR) runs first when it is given.
template <class Write>
int Main(int argc, char** argv, Write writePictures) {
    std::string pngDir;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png-out=", 10) == 0)
            pngDir = argv[i] + 10;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (!pngDir.empty()) writePictures(pngDir);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace BenchPictures
