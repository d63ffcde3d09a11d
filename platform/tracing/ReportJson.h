#pragma once
// ReportJson: one report's JSON text, written entry by entry into a reused buffer.
//
// Keys are the reports' own fixed names, written as they stand. Every value is a JSON string, escaped as it is
// appended (quote, backslash, control characters; bytes that are not UTF-8 become U+FFFD), except the bare
// objects, which the caller has checked. Integers are written in decimal, floats in the reports' three-decimal
// form, truth values as "True" or "False". Entries are joined by "," with no blanks.
//
//   ReportJson json;               // or a pooled one (ReportJsonPool)
//   json.Begin();
//   json.Text("log_type", "ClientReport");
//   json.Open("extra_5"); json.Piece(start); json.Piece(" - "); json.PieceSeconds(s); json.Close();
//   json.End();                    // json.Str() is the finished text
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Travok::Manager {

class ReportJson {
public:
    // Empties the text (its room stays) and opens the object.
    void Begin();
    void End();

    void Text(std::string_view key, std::string_view value);
    void Int(std::string_view key, int64_t value);
    void Bool(std::string_view key, bool value);
    // The three-decimal float form.
    void Seconds(std::string_view key, float value);
    // A value that is JSON already (an object text), written without quotes.
    void Bare(std::string_view key, std::string_view json);

    // A nested object value; entries inside it follow until EndObject.
    void BeginObject(std::string_view key);
    void EndObject();

    // A string value written in pieces: Open, any Piece..., Close.
    void Open(std::string_view key);
    void Piece(std::string_view text);
    void PieceInt(int64_t value);
    void PieceSeconds(float value);
    void Close();

    // Text appended as it stands (a checked caller object's entries).
    void Raw(std::string_view text) { m_Out.append(text); }
    // The text itself, for pieces that need no escaping (digits of a date).
    std::string& Out() noexcept { return m_Out; }
    // Whether an entry has been written at the current level.
    bool HasEntries() const noexcept { return !m_First[m_Depth]; }

    const std::string& Str() const noexcept { return m_Out; }
    std::size_t Capacity() const noexcept { return m_Out.capacity(); }

    // |value| x 1000 in single precision, truncated (saturating; NaN as 0), as "<int>.<3 digits>" with "-" in
    // front of a negative value: 12.3456 -> 12.345, 5 -> 5.000, 0.0429 -> 0.042.
    static void AppendSeconds(std::string& out, float value);
    static std::string SecondsText(float value);
    static void AppendInt(std::string& out, int64_t value);

private:
    void Key(std::string_view key);

    static constexpr int kMaxDepth = 4;
    std::string m_Out;
    bool m_First[kMaxDepth] = {true, true, true, true};
    int m_Depth = 0;
};

// Reports in flight borrow a writer here and give it back, so steady reporting reuses the same buffers.
class ReportJsonPool {
public:
    class Lease {
    public:
        explicit Lease(ReportJsonPool& pool);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ReportJson& operator*() noexcept { return *m_Json; }
        ReportJson* operator->() noexcept { return m_Json.get(); }

    private:
        ReportJsonPool& m_Pool;
        std::unique_ptr<ReportJson> m_Json;
    };

private:
    std::vector<std::unique_ptr<ReportJson>> m_Free;
};

}  // namespace Travok::Manager
