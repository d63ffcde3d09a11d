#include "engine/net/WebForm.h"

#include <atomic>
#include <chrono>
#include <random>

#include "engine/net/WebUtility.h"

namespace Engine {
namespace {

std::string NewBoundary() {
    // Random enough that no field value is expected to contain it; a clash only garbles that one post.
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device() ^
                    static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::mt19937_64 rng(seed);
    static const char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string b = "----EngineFormBoundary";
    for (int i = 0; i < 24; ++i) b.push_back(kChars[rng() % 62]);
    return b;
}

// Quotes inside a multipart header parameter would end it early; they and line breaks are escaped.
std::string QuoteParam(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out.push_back(c);
    }
    return out;
}

void Append(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

WebForm::WebForm() : m_Boundary(NewBoundary()) {}

void WebForm::AddField(const std::string& name, const std::string& value) {
    m_Fields.push_back(Field{name, std::vector<uint8_t>(value.begin(), value.end()), "", "", false});
}

void WebForm::AddField(const std::string& name, int32_t value) { AddField(name, std::to_string(value)); }

void WebForm::AddBinaryData(const std::string& name, std::vector<uint8_t> contents, const std::string& fileName,
                            const std::string& mimeType) {
    m_Fields.push_back(Field{name, std::move(contents), fileName.empty() ? "file.dat" : fileName,
                             mimeType.empty() ? "application/octet-stream" : mimeType, true});
}

bool WebForm::HasBinary() const {
    for (const Field& f : m_Fields)
        if (f.binary) return true;
    return false;
}

std::string WebForm::ContentType() const {
    if (HasBinary()) return "multipart/form-data; boundary=" + m_Boundary;
    return "application/x-www-form-urlencoded";
}

std::vector<uint8_t> WebForm::Data() const {
    std::vector<uint8_t> out;
    if (!HasBinary()) {
        bool first = true;
        for (const Field& f : m_Fields) {
            if (!first) out.push_back('&');
            first = false;
            Append(out, WebUtility::EscapeUrl(f.name));
            out.push_back('=');
            Append(out, WebUtility::EscapeUrl(std::string_view(reinterpret_cast<const char*>(f.value.data()),
                                                                 f.value.size())));
        }
        return out;
    }
    for (const Field& f : m_Fields) {
        Append(out, "--" + m_Boundary + "\r\n");
        Append(out, "Content-Disposition: form-data; name=\"" + QuoteParam(f.name) + "\"");
        if (f.binary) {
            Append(out, "; filename=\"" + QuoteParam(f.fileName) + "\"\r\n");
            Append(out, "Content-Type: " + QuoteParam(f.mimeType) + "\r\n\r\n");
        } else {
            Append(out, "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n");
        }
        out.insert(out.end(), f.value.begin(), f.value.end());
        Append(out, "\r\n");
    }
    Append(out, "--" + m_Boundary + "--\r\n");
    return out;
}

}  // namespace Engine
