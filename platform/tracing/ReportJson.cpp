/*
 * Builds a report's JSON by appending to one string, with no tree in between. Each entry goes
 * through Key, which uses a per-level flag to decide on the comma, and the value follows directly,
 * so calls must come in output order. Writers are lent out by the pool and keep their buffers
 * between reports.
 */
#include "platform/tracing/ReportJson.h"

#include <charconv>
#include <cmath>

#include "engine/base/Saturate.h"
#include "engine/serial/JsonWriter.h"

namespace Travok::Manager {

void ReportJson::Begin() {
    m_Out.clear();
    m_Depth = 0;
    m_First[0] = true;
    m_Out += '{';
}

void ReportJson::End() { m_Out += '}'; }

void ReportJson::Key(std::string_view key) {
    if (!m_First[m_Depth]) m_Out += ',';
    m_First[m_Depth] = false;
    m_Out += '"';
    m_Out.append(key);
    m_Out += "\":";
}

void ReportJson::Text(std::string_view key, std::string_view value) {
    Key(key);
    Engine::JsonWriter::AppendQuoted(m_Out, value);
}

void ReportJson::Int(std::string_view key, int64_t value) {
    Key(key);
    // Numbers are quoted too, since the reports carry them as strings.
    m_Out += '"';
    AppendInt(m_Out, value);
    m_Out += '"';
}

void ReportJson::Bool(std::string_view key, bool value) { Text(key, value ? "True" : "False"); }

void ReportJson::Seconds(std::string_view key, float value) {
    Key(key);
    m_Out += '"';
    AppendSeconds(m_Out, value);
    m_Out += '"';
}

void ReportJson::Bare(std::string_view key, std::string_view json) {
    Key(key);
    m_Out.append(json);
}

void ReportJson::BeginObject(std::string_view key) {
    Key(key);
    m_Out += '{';
    if (m_Depth + 1 < kMaxDepth) ++m_Depth;
    // The new level starts without entries, so its first key gets no comma; the parent's flag was
    // already cleared by Key.
    m_First[m_Depth] = true;
}

void ReportJson::EndObject() {
    m_Out += '}';
    if (m_Depth > 0) --m_Depth;
}

void ReportJson::Open(std::string_view key) {
    Key(key);
    m_Out += '"';
}

void ReportJson::Piece(std::string_view text) { Engine::JsonWriter::AppendEscaped(m_Out, text); }
void ReportJson::PieceInt(int64_t value) { AppendInt(m_Out, value); }
void ReportJson::PieceSeconds(float value) { AppendSeconds(m_Out, value); }
void ReportJson::Close() { m_Out += '"'; }

void ReportJson::AppendInt(std::string& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void ReportJson::AppendSeconds(std::string& out, float value) {
    // The sign is written separately, so the digits come from the absolute value. For -2.0625 the
    // scaled value is 2062.5, cut to 2062; 2062 / 1000 gives 2 and the remainder 62 is written as
    // 0, 6, 2, making "-2.062".
    const float scaled = std::fabs(value) * 1000.0f;
    const int64_t thousandths = Engine::SaturateCast<int64_t>(scaled);
    if (value < 0.0f) out += '-';
    AppendInt(out, thousandths / 1000);
    const int64_t fraction = thousandths % 1000;
    out += '.';
    out += static_cast<char>('0' + fraction / 100);
    out += static_cast<char>('0' + fraction / 10 % 10);
    out += static_cast<char>('0' + fraction % 10);
}

std::string ReportJson::SecondsText(float value) {
    std::string out;
    AppendSeconds(out, value);
    return out;
}

// Takes the writer given back last, or makes one if none is free. It may still hold its previous
// text until Begin. The pool must outlive the lease.
ReportJsonPool::Lease::Lease(ReportJsonPool& pool) : m_Pool(pool) {
    if (pool.m_Free.empty()) {
        m_Json = std::make_unique<ReportJson>();
    } else {
        m_Json = std::move(pool.m_Free.back());
        pool.m_Free.pop_back();
    }
}

ReportJsonPool::Lease::~Lease() {
    // A vector that cannot grow drops the writer rather than throw from a destructor.
    try {
        m_Pool.m_Free.push_back(std::move(m_Json));
    } catch (...) {
    }
}

}  // namespace Travok::Manager
