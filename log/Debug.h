#pragma once
// Debug: the static logging facade of the launcher, the SDK bridge and the game code.
//
// Every line is filed under a module handle (LogSystem::LogModule); it is written only when the handle is
// present and on and the line passes the level gate (level >= LogLevel()). Warnings and errors are gated at
// the fixed level 10. The finished text is the module prefix (debug builds, enablePrefix) followed directly by
// the message, wrapped as "[frame: N] text" when enableFrameCount is set, and goes to the engine log.
//
// Cost of a line that is not written: the handle read and the gate, nothing else. Forms are templates so that
// neither the message's text form nor a formatted text is made before the gate has passed.
//
// Sections: state and plain operations; module forms (Log, LogFormat); warnings; errors; pass-through and
// silent forms; module switches.
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Delegate.h"
#include "engine/base/Format.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "log/LogModule.h"
#include "log/LogModuleInfo.h"

namespace DebugDetail {
template <class M>
concept HoldsObjectGet = requires(const M& m) {
    { m.Get() } -> std::convertible_to<const Engine::Object*>;
};
template <class M>
concept HoldsObjectget = requires(const M& m) {
    { m.get() } -> std::convertible_to<const Engine::Object*>;
};
}  // namespace DebugDetail

class Debug {
public:
    using LogModuleInfo = LogSystem::LogModuleInfo;
    using Context = Engine::LogContextArg;

    // A composite format string. Never a null pointer or a stray 0, so overloads stay unambiguous. A C string
    // is measured only when the text is needed, after the gate.
    class FormatText {
    public:
        template <class P>
            requires(std::is_same_v<P, const char*> || std::is_same_v<P, char*>)
        FormatText(P text) noexcept : m_Data(text), m_Size(0), m_Measured(false) {}
        FormatText(const std::string& text) noexcept : m_Data(text.data()), m_Size(text.size()), m_Measured(true) {}
        FormatText(std::string_view text) noexcept : m_Data(text.data()), m_Size(text.size()), m_Measured(true) {}
        std::string_view View() const noexcept {
            if (m_Measured) return std::string_view(m_Data, m_Size);
            return m_Data ? std::string_view(m_Data) : std::string_view();
        }

    private:
        const char* m_Data;
        std::size_t m_Size;
        bool m_Measured;
    };

    // ---- state ---------------------------------------------------------------------------------------------
    static inline bool enablePrefix = true;
    static inline bool enableTimestamp = false;      // not read
    static inline bool enableFrameCount = false;
    static inline bool enableLuaStackTrace = false;  // not read
    static inline bool enableDumpTree = false;       // not read
    // Counted up once per frame by the logger component.
    static inline std::int32_t CurrentFrame = 0;
    // Never raised.
    static inline Engine::Delegate<void(const std::string&, bool)> OnEditorSwitchLog;

    static std::int32_t LogLevel() noexcept { return _logLevel; }
    static void SetLogLevel(std::int32_t level) noexcept { _logLevel = level; }
    static void SetLevel2Develop() noexcept { _logLevel = 5; }
    // The engine's debug-build flag as it was when the facade was first used.
    static bool isDebugBuild() noexcept;
    static bool developerConsoleVisible() noexcept { return Engine::Log::DeveloperConsoleVisible(); }
    static void SetDeveloperConsoleVisible(bool visible) noexcept { Engine::Log::SetDeveloperConsoleVisible(visible); }
    // The engine's own logger: no modules, no prefix, no gate.
    static Engine::Logger& engineLogger() noexcept { return Engine::Log::EngineLogger(); }

    // The gate.
    static bool isValid(const LogModuleInfo* moduleInfo, int level = 5) noexcept {
        return moduleInfo != nullptr && moduleInfo->active && level >= _logLevel;
    }

    // The emitter: 1 informational, 5 warning, 10 error; any other type writes nothing. level and features
    // are accepted and not read.
    template <class M>
    static void _LOG_TYPE_(int logType, std::string_view prefix, const M& message, int level, Context context,
                           int features = 0) {
        (void)level;
        (void)features;
        if (logType != 1 && logType != 5 && logType != 10) return;
        Emit(logType, prefix, MessageText(message), context);
    }

    static std::string ConvertLog(std::string logMessage) { return logMessage; }
    static bool IsEditorMode() noexcept { return false; }

    // ---- module forms: informational lines ------------------------------------------------------------------
    template <class M>
    static void Log(LogModuleInfo* moduleInfo, const M& message, int level = 5, Context context = {},
                    int features = 0) {
        if (!isValid(moduleInfo, level)) return;
        WriteMessage(1, moduleInfo, message, level, context, features);
    }
    // The formatted module forms write their text as an informational line of the module.
    template <class... A>
    static void LogFormat(LogModuleInfo* moduleInfo, FormatText message, const A&... args) {
        if (!isValid(moduleInfo, 5)) return;
        WriteFormatted(1, moduleInfo, 5, {}, 0, message, args...);
    }
    template <class... A>
    static void LogFormat(LogModuleInfo* moduleInfo, FormatText message, int level, const A&... args) {
        if (!isValid(moduleInfo, level)) return;
        WriteFormatted(1, moduleInfo, level, {}, 0, message, args...);
    }
    template <class... A>
    static void LogFormat(LogModuleInfo* moduleInfo, int level, FormatText message, const A&... args) {
        if (!isValid(moduleInfo, level)) return;
        WriteFormatted(1, moduleInfo, level, {}, 0, message, args...);
    }
    template <class... A>
    static void LogFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, FormatText message,
                          const A&... args) {
        if (!isValid(moduleInfo, level)) return;
        WriteFormatted(1, moduleInfo, level, context, 0, message, args...);
    }
    template <class... A>
    static void LogFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, int features, FormatText message,
                          const A&... args) {
        if (!isValid(moduleInfo, level)) return;
        WriteFormatted(1, moduleInfo, level, context, features, message, args...);
    }

    // ---- warnings (gate fixed at 10) ------------------------------------------------------------------------
    template <class M>
        requires(!std::is_convertible_v<const M&, LogModuleInfo*>)
    static void LogWarning(const M& message, Context context = {}) {
        LogWarning(LogSystem::LogModule::_Default_(), message, 10, context);
    }
    template <class M>
    static void LogWarning(LogModuleInfo* moduleInfo, const M& message, int level = 5, Context context = {},
                           int features = 0) {
        (void)level;
        if (!isValid(moduleInfo, 10)) return;
        WriteMessage(5, moduleInfo, message, 10, context, features);
    }
    template <class... A>
    static void LogWarningFormat(FormatText message, const A&... args) {
        LogWarningFormat(LogSystem::LogModule::_Default_(), message, args...);
    }
    template <class... A>
    static void LogWarningFormat(LogModuleInfo* moduleInfo, FormatText message, const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(5, moduleInfo, 10, {}, 0, message, args...);
    }
    template <class... A>
    static void LogWarningFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, FormatText message,
                                 const A&... args) {
        LogWarningFormat(moduleInfo, message, args...);
    }
    template <class... A>
    static void LogWarningFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, FormatText message,
                                 const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(5, moduleInfo, 10, context, 0, message, args...);
    }
    template <class... A>
    static void LogWarningFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, int features,
                                 FormatText message, const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(5, moduleInfo, 10, context, features, message, args...);
    }

    // ---- errors (gate fixed at 10) --------------------------------------------------------------------------
    template <class M>
        requires(!std::is_convertible_v<const M&, LogModuleInfo*>)
    static void LogError(const M& message, Context context = {}) {
        LogError(LogSystem::LogModule::_Default_(), message, 10, context);
    }
    template <class M>
    static void LogError(LogModuleInfo* moduleInfo, const M& message, int level = 5, Context context = {},
                         int features = 0) {
        (void)level;
        if (!isValid(moduleInfo, 10)) return;
        WriteMessage(10, moduleInfo, message, 10, context, features);
    }
    template <class M>
    static void LogError(LogModuleInfo* moduleInfo, const M& message, Context contextObj, int level = 5,
                         int features = 0) {
        LogError(moduleInfo, message, level, contextObj, features);
    }
    template <class... A>
    static void LogErrorFormat(FormatText message, const A&... args) {
        LogErrorFormat(LogSystem::LogModule::_Default_(), message, args...);
    }
    template <class... A>
    static void LogErrorFormat(LogModuleInfo* moduleInfo, FormatText message, const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(10, moduleInfo, 10, {}, 0, message, args...);
    }
    template <class... A>
    static void LogErrorFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, FormatText message,
                               const A&... args) {
        LogErrorFormat(moduleInfo, message, args...);
    }
    template <class... A>
    static void LogErrorFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, FormatText message,
                               const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(10, moduleInfo, 10, context, 0, message, args...);
    }
    template <class... A>
    static void LogErrorFormat(LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context, int features,
                               FormatText message, const A&... args) {
        if (!isValid(moduleInfo, 10)) return;
        WriteFormatted(10, moduleInfo, 10, context, features, message, args...);
    }

    // ---- pass-through forms -----------------------------------------------------------------------------
    static void LogException(const std::exception& exception) { Engine::Log::Exception(exception); }
    static void LogException(const std::exception& exception, Context context) {
        Engine::Log::Exception(exception, context);
    }
    static void DrawLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color, float duration = 0,
                         bool depthTest = true) {
        Engine::Log::DrawLine(start, end, color, duration, depthTest);
    }
    static void DrawRay(Engine::Vector3 start, Engine::Vector3 dir, Engine::Color color, float duration = 0,
                        bool depthTest = true) {
        Engine::Log::DrawRay(start, dir, color, duration, depthTest);
    }
    static void Break() { Engine::Log::Break(); }

    // ---- forms that write nothing -------------------------------------------------------------------------
    template <class M>
        requires(!std::is_convertible_v<const M&, LogModuleInfo*>)
    static void Log(const M&, Context = {}) {}
    template <class... A>
    static void LogFormat(FormatText, const A&...) {}
    static void Assert(bool) {}
    static void Assert(bool, std::string_view) {}
    static void LogAssertion(std::string_view) {}
    static void LogAssertion(std::string_view, Context) {}
    template <class M>
    static void LogEditorError(const M&, Context = {}) {}

    // ---- module switches ------------------------------------------------------------------------------------
    // Switches a listed module on or off and records it in the switch state (stored by SaveLogLocalState).
    static void SwitchLogModule(const std::string& moduleName, bool isOn);
    static bool GetLocalLogState(const std::string& moduleName);
    static void SaveLogLocalState();
    static void SwitchLuaModule(const std::string&, bool) {}

    // Back to the initial values, the debug-build flag to be read again. For tests that restart in-process.
    static void ResetStatics();

    // The text form of a message: strings as they are, engine objects as "<name> (<Type>)", exceptions as
    // "<Kind>: <message>", none as the empty text, anything else as its default text.
    template <class M>
    static std::string MessageText(const M& message) {
        using U = std::remove_cvref_t<M>;
        if constexpr (std::is_same_v<U, std::nullptr_t>) {
            return {};
        } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            if constexpr (std::is_pointer_v<U>)
                if (message == nullptr) return {};
            return std::string(std::string_view(message));
        } else if constexpr (std::is_base_of_v<std::exception, U>) {
            return Engine::Log::DescribeException(message);
        } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Engine::Object, std::remove_cv_t<std::remove_pointer_t<U>>>) {
            return message ? ObjectText(message) : std::string();
        } else if constexpr (DebugDetail::HoldsObjectGet<U>) {
            return message.Get() ? ObjectText(message.Get()) : std::string();
        } else if constexpr (DebugDetail::HoldsObjectget<U>) {
            return message.get() ? ObjectText(message.get()) : std::string();
        } else {
            return Engine::Format("{0}", message);
        }
    }

private:
    // The part of a formatted form that runs once its gate has passed; kept out of line so that the gate is
    // all a suppressed call inlines.
    template <class... A>
    [[gnu::noinline]] static void WriteFormatted(int logType, LogModuleInfo* moduleInfo, [[maybe_unused]] int level, Context context,
                                                 int features, FormatText message, const A&... args) {
        std::string text = Engine::Format(message.View(), args...);
        if (!isValid(moduleInfo, logType == 1 ? level : 10)) return;
        _LOG_TYPE_(logType, moduleInfo->prefix, text, level, context, features);
    }
    template <class M>
    [[gnu::noinline]] static void WriteMessage(int logType, LogModuleInfo* moduleInfo, const M& message, int level,
                                               Context context, int features) {
        _LOG_TYPE_(logType, moduleInfo->prefix, message, level, context, features);
    }
    static void Emit(int logType, std::string_view prefix, std::string text, Context context);
    static std::string ObjectText(const Engine::Object* object);

    static inline std::int32_t _logLevel = 10;
};
