/*
 * Carries log lines from the public entry points to stderr and to the live captures. The entry
 * points meet in the free function Write, which checks the enabled flag, copies what it needs from
 * the context into a LogEntry and passes that to the one LogSink. The sink prints it and appends a
 * copy to each attached capture, all under its mutex. Captures attach on construction, detach on
 * destruction and read their own records through the same mutex. Debug lines and breaks go
 * straight to the sink, so the enabled flag does not stop them.
 */
#include "engine/log/Log.h"

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/base/Exceptions.h"
#include "engine/log/ConsoleMarkup.h"

namespace Engine {

// Owns the lock and the list of live captures; every line passes through Write.
class LogSink {
public:
    static LogSink& Instance() {
        static LogSink* sink = new LogSink();  // never destroyed: lines may be written during static teardown
        return *sink;
    }

    // The lock covers both the console and the captures, so they see lines in the same order. The
    // mutex is not recursive: logging from in here would deadlock.
    void Write(LogEntry entry) {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Console.load(std::memory_order_relaxed)) {
            std::string line;
            // Plain lines get no prefix. A warning "careful" with a context named "Box" prints as
            // "[Warning] careful (context: Box)".
            if (entry.type != LogType::Log) {
                line += '[';
                line += LogTypeName(entry.type);
                line += "] ";
            }
            line += entry.message;
            if (entry.hasContext) {
                line += " (context: ";
                line += entry.contextName;
                line += ')';
            }
            // Rendered after the line is put together, so markup in a context name is handled too,
            // and before the newline, so that a closing colour reset stays on the same line.
            line = ConsoleMarkup::Render(line, m_ConsoleAnsi.load(std::memory_order_relaxed));
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        // Captures get the entry as it was logged, with its markup and without the console prefix,
        // even when the console is off.
        for (LogCapture* capture : m_Captures) capture->m_Entries.push_back(entry);
    }

    void Draw(const DebugLine& line) {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (LogCapture* capture : m_Captures) capture->m_Lines.push_back(line);
    }

    void Break() {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (LogCapture* capture : m_Captures) ++capture->m_Breaks;
    }

    // Keeps a bare pointer, so the capture must stay at its address until Detach. LogCapture
    // cannot be copied or moved, which guarantees that.
    void Attach(LogCapture* capture) {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Captures.push_back(capture);
    }
    // Waits for a write in progress; once it returns, no thread appends to this capture any more.
    void Detach(LogCapture* capture) {
        std::lock_guard<std::mutex> guard(m_Lock);
        std::erase(m_Captures, capture);
    }

    // Runs f under the lock and returns its result by value, so callers get a snapshot that later
    // writes do not change. f must not log or call Read again, as it would wait on the lock it
    // already holds.
    template <class F>
    auto Read(F&& f) const {
        std::lock_guard<std::mutex> guard(m_Lock);
        return f();
    }

    std::atomic<bool> m_Console{false};
    // Colour markup becomes ANSI colours on a terminal and is dropped on a pipe or file.
    std::atomic<bool> m_ConsoleAnsi{false};
    std::atomic<bool> m_Enabled{true};
    // Only stored and read back here; it does not change which lines are written.
    std::atomic<bool> m_DebugBuild{false};
    std::atomic<bool> m_ConsoleVisible{false};

private:
    mutable std::mutex m_Lock;
    std::vector<LogCapture*> m_Captures;
};

namespace {

// __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure the
// mangled name is used. With GCC or Clang "St13runtime_error" becomes "std::runtime_error".
std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

void Write(LogType type, std::string_view message, LogContextArg context, std::string exceptionType = {}) {
    LogSink& sink = LogSink::Instance();
    // Checked first, so a disabled log neither builds an entry nor touches the context.
    if (!sink.m_Enabled.load(std::memory_order_relaxed)) return;
    LogEntry entry;
    entry.type = type;
    entry.message.assign(message);
    entry.exceptionType = std::move(exceptionType);
    // Name and id are asked only of a live context, and copied so that the entry can outlive it.
    // This happens before the sink's lock is taken, so a LogContextName that itself logs does not
    // deadlock.
    if (const LogContext* c = context.Get(); c != nullptr && c->LogContextAlive()) {
        entry.hasContext = true;
        entry.contextId = c->LogContextId();
        entry.contextName = c->LogContextName();
    }
    sink.Write(std::move(entry));
}

}  // namespace

const char* LogTypeName(LogType type) noexcept {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

// ---- Logger ----

bool Logger::LogEnabled() const noexcept { return LogSink::Instance().m_Enabled.load(); }
// The flag lives in the sink rather than in the Logger, so all Logger objects share it and the
// static Log methods obey it too.
void Logger::SetLogEnabled(bool enabled) noexcept { LogSink::Instance().m_Enabled.store(enabled); }

void Logger::Log(LogType type, std::string_view message, LogContextArg context) { Write(type, message, context); }

// The description and type name are built before Write checks the enabled flag, so they cost time
// even when the log is off.
void Logger::LogException(const std::exception& e, LogContextArg context) {
    Write(LogType::Exception, Log::DescribeException(e), context, Log::ExceptionTypeName(e));
}

// ---- Log ----

Logger& Log::EngineLogger() noexcept {
    static Logger logger;
    return logger;
}

void Log::Info(std::string_view message, LogContextArg context) { Write(LogType::Log, message, context); }
void Log::Warning(std::string_view message, LogContextArg context) { Write(LogType::Warning, message, context); }
void Log::Error(std::string_view message, LogContextArg context) { Write(LogType::Error, message, context); }
void Log::Assertion(std::string_view message, LogContextArg context) { Write(LogType::Assert, message, context); }

void Log::Exception(const std::exception& e, LogContextArg context) { EngineLogger().LogException(e, context); }

void Log::Exception(std::exception_ptr e, LogContextArg context) {
    // Rethrowing a null exception_ptr is undefined behaviour, so an empty one logs nothing.
    if (!e) return;
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the handlers tell
        // standard exceptions from others.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex, context);
    } catch (...) {
        Write(LogType::Exception, "UnknownException: An exception of an unknown kind was raised.", context,
              "UnknownException");
    }
}

std::string Log::ExceptionTypeName(const std::exception& e) {
    // Inside Log, plain Exception names the logging methods, so the class needs its full path.
    // Engine exceptions give their own short name; others show the demangled one with its
    // namespace.
    if (auto* engine = dynamic_cast<const ::Engine::Exception*>(&e)) return engine->TypeName();
    std::string name = Demangle(typeid(e).name());
    return name;
}

std::string Log::DescribeException(const std::exception& e) {
    return ExceptionTypeName(e) + ": " + e.what();
}

void Log::SetConsoleOutput(bool on) noexcept {
    // The terminal check is made only here, so if stderr is redirected later, the colour choice
    // stays until the next call.
    LogSink::Instance().m_ConsoleAnsi.store(on && isatty(STDERR_FILENO) == 1);
    LogSink::Instance().m_Console.store(on);
}
bool Log::ConsoleOutput() noexcept { return LogSink::Instance().m_Console.load(); }
bool Log::IsDebugBuild() noexcept { return LogSink::Instance().m_DebugBuild.load(); }
void Log::SetDebugBuild(bool on) noexcept { LogSink::Instance().m_DebugBuild.store(on); }
bool Log::DeveloperConsoleVisible() noexcept { return LogSink::Instance().m_ConsoleVisible.load(); }
void Log::SetDeveloperConsoleVisible(bool visible) noexcept { LogSink::Instance().m_ConsoleVisible.store(visible); }

void Log::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    LogSink::Instance().Draw(DebugLine{start, end, color, duration, depthTest});
}

void Log::DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest) {
    LogSink::Instance().Draw(DebugLine{start, start + dir, color, duration, depthTest});
}

void Log::Break() { LogSink::Instance().Break(); }

// ---- LogCapture ----

LogCapture::LogCapture() { LogSink::Instance().Attach(this); }
// Runs before the members are destroyed, so the sink cannot append to a vector that is already
// gone.
LogCapture::~LogCapture() { LogSink::Instance().Detach(this); }

std::vector<LogEntry> LogCapture::Entries() const {
    return LogSink::Instance().Read([&] { return m_Entries; });
}

std::vector<std::string> LogCapture::Messages() const {
    return LogSink::Instance().Read([&] {
        std::vector<std::string> out;
        for (const LogEntry& e : m_Entries) out.push_back(e.message);
        return out;
    });
}

std::vector<std::string> LogCapture::Messages(LogType type) const {
    return LogSink::Instance().Read([&] {
        std::vector<std::string> out;
        for (const LogEntry& e : m_Entries)
            if (e.type == type) out.push_back(e.message);
        return out;
    });
}

int LogCapture::Count() const {
    return LogSink::Instance().Read([&] { return static_cast<int>(m_Entries.size()); });
}

int LogCapture::Count(LogType type) const {
    return LogSink::Instance().Read([&] {
        int n = 0;
        for (const LogEntry& e : m_Entries) n += e.type == type;
        return n;
    });
}

// An empty text is found in every message, so it returns true as soon as one entry exists. Markup
// counts as part of the message.
bool LogCapture::Contains(std::string_view text) const {
    return LogSink::Instance().Read([&] {
        for (const LogEntry& e : m_Entries)
            if (e.message.find(text) != std::string::npos) return true;
        return false;
    });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    return LogSink::Instance().Read([&] {
        for (const LogEntry& e : m_Entries)
            if (e.type == type && e.message.find(text) != std::string::npos) return true;
        return false;
    });
}

std::vector<DebugLine> LogCapture::Lines() const {
    return LogSink::Instance().Read([&] { return m_Lines; });
}

int LogCapture::Breaks() const {
    return LogSink::Instance().Read([&] { return m_Breaks; });
}

// Empties all three records in one locked step. The capture stays attached and goes on recording;
// the returned 0 is discarded.
void LogCapture::Clear() {
    LogSink::Instance().Read([&] {
        m_Entries.clear();
        m_Lines.clear();
        m_Breaks = 0;
        return 0;
    });
}

}  // namespace Engine
