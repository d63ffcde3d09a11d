/*
 * Drives the logging facade inside a test player and checks what reaches the engine log. A typical
 * test puts a logger with a settings list in place, changes the facade's state or a module switch,
 * opens a LogCapture, makes the call and compares the captured entries. The switch-state tests
 * also compare the exact JSON held in the preferences. The facade, the registry and the accepted
 * logger are process-wide state, so the fixture gives each test a new player, and a test that
 * needs a fresh process or another build flag calls Restart.
 */
#include "log/Debug.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "log/BrummLogger.h"
#include "log/BrummModuler.h"
#include "log/LogModule.h"
#include "testing/TestPlayer.h"

namespace {

using Engine::LogCapture;
using Engine::LogType;
using LogSystem::BrummLogger;
using LogSystem::BrummModuler;
using LogSystem::LogModule;
using LogSystem::LogModuleInfo;
using LogSystem::LogSetting;

// Every test runs in a player; Restart() is a new process on the same data root.
class LogTest : public ::testing::Test {
protected:
    std::unique_ptr<Testing::TestPlayer> player;

    void SetUp() override {
        // The player resets the registry, the accepted logger and the facade's statics (their own reset hooks).
        player = std::make_unique<Testing::TestPlayer>();
        // The facade caches this flag when it writes its first prefixed line, so it has to be set
        // before a test logs anything.
        Engine::Log::SetDebugBuild(true);
    }
    void TearDown() override {
        player.reset();
        Engine::Log::SetDebugBuild(false);
    }

    // The flag is set after the restart, which has dropped the facade's cached copy; the next
    // prefixed line then reads the new value.
    void Restart(bool debugBuild = true) {
        player->Restart();
        Engine::Log::SetDebugBuild(debugBuild);
    }

    // An orderly quit: the engine flushes its preferences.
    void Quit() {
        // HasQuit is checked only after one more step. A failing ASSERT here leaves this helper
        // alone, and the calling test goes on.
        Engine::Application::Quit();
        player->Step();
        ASSERT_TRUE(Engine::Application::HasQuit());
    }

    // The order of the list matters: tests compare handles with logModules by index, so with the
    // default list SDK is record 1. Radar is left out on purpose of the lookups that must find
    // nothing, so adding it here would break those tests.
    static Engine::Ref<LogSetting> Settings(std::vector<std::pair<std::string, std::string>> modules = {
                                                {"_Default_", "Default"},
                                                {"SDK", "Sdk"},
                                                {"Login", "Login"},
                                                {"EventTrace", "Trace"}}) {
        auto setting = Engine::MakeObject<LogSetting>();
        for (auto& [name, name2] : modules) setting->AddModule(name, name2, "team");
        return setting;
    }

    // A logger component on its own scene object, with its settings in place before it wakes.
    static Engine::Ref<BrummLogger> AddLogger(const Engine::Ref<LogSetting>& setting) {
        auto object = Engine::SceneObject::Create("Logger");
        object->SetActive(false);
        auto logger = object->AddComponent<BrummLogger>();
        logger->logSetting = setting;
        object->SetActive(true);
        // The returned handle tests false once the object is destroyed, which is how a test can
        // see that a logger was turned away.
        return logger;
    }

    void Frame() { player->Step(); }

    // The fallback text is no JSON, so a key that was never written cannot pass for a stored empty
    // list.
    static std::string Stored() { return Engine::Prefs::GetString(BrummModuler::kLocalStateKey, "<absent>"); }
};

// What one call writes: nothing, or exactly one line of the given type and text.
struct Written {
    // When this is false, the type and text below are not compared.
    bool any;
    LogType type = LogType::Log;
    std::string text;
};

// The count is asserted before entries[0] is read, so a call that wrote nothing fails here without
// indexing an empty list. The ASSERT returns from this function only, and the caller's loop
// carries on with its next row.
void ExpectWritten(const LogCapture& log, const Written& expected, const std::string& what) {
    const auto entries = log.Entries();
    if (!expected.any) {
        EXPECT_TRUE(entries.empty()) << what << ": wrote " << (entries.empty() ? "" : entries[0].message);
        return;
    }
    ASSERT_EQ(entries.size(), 1u) << what;
    EXPECT_EQ(entries[0].type, expected.type) << what;
    EXPECT_EQ(entries[0].message, expected.text) << what;
}

TEST_F(LogTest, TextComposition) {
    struct Row {
        const char* what;
        bool debugBuild, prefix, frameCount;
        // Held as a function so that the module handle is looked up when the row runs, from the
        // registry of that row's own restart, and not while the table is built.
        std::function<void()> call;
        Written expected;
    };
    // The prefix needs both a debug build and enablePrefix, so either one being off leaves the
    // bare text. The last two rows call the emitter directly: type 2 is none of 1, 5 and 10 and
    // ends before any text is made, while type 1 with level 0 is written although the log level is
    // 10, because the emitter does not read its level.
    const std::vector<Row> rows = {
        {"error under SDK, debug build", true, true, false, [] { Debug::LogError(LogModule::SDK(), "x"); },
         {true, LogType::Error, "[Shell] [SDK Sdk]x"}},
        {"error under SDK, release build", false, true, false, [] { Debug::LogError(LogModule::SDK(), "x"); },
         {true, LogType::Error, "x"}},
        {"prefix switched off", true, false, false, [] { Debug::LogError(LogModule::SDK(), "x"); },
         {true, LogType::Error, "x"}},
        {"frame number outside the prefix", true, true, true, [] { Debug::LogWarning(LogModule::SDK(), "w"); },
         {true, LogType::Warning, "[frame: 42] [Shell] [SDK Sdk]w"}},
        {"frame number in a release build", false, true, true, [] { Debug::LogWarningFormat("w{0}", 1); },
         {true, LogType::Warning, "[frame: 42] w1"}},
        {"module-less error uses _Default_", true, true, false, [] { Debug::LogError("e"); },
         {true, LogType::Error, "[Shell] [_Default_ Default]e"}},
        {"formatted error", false, true, false, [] { Debug::LogErrorFormat(LogModule::SDK(), "{0}-{1:F2}", "a", 1.5); },
         {true, LogType::Error, "a-1.50"}},
        {"informational line", false, true, false, [] { Debug::Log(LogModule::Login(), "i", 10); },
         {true, LogType::Log, "i"}},
        {"message of another kind", false, true, false, [] { Debug::LogError(LogModule::SDK(), 12); },
         {true, LogType::Error, "12"}},
        {"null message text", false, true, false, [] { Debug::LogError(LogModule::SDK(), static_cast<const char*>(nullptr)); },
         {true, LogType::Error, ""}},
        {"emitter type 2 writes nothing", true, true, false,
         [] { Debug::_LOG_TYPE_(2, "p", "m", 10, nullptr); }, {false, LogType::Log, ""}},
        {"emitter has no gate", false, true, false, [] { Debug::_LOG_TYPE_(1, "p", "m", 0, nullptr); },
         {true, LogType::Log, "m"}},
    };
    for (const Row& row : rows) {
        // The build flag is cached after its first use, so a row can change it only through a
        // restart. The restart also puts the facade's statics back to their initial values, so the
        // three assignments below must follow it.
        Restart(row.debugBuild);
        AddLogger(Settings());
        Debug::enablePrefix = row.prefix;
        Debug::enableFrameCount = row.frameCount;
        Debug::CurrentFrame = 42;
        // Opened after the setup, so that only what the row's call writes is counted. No frame is
        // stepped in between, which keeps the frame number at 42.
        LogCapture log;
        row.call();
        ExpectWritten(log, row.expected, row.what);
    }
}

TEST_F(LogTest, LevelGateAndSwitches) {
    AddLogger(Settings());
    Debug::enablePrefix = false;
    struct Row {
        const char* what;
        // Runs before the capture opens, so anything it might write does not count towards the
        // row.
        std::function<void()> setup;
        std::function<void()> call;
        bool written;
    };
    // The gate is level >= LogLevel(). Log without a level uses 5, so 5 >= 10 drops it at first
    // and 5 >= 5 passes it after SetLevel2Develop. Warnings and errors are checked at 10 whatever
    // level they are given: level 0 is still written, and LogLevel 11 drops them because 10 >= 11
    // fails. In the row with "v" and 3, the number selects the overload with a level, so 3 >= 5
    // drops the line. The module-less Log and LogFormat stay silent even at LogLevel 0, since
    // their bodies are empty.
    const std::vector<Row> rows = {
        {"info at level 5 below the initial gate", [] {}, [] { Debug::Log(LogModule::Login(), "i"); }, false},
        {"info at level 5 after SetLevel2Develop", [] { Debug::SetLevel2Develop(); },
         [] { Debug::Log(LogModule::Login(), "i"); }, true},
        {"info at level 10", [] {}, [] { Debug::Log(LogModule::Login(), "i", 10); }, true},
        {"info at level 10 after SetLevel2Develop", [] { Debug::SetLevel2Develop(); },
         [] { Debug::Log(LogModule::Login(), "i", 10); }, true},
        {"warning given level 0 (gate fixed at 10)", [] {}, [] { Debug::LogWarning(LogModule::SDK(), "w", 0); }, true},
        {"warning with LogLevel 11", [] { Debug::SetLogLevel(11); }, [] { Debug::LogWarning(LogModule::SDK(), "w", 0); },
         false},
        {"error with LogLevel 11", [] { Debug::SetLogLevel(11); }, [] { Debug::LogError("e"); }, false},
        {"null handle", [] {}, [] { Debug::LogError(static_cast<LogModuleInfo*>(nullptr), "e"); }, false},
        {"module the settings do not list", [] {}, [] { Debug::LogError(LogModule::Radar(), "e"); }, false},
        {"switched off", [] { Debug::SwitchLogModule("SDK", false); }, [] { Debug::LogError(LogModule::SDK(), "e"); },
         false},
        {"switched off and on again",
         [] {
             // Both calls change the same module record, so the second fully undoes the first for
             // the gate.
             Debug::SwitchLogModule("SDK", false);
             Debug::SwitchLogModule("SDK", true);
         },
         [] { Debug::LogError(LogModule::SDK(), "e"); }, true},
        {"LogFormat with level 5 below the gate", [] {}, [] { Debug::LogFormat(LogModule::Login(), "v{0}", "3"); },
         false},
        {"LogFormat after SetLevel2Develop", [] { Debug::SetLevel2Develop(); },
         [] { Debug::LogFormat(LogModule::Login(), "v{0}", "3"); }, true},
        {"an int right after the format is the level", [] { Debug::SetLevel2Develop(); },
         [] { Debug::LogFormat(LogModule::Login(), "v", 3); }, false},
        {"LogFormat with a level argument", [] {}, [] { Debug::LogFormat(LogModule::Login(), 10, "v{0}", 3); }, true},
        {"module-less Log", [] { Debug::SetLogLevel(0); }, [] { Debug::Log("x"); }, false},
        {"module-less LogFormat", [] { Debug::SetLogLevel(0); }, [] { Debug::LogFormat("x{0}", 1); }, false},
        {"Assert and LogAssertion",
         [] {},
         [] {
             // These forms have empty bodies in the header, so even a false condition neither
             // writes a line nor stops the run.
             Debug::Assert(false);
             Debug::Assert(false, "m");
             Debug::LogAssertion("m");
             Debug::LogAssertion("m", nullptr);
             Debug::LogEditorError("m");
         },
         false},
    };
    for (const Row& row : rows) {
        // All rows share one player, so the two things a setup can change, the log level and the
        // SDK switch, are put back before each row. A row that changes anything else needs its own
        // reset here.
        Debug::SetLogLevel(10);
        Debug::SwitchLogModule("SDK", true);
        row.setup();
        LogCapture log;
        row.call();
        EXPECT_EQ(log.Count(), row.written ? 1 : 0) << row.what;
    }
}

// Every writing form with all its parameters, as the launcher, the SDK bridge and the game code call them:
// the severity, the text and whether the context goes with the line.
TEST_F(LogTest, EveryWritingFormTakesItsParametersInOrder) {
    AddLogger(Settings());
    Debug::enablePrefix = false;
    // Lowers the gate to 5 so that the informational forms, called with level 5, are written as
    // well.
    Debug::SetLevel2Develop();
    auto ctx = Engine::SceneObject::Create("Ctx");
    // Every context argument below is this const handle, so each form has to accept it as a
    // Context by conversion. The object stays alive for the whole test; a destroyed one would
    // count as no context.
    const Engine::Ref<Engine::SceneObject> c = ctx;
    LogModuleInfo* sdk = LogModule::SDK();
    struct Row {
        const char* form;
        std::function<void()> call;
        LogType type;
        const char* text;
        bool hasContext;
    };
    // An int right after the module or right after the format is taken as the level and not as a
    // format argument: LogFormat(sdk, "f{0}", 5, "a") gives "fa", not "f5". In the forms with a
    // context, the int after the context is the features value. The level 0 passed to the warning
    // and error forms has no effect, since their gate is fixed at 10.
    const std::vector<Row> rows = {
        {"Log(module, message, level, context, features)", [&] { Debug::Log(sdk, "m", 5, c, 0); }, LogType::Log, "m", true},
        {"LogFormat(module, format, args)", [&] { Debug::LogFormat(sdk, "f{0}", "a"); }, LogType::Log, "fa", false},
        {"LogFormat(module, format, level, args)", [&] { Debug::LogFormat(sdk, "f{0}", 5, "a"); }, LogType::Log, "fa", false},
        {"LogFormat(module, level, format, args)", [&] { Debug::LogFormat(sdk, 5, "f{0}", "a"); }, LogType::Log, "fa", false},
        {"LogFormat(module, level, context, format, args)", [&] { Debug::LogFormat(sdk, 5, c, "f{0}", "a"); },
         LogType::Log, "fa", true},
        {"LogFormat(module, level, context, features, format, args)",
         [&] { Debug::LogFormat(sdk, 5, c, 0, "f{0}", "a"); }, LogType::Log, "fa", true},
        {"LogWarning(message, context)", [&] { Debug::LogWarning("w", c); }, LogType::Warning, "w", true},
        {"LogWarning(module, message, level, context, features)", [&] { Debug::LogWarning(sdk, "w", 5, c, 0); },
         LogType::Warning, "w", true},
        {"LogWarningFormat(format, args)", [&] { Debug::LogWarningFormat("w{0}{1}", 1, "b"); }, LogType::Warning, "w1b",
         false},
        {"LogWarningFormat(module, format, args)", [&] { Debug::LogWarningFormat(sdk, "w{0}", 1); }, LogType::Warning,
         "w1", false},
        {"LogWarningFormat(module, level, format, args)", [&] { Debug::LogWarningFormat(sdk, 0, "w{0}", 1); },
         LogType::Warning, "w1", false},
        {"LogWarningFormat(module, level, context, format, args)",
         [&] { Debug::LogWarningFormat(sdk, 0, c, "w{0}", 1); }, LogType::Warning, "w1", true},
        {"LogWarningFormat(module, level, context, features, format, args)",
         [&] { Debug::LogWarningFormat(sdk, 0, c, 0, "w{0}", 1); }, LogType::Warning, "w1", true},
        {"LogError(message, context)", [&] { Debug::LogError("e", c); }, LogType::Error, "e", true},
        {"LogError(message)", [&] { Debug::LogError("e"); }, LogType::Error, "e", false},
        {"LogError(module, message, level, context, features)", [&] { Debug::LogError(sdk, "e", 5, c, 0); },
         LogType::Error, "e", true},
        {"LogError(module, message, contextObj, level, features)", [&] { Debug::LogError(sdk, "e", c, 5, 0); },
         LogType::Error, "e", true},
        {"LogErrorFormat(format, args)", [&] { Debug::LogErrorFormat("e{0}", 2); }, LogType::Error, "e2", false},
        {"LogErrorFormat(module, format, args)", [&] { Debug::LogErrorFormat(sdk, "e{0}", 2); }, LogType::Error, "e2",
         false},
        {"LogErrorFormat(module, level, format, args)", [&] { Debug::LogErrorFormat(sdk, 0, "e{0}", 2); },
         LogType::Error, "e2", false},
        {"LogErrorFormat(module, level, context, format, args)", [&] { Debug::LogErrorFormat(sdk, 0, c, "e{0}", 2); },
         LogType::Error, "e2", true},
        {"LogErrorFormat(module, level, context, features, format, args)",
         [&] { Debug::LogErrorFormat(sdk, 0, c, 0, "e{0}", 2); }, LogType::Error, "e2", true},
    };
    for (const Row& row : rows) {
        // A new capture for each row, so the count of one holds for this call alone.
        LogCapture log;
        row.call();
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u) << row.form;
        EXPECT_EQ(entries[0].type, row.type) << row.form;
        EXPECT_EQ(entries[0].message, row.text) << row.form;
        EXPECT_EQ(entries[0].hasContext, row.hasContext) << row.form;
    }

    // The engine's own logger bypasses modules, prefix and gate while its flag is on.
    Debug::SetLogLevel(100);
    // With LogLevel at 100 the facade would drop even warnings and errors, which are checked at
    // 10, so the captured line can only have come past the gate.
    Engine::Logger& engine = Debug::engineLogger();
    LogCapture log;
    if (engine.LogEnabled()) engine.Log("direct");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"direct"}));
}

TEST_F(LogTest, ALookupThatFindsItsSettingsGoneReadsTheLoggersSettingsAgain) {
    auto first = Settings();
    auto logger = AddLogger(first);
    LogModuleInfo* before = LogModule::SDK();
    // Index 1 is SDK in the default list, so this also shows that the handle is the settings' own
    // record and not a copy.
    ASSERT_EQ(before, first->logModules[1].get());

    Engine::Object::DestroyImmediate(first);
    // The new list is shorter and ordered differently, with SDK at 0 and Login at 1, so a handle
    // still taken from the old list would fail the comparisons below.
    auto second = Settings({{"SDK", "Again"}, {"Login", "Login"}});
    logger->logSetting = second;
    LogModuleInfo* login = BrummModuler::Instance().GetLogModule("Login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login, second->logModules[1].get()) << "the registry reads the settings the logger holds now";
    EXPECT_EQ(LogModule::SDK(), second->logModules[0].get()) << "handles follow the new settings";
    // This pointer leads into the destroyed first asset. The read is valid because the registry
    // goes on holding a reference to every settings asset it has read; releasing those references
    // early would leave such handles dangling.
    EXPECT_EQ(before->moduleName, "SDK") << "a handle read before stays readable";
    LogCapture log;
    Debug::LogError(LogModule::SDK(), "x");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"[Shell] [SDK Again]x"}));
}

// The format strings are broken on purpose: "{5}" asks for an argument that is not there and "{0"
// is never closed. Formatting either one would throw, so the absence of an exception shows that
// the gate came first.
TEST_F(LogTest, SuppressedLinesAreNeverFormatted) {
    AddLogger(Settings());
    Debug::SwitchLogModule("SDK", false);
    EXPECT_NO_THROW(Debug::LogWarningFormat(LogModule::SDK(), "{5}", 1)) << "a suppressed line never fails";
    // Login is switched on, so this line is held back by its level instead: 5 >= 10 fails.
    EXPECT_NO_THROW(Debug::LogFormat(LogModule::Login(), "{0", 1));
    Debug::SwitchLogModule("SDK", true);
    // The same call as above, now past the gate. It proves that the format really is invalid and
    // that the exception reaches the caller of the log form.
    EXPECT_THROW(Debug::LogWarningFormat(LogModule::SDK(), "{5}", 1), Engine::FormatException);
}

TEST_F(LogTest, ContextGoesWithTheLineWhileAlive) {
    AddLogger(Settings());
    auto target = Engine::SceneObject::Create("Target");
    LogCapture log;
    Debug::LogWarning("w", target);
    Debug::LogErrorFormat(LogModule::SDK(), 5, target, "e{0}", 1);
    Debug::LogErrorFormat(LogModule::SDK(), "no context {0}", 1);
    Engine::Object::DestroyImmediate(target);
    // The handle outlives its object here. The line itself must still be written, which is why
    // four entries are expected, and only its context is lost.
    Debug::LogError(LogModule::SDK(), "dead", target);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].hasContext);
    EXPECT_TRUE(entries[1].hasContext);
    EXPECT_FALSE(entries[2].hasContext);
    EXPECT_FALSE(entries[3].hasContext) << "a destroyed object counts as none";
}

TEST_F(LogTest, PassThroughForms) {
    LogCapture log;
    Debug::LogException(Engine::InvalidOperationException("bad"));
    Debug::DrawLine(Engine::Vector3(0, 0, 0), Engine::Vector3(1, 0, 0), Engine::Color::white);
    Debug::DrawRay(Engine::Vector3(0, 0, 0), Engine::Vector3(0, 1, 0), Engine::Color::white);
    Debug::Break();
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    // A ray is recorded as a line too, so DrawLine and DrawRay together give two.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Breaks(), 1);
    EXPECT_EQ(&Debug::engineLogger(), &Engine::Log::EngineLogger());
    EXPECT_EQ(Debug::ConvertLog("same"), "same");
    // The flag belongs to the engine, so the test flips whatever value it finds, checks it through
    // the engine's own getter and puts the old value back.
    const bool visible = Debug::developerConsoleVisible();
    Debug::SetDeveloperConsoleVisible(!visible);
    EXPECT_EQ(Engine::Log::DeveloperConsoleVisible(), !visible) << "the engine's own console flag";
    Debug::SetDeveloperConsoleVisible(visible);
    EXPECT_FALSE(Debug::IsEditorMode());
}

TEST_F(LogTest, SwitchStateIsStoredAndHoldsInTheNextRun) {
    AddLogger(Settings());
    // Makes sure that the registry has been created and initialised before the stored text is
    // read.
    LogModule::SDK();
    EXPECT_EQ(Stored(), "{\"LocalStateList\":[]}") << "the first run stores an empty list at once";
    EXPECT_TRUE(LogModule::Login()->active);

    Debug::SwitchLogModule("SDK", false);
    // No listed module has this name, so SwitchLogModule returns before it reaches the switch
    // state. The text saved below therefore holds SDK alone.
    Debug::SwitchLogModule("Nobody", false);
    EXPECT_EQ(Stored(), "{\"LocalStateList\":[]}") << "a switch is not stored until asked";
    Debug::SaveLogLocalState();
    EXPECT_EQ(Stored(), "{\"LocalStateList\":[{\"moduleName\":\"SDK\",\"state\":0}]}")
        << "an unknown name adds no entry";

    // Quitting before the restart flushes the preferences, so the next run starts from the text
    // saved above.
    Quit();
    Restart();
    AddLogger(Settings());
    ASSERT_NE(LogModule::SDK(), nullptr) << "switching is not lookup";
    EXPECT_FALSE(LogModule::SDK()->active);
    EXPECT_TRUE(LogModule::Login()->active);
    EXPECT_FALSE(Debug::GetLocalLogState("SDK"));
    // Login has no stored entry, and a module without one counts as on.
    EXPECT_TRUE(Debug::GetLocalLogState("Login"));
    LogCapture log;
    Debug::LogError(LogModule::SDK(), "off");
    Debug::LogError(LogModule::EventTrace(), "on");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"[Shell] [EventTrace Trace]on"}));
}

TEST_F(LogTest, StoredEntriesAreReadAsStored) {
    // The stored text covers four cases at once: a state that is neither 0 nor 1, a module the
    // settings do not list, and one name stored twice, first off and then on.
    Engine::Prefs::SetString(BrummModuler::kLocalStateKey,
                             "{\"LocalStateList\":[{\"moduleName\":\"Login\",\"state\":2},{\"moduleName\":\"Gone\","
                             "\"state\":0},{\"moduleName\":\"SDK\",\"state\":0},{\"moduleName\":\"SDK\",\"state\":1}]}");
    AddLogger(Settings());
    EXPECT_FALSE(LogModule::Login()->active) << "any state but 1 is off";
    EXPECT_TRUE(LogModule::SDK()->active) << "a later duplicate replaces an earlier one";
    Debug::SwitchLogModule("EventTrace", false);
    Debug::SaveLogLocalState();
    // Saving keeps what was read: Login stays at 2 and is not turned into 0, and Gone remains. The
    // two SDK entries have become one with the later state 1, and the newly switched EventTrace is
    // added at the end.
    EXPECT_EQ(Stored(),
              "{\"LocalStateList\":[{\"moduleName\":\"Login\",\"state\":2},{\"moduleName\":\"Gone\",\"state\":0},"
              "{\"moduleName\":\"SDK\",\"state\":1},{\"moduleName\":\"EventTrace\",\"state\":0}]}")
        << "an entry for a module no longer listed is kept";
}

TEST_F(LogTest, UnreadableStoredTextIsReplacedAtOnce) {
    // The text breaks off in the middle of an entry, so it cannot be parsed as JSON.
    Engine::Prefs::SetString(BrummModuler::kLocalStateKey, "{\"LocalStateList\":[{\"moduleName\":");
    AddLogger(Settings());
    EXPECT_TRUE(LogModule::SDK()->active);
    // The lookup above has already loaded the switch state. The empty list is in place without any
    // call to SaveLogLocalState.
    EXPECT_EQ(Stored(), "{\"LocalStateList\":[]}");
}

TEST_F(LogTest, DuplicateModuleNamesResolveToTheLaterOne) {
    auto setting = Settings({{"SDK", "first"}, {"Login", "Login"}, {"SDK", "second"}});
    AddLogger(setting);
    ASSERT_NE(LogModule::SDK(), nullptr);
    EXPECT_EQ(LogModule::SDK()->moduleName2, "second");
    // SDK is listed at 0 and at 2, so index 2 is the later record. Comparing addresses rules out a
    // merged copy of the two.
    EXPECT_EQ(LogModule::SDK(), setting->logModules[2].get()) << "handles are the settings' own records";
    EXPECT_EQ(*BrummModuler::Instance().ModuleMap().Find("SDK"), setting->logModules[2].get());
}

TEST_F(LogTest, MissingModuleIsLookedUpAgainOnceTheListChanges) {
    Engine::Ref<LogSetting> setting = Settings();
    AddLogger(setting);
    LogModuleInfo* sdk = LogModule::SDK();
    // This first failed lookup comes before the prefix is changed by hand, so the reads in the
    // loop below start from a name already known to be missing.
    EXPECT_EQ(LogModule::Radar(), nullptr);
    // Every lookup rebuilds every prefix; a prefix changed by hand survives only if no lookup ran.
    sdk->prefix = "changed";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LogModule::Radar(), nullptr);
    EXPECT_EQ(sdk->prefix, "changed") << "an unchanged list is not searched on every read";

    // A module added later to the same settings is found, and its lines are written.
    setting->AddModule("Radar", "Radar", "team");
    // The list has grown since the last failed read, and that change is what makes the handle be
    // searched for again.
    LogModuleInfo* radar = LogModule::Radar();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->prefix, "[Shell] [Radar Radar]");
    EXPECT_TRUE(radar->active);
    LogCapture log;
    Debug::LogWarning(LogModule::Radar(), "ping");
    EXPECT_EQ(log.Messages(LogType::Warning), (std::vector<std::string>{"[Shell] [Radar Radar]ping"}));
}

TEST_F(LogTest, WithoutLoggerWarningsAndErrorsStillReachTheEngineLog) {
    // Opened before anything touches the registry, so that its own warning about the missing
    // settings is captured as well.
    LogCapture log;
    EXPECT_NO_THROW(Debug::LogError("e"));
    Debug::LogWarningFormat("w{0}", 1);
    // Only the module-less forms have a built-in default to fall back on. SDK and Login resolve to
    // null here, so this warning and the informational line below are dropped, the latter although
    // its level 10 would pass.
    Debug::LogWarning(LogModule::SDK(), "module");
    Debug::Log(LogModule::Login(), "info", 10);
    EXPECT_EQ(log.Messages(LogType::Error), (std::vector<std::string>{"[Shell] [_Default_ Default]e"}));
    // The registry's own warning comes earlier in the list, so the facade's line is looked for at
    // the end.
    EXPECT_EQ(log.Messages(LogType::Warning).back(), "[Shell] [_Default_ Default]w1");
    EXPECT_EQ(log.Count(LogType::Warning), 2) << "the registry's own warning, once, and the line";
    EXPECT_EQ(LogModule::SDK(), nullptr);

    // A logger loaded later brings the modules: handles are looked up again.
    AddLogger(Settings({{"SDK", "Sdk"}, {"Login", "Login"}}));
    ASSERT_NE(LogModule::SDK(), nullptr);
    // This list leaves out _Default_, and the built-in default applies only while there are no
    // settings. The module-less error below therefore gets a null handle and is dropped.
    EXPECT_EQ(LogModule::_Default_(), nullptr) << "with settings, only the settings' modules exist";
    log.Clear();
    Debug::LogError("dropped");
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(LogTest, OneLoggerIsAcceptedAndCountsFrames) {
    auto first = AddLogger(Settings());
    auto second = AddLogger(Settings());
    Frame();
    // The check comes after a whole frame, so it holds even if the destruction is carried out
    // later in that frame.
    EXPECT_FALSE(second) << "a second logger destroys its own scene object";
    EXPECT_TRUE(first);
    EXPECT_TRUE(BrummLogger::RunTime);
    const int before = Debug::CurrentFrame;
    Frame();
    Frame();
    // Each step adds exactly one. Two loggers counting side by side would give before + 4.
    EXPECT_EQ(Debug::CurrentFrame, before + 2);

    // Destroyed at once and not at the end of the frame, so the accepted logger is already gone
    // when the third one wakes.
    Engine::Object::DestroyImmediate(first->GetSceneObject());
    auto third = AddLogger(Settings());
    Frame();
    EXPECT_TRUE(third) << "after the accepted one is gone the next one is accepted";
    EXPECT_EQ(BrummLogger::Accepted(), third);
}

TEST_F(LogTest, FrameCounterWrapsWithoutOverflow) {
    AddLogger(Settings());
    Frame();
    // The largest 32-bit value, so the next frame has to step past the end of the range. Adding
    // one to a signed int there is undefined in C++, so the counter must not rely on a plain
    // signed increment.
    Debug::CurrentFrame = 2147483647;
    Frame();
    // Written as a subtraction because 2147483648 does not fit an int literal; the value is
    // -2147483648, the smallest one.
    EXPECT_EQ(Debug::CurrentFrame, -2147483647 - 1);
}

}  // namespace

#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/JsonUtility.h"

namespace {

TEST_F(LogTest, SettingsAndLoggerAreDataTypes) {
    auto setting = Engine::MakeObject<LogSetting>();
    // The settings are filled through serialised field names, so renaming one of these fields
    // would break stored assets. The text carries a wrong prefix, which must not survive the
    // registry's first lookup.
    Engine::JsonUtility::FromJsonOverwrite(
        "{\"logModules\":[{\"moduleName\":\"SDK\",\"moduleName2\":\"Sdk\",\"author\":\"a\",\"prefix\":\"stale\"}],"
        "\"logLevels\":[{\"levelName\":\"Develop\",\"level\":5,\"remark\":\"\"}],\"logFeatures\":[]}",
        *setting);
    AddLogger(setting);
    ASSERT_NE(LogModule::SDK(), nullptr);
    EXPECT_EQ(LogModule::SDK()->prefix, "[Shell] [SDK Sdk]") << "the stored prefix is rebuilt";
    // Types are registered under a dotted name, not the C++ form with colons, and a lookup has to
    // use exactly that spelling.
    EXPECT_NE(Engine::TypeOf("LogSystem.BrummLogger"), nullptr) << "scenes name the logger component by type";
    EXPECT_NE(Engine::TypeOf("LogSystem.LogSetting"), nullptr);
}

}  // namespace
