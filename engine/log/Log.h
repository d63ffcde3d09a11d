#pragma once
// The engine log.
//
//   LogContext   what an engine object offers the log: alive or not, a name and an id. A line may carry one;
//                a destroyed context is dropped from the line at the moment it is written.
//   Logger       the engine's logger object, the one behind Log::*; its enabled flag silences everything.
//   Log          static entry points: Info, Warning, Error, Exception; console output for the player;
//                the debug-build flag, developer-console visibility, debug drawing and pause.
//   LogCapture   records every line written while it lives; tests read it.
//
// Safe from any thread: lines are written under one lock.
#include <concepts>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/MathTypes.h"

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type) noexcept;

// Implemented by engine objects so that lines can name them without the log knowing what they are.
class LogContext {
public:
    virtual bool LogContextAlive() const noexcept = 0;
    virtual std::string LogContextName() const = 0;
    virtual int32_t LogContextId() const noexcept = 0;

protected:
    ~LogContext() = default;
};

// Accepts a raw pointer, a shared_ptr or an engine reference (anything with Get()/get()) to a context.
class LogContextArg {
public:
    LogContextArg() noexcept = default;
    LogContextArg(std::nullptr_t) noexcept {}
    LogContextArg(const LogContext* context) noexcept : m_Context(context) {}
    template <class R>
        requires requires(const R& r) {
            { r.Get() } -> std::convertible_to<const LogContext*>;
        }
    LogContextArg(const R& ref) noexcept : m_Context(ref.Get()) {}
    template <class R>
        requires(requires(const R& r) {
            { r.get() } -> std::convertible_to<const LogContext*>;
        } && !requires(const R& r) { r.Get(); })
    LogContextArg(const R& ptr) noexcept : m_Context(ptr.get()) {}

    const LogContext* Get() const noexcept { return m_Context; }

private:
    const LogContext* m_Context = nullptr;
};

// One written line, as captures see it.
struct LogEntry {
    LogType type = LogType::Log;
    std::string message;       // for exceptions "<Kind>: <message>"
    bool hasContext = false;   // false also when the context given was already destroyed
    int32_t contextId = 0;
    std::string contextName;
    std::string exceptionType;  // the exception kind's name, for LogType::Exception
};

// The engine's logger object.
class Logger {
public:
    bool LogEnabled() const noexcept;
    void SetLogEnabled(bool enabled) noexcept;

    void Log(LogType type, std::string_view message, LogContextArg context = {});
    void Log(std::string_view message, LogContextArg context = {}) { Log(LogType::Log, message, context); }
    void LogWarning(std::string_view message, LogContextArg context = {}) { Log(LogType::Warning, message, context); }
    void LogError(std::string_view message, LogContextArg context = {}) { Log(LogType::Error, message, context); }
    void LogException(const std::exception& e, LogContextArg context = {});
};

class Log {
public:
    static Logger& EngineLogger() noexcept;

    static void Info(std::string_view message, LogContextArg context = {});
    static void Warning(std::string_view message, LogContextArg context = {});
    static void Error(std::string_view message, LogContextArg context = {});
    static void Assertion(std::string_view message, LogContextArg context = {});
    static void Exception(const std::exception& e, LogContextArg context = {});
    // For catch (...): a non-standard exception is logged as "UnknownException".
    static void Exception(std::exception_ptr e, LogContextArg context = {});

    // "<Kind>: <message>" for an exception, as exception lines show it.
    static std::string DescribeException(const std::exception& e);
    static std::string ExceptionTypeName(const std::exception& e);

    // Lines to stderr; the player turns this on, tests leave it off.
    static void SetConsoleOutput(bool on) noexcept;
    static bool ConsoleOutput() noexcept;

    // Whether the running build is a development build (false unless the player or a test says so).
    static bool IsDebugBuild() noexcept;
    static void SetDebugBuild(bool on) noexcept;
    static bool DeveloperConsoleVisible() noexcept;
    static void SetDeveloperConsoleVisible(bool visible) noexcept;

    // Headless debug drawing and pause: recorded, nothing is shown.
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white, float duration = 0,
                         bool depthTest = true);
    static void DrawRay(Vector3 start, Vector3 dir, Color color = Color::white, float duration = 0,
                        bool depthTest = true);
    static void Break();
};

// A recorded debug line (DrawLine, or DrawRay as start to start + dir).
struct DebugLine {
    Vector3 start, end;
    Color color;
    float duration = 0;
    bool depthTest = true;
};

// Records every line written while it lives (captures may nest; each sees every line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogType type) const;
    int Count() const;
    int Count(LogType type) const;
    // Whether some line contains the text (of the given type).
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    std::vector<DebugLine> Lines() const;
    int Breaks() const;
    void Clear();

private:
    friend class LogSink;
    std::vector<LogEntry> m_Entries;
    std::vector<DebugLine> m_Lines;
    int m_Breaks = 0;
};

}  // namespace Engine
