/*
 * Turns trace records into text by walking an operation's format string and filling its
 * placeholders from the record's name, int and float fields. The table of names and formats is
 * expanded from the same macro lists as TraceOp, so an operation's value is its index there. Lines
 * and Text both go through PrintRecord.
 */
#include "engine/render/device/RenderTrace.h"

#include "engine/base/Format.h"
#include "engine/render/device/GraphicsFormat.h"
#include "engine/render/device/PropertyId.h"

namespace Engine {

namespace {
struct OpInfo {
    const char* name;
    const char* format;
};
// Commands must come before actions, as in TraceOp; another order would print records under the
// wrong name.
constexpr OpInfo kOps[] = {
#define ENGINE_TRACE_INFO(name, format) {#name, format},
    ENGINE_RENDER_COMMANDS(ENGINE_TRACE_INFO) ENGINE_RENDER_ACTIONS(ENGINE_TRACE_INFO)
#undef ENGINE_TRACE_INFO
};

std::string NameText(int32_t id) {
    if (id == 0) return "none";
    if (id == kCameraTargetName) return "camera";
    return PropertyId::Name(id);
}
}  // namespace

const char* TraceOpName(TraceOp op) noexcept {
    const auto i = static_cast<int32_t>(op);
    return i >= 0 && i < static_cast<int32_t>(TraceOp::Count) ? kOps[i].name : "Unknown";
}

std::string PrintRecord(const TraceRecord& r) {
    const auto index = static_cast<int32_t>(r.op);
    if (index < 0 || index >= static_cast<int32_t>(TraceOp::Count)) return "Unknown";
    std::string out;
    for (const char* p = kOps[index].format; *p; ++p) {
        // Testing p[1] first keeps p[2] from being read past the terminator when a format ends in
        // '%'. For "depth=%i2" the match gives k = 2 and prints r.i[2]; text that doesn't match is
        // copied as it is.
        if (p[0] == '%' && p[1] && p[2] >= '0' && p[2] <= '3') {
            const int k = p[2] - '0';
            switch (p[1]) {
                case 'n':
                    out += NameText(r.n[k]);
                    break;
                case 'i':
                    out += std::to_string(r.i[k]);
                    break;
                case 'f':
                    out += ToText(r.f[k]);
                    break;
                case 'g':
                    out += GraphicsFormatName(static_cast<GraphicsFormat>(r.i[k]));
                    break;
                case 'b':
                    out += r.i[k] ? "true" : "false";
                    break;
                default:
                    out += p[1];
                    break;
            }
            p += 2;
            continue;
        }
        out += *p;
    }
    return out;
}

std::vector<std::string> RenderTrace::Lines() const {
    std::vector<std::string> out;
    out.reserve(m_Records.size());
    for (const auto& r : m_Records)
        out.push_back(PrintRecord(r));
    return out;
}

std::string RenderTrace::Text() const {
    std::string out;
    for (const auto& r : m_Records) {
        if (!out.empty()) out += '\n';
        out += PrintRecord(r);
    }
    return out;
}

}  // namespace Engine
