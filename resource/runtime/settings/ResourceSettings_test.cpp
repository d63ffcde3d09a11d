/*
 * Checks the settings record, its provider and the folder rules built on them, using real files
 * below a test player's folders. Tests that need a built-in resource write it before the first
 * settings access, because the record is loaded once and then shared. The provider tests cover
 * both play states: while playing, changes stay in memory; outside play mode they reach a file.
 * The path tests go through the same two steps as a caller, first resolving the type and then the
 * folder, and check the type again afterwards.
 */
#include "resource/runtime/settings/ResourceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "resource/runtime/settings/ResourcePaths.h"
#include "resource/runtime/settings/ResourceUserSettings.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::ReadWritePathType;
using Runtime::ResourcePaths;
using Runtime::ResourceSettings;
using Runtime::SettingsProvider;

// The built-in text resource the settings are read from on a device.
void WriteBuiltInSettings(const std::string& json) {
    // The file carries a ".json" extension, while the resource path the provider reports has none.
    const std::string path = Engine::Application::DataPath() +
                             "/Resources/ProjectSettings/Packages/com.travok.managers.resourcemanagment2/Settings.json";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Engine::File::WriteAllTextAtomic(path, json);
}

TEST(ResourceSettings, WithoutTheBuiltInResourceEveryPropertyHasItsDefault) {
    Testing::TestPlayer player;
    EXPECT_EQ(ResourceSettings::StreamingAssetsPath(), "");
    EXPECT_FALSE(ResourceSettings::AtlasPath().has_value());
    EXPECT_FALSE(ResourceSettings::DownloadRequestHeaderGzip());
    EXPECT_FALSE(ResourceSettings::EditorModeReloadShader());
    EXPECT_EQ(ResourceSettings::PlatformNameStyle(), ResourceSettings::PlatformNameStyles::Default);
    EXPECT_EQ(ResourceSettings::Options(), ResourceSettings::ResourceOptions::None);
    EXPECT_EQ(ResourcePaths::ReadOnlyPath(), Engine::Application::StreamingAssetsPath());
    // A missing resource is a normal state, so nothing at all may be logged for it.
    EXPECT_EQ(player.Log().Count(), 0);
}

TEST(ResourceSettings, ReadsTheBuiltInResourceAndKeepsDefaultsForMissingKeys) {
    Testing::TestPlayer player;
    // The JSON starts with a UTF-8 byte order mark, which the reader has to skip. Style 2 is
    // Lower, and downloadHeaderGzip is left out so that its default can be checked.
    WriteBuiltInSettings(
        "\xEF\xBB\xBF{\"streamingAssetsPath\":\"Bundles\",\"atlasPath\":\"Assets/Atlases\",\"platformNameStyle\":2}");
    EXPECT_EQ(ResourceSettings::StreamingAssetsPath(), "Bundles");
    EXPECT_EQ(ResourceSettings::AtlasPath(), std::optional<std::string>("Assets/Atlases"));
    EXPECT_EQ(ResourceSettings::PlatformNameStyle(), ResourceSettings::PlatformNameStyles::Lower);
    EXPECT_FALSE(ResourceSettings::DownloadRequestHeaderGzip());
    EXPECT_EQ(ResourcePaths::ReadOnlyPath(), Engine::Application::StreamingAssetsPath() + "/Bundles");
    EXPECT_EQ(ResourceSettings::Provider().GetResourcesPath(),
              "ProjectSettings/Packages/com.travok.managers.resourcemanagment2/Settings");
}

TEST(ResourceSettings, MalformedSettingsAreLoggedAndTheDefaultsUsed) {
    Testing::TestPlayer player;
    // The object is not closed, so parsing fails as a whole and the field falls back to its empty
    // default.
    WriteBuiltInSettings("{\"streamingAssetsPath\": 12");
    EXPECT_EQ(ResourceSettings::StreamingAssetsPath(), "");
    EXPECT_EQ(player.Log().Count(Engine::LogType::Exception), 1);
}

TEST(ResourceSettings, AStreamingSubFolderThatWouldLeaveTheFolderIsRefused) {
    Testing::TestPlayer player;
    WriteBuiltInSettings("{\"streamingAssetsPath\":\"../../etc\"}");
    EXPECT_EQ(ResourcePaths::ReadOnlyPath(), Engine::Application::StreamingAssetsPath());
    // One error for one ReadOnlyPath call; a second call would log another, since the refusal is
    // not remembered.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 1);
}

TEST(ResourceSettings, PlatformNames) {
    Testing::TestPlayer player;
    using P = Engine::RuntimePlatform;
    using S = ResourceSettings::PlatformNameStyles;
    // The table covers both spellings of the iOS name, the shared name of editor and player
    // platforms, and two platforms that have no case of their own and use the engine's member
    // name.
    struct Case {
        S style;
        P platform;
        const char* name;
    } cases[] = {
        {S::Default, P::OSXEditor, "MacOS"},      {S::Default, P::OSXPlayer, "MacOS"},
        {S::Default, P::WindowsPlayer, "Windows"}, {S::Default, P::WindowsEditor, "Windows"},
        {S::Default, P::IPhonePlayer, "IOS"},     {S::Invariant, P::IPhonePlayer, "iOS"},
        {S::Lower, P::IPhonePlayer, "ios"},       {S::Default, P::Android, "Android"},
        {S::Lower, P::Android, "android"},        {S::Default, P::LinuxPlayer, "LinuxPlayer"},
        {S::Lower, P::WebGLPlayer, "webglplayer"},
    };
    for (const Case& c : cases) {
        // Writes straight into the shared record, bypassing SetProperty. This works because
        // Settings() returns the same record that GetPlatformName reads.
        ResourceSettings::Settings()->platformNameStyle = c.style;
        EXPECT_EQ(ResourceSettings::GetPlatformName(c.platform), c.name);
    }
}

TEST(SettingsProvider, SetPropertyChangesOnlyWhatDiffersAndAnnouncesIt) {
    Testing::TestPlayer player;
    SettingsProvider& provider = ResourceSettings::Provider();
    std::vector<std::string> changed;
    provider.PropertyChanged.Add([&](const std::string& name) { changed.push_back(name); });
    // SetProperty works on whatever field reference it is given, so a local stands in for a
    // record's field.
    std::string field = "a";
    EXPECT_FALSE(provider.SetProperty("Same", field, std::string("a")));
    EXPECT_TRUE(provider.SetProperty("Other", field, std::string("b")));
    EXPECT_EQ(field, "b");
    std::vector<int32_t> list{1, 2, 3};
    // Lists are compared by their elements: a separate vector with the same 1, 2, 3 is no change,
    // while dropping the 3 is.
    EXPECT_FALSE(provider.SetProperty("List", list, std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(provider.SetProperty("List", list, std::vector<int32_t>{1, 2}));
    // Four calls were made, but only the two that changed a value were announced, in call order.
    EXPECT_EQ(changed, (std::vector<std::string>{"Other", "List"}));
    // While playing a change is not saved, and an explicit save is only warned about.
    provider.Save();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning,
                                      "is playing, runtime settings can't save "
                                      "[Travok.Managers.ResourceManagerV2.Runtime.ResourceSettings]"));
    // Neither the two changes nor the explicit Save has written the file.
    EXPECT_FALSE(Engine::File::Exists(provider.GetFilePath()));

    // Equality means the same elements in the same order, so {1, 2} and {2, 1} differ. Two null
    // lists are equal, and a null list differs from an existing one.
    std::vector<int32_t> a{1, 2}, b{1, 2}, c{2, 1};
    EXPECT_TRUE(SettingsProvider::EqualElements(&a, &a));
    EXPECT_TRUE(SettingsProvider::EqualElements(&a, &b));
    EXPECT_FALSE(SettingsProvider::EqualElements(&a, &c));
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(SettingsProvider::EqualElements<int32_t>(&a, nullptr));
    EXPECT_TRUE(SettingsProvider::EqualElements<int32_t>(nullptr, nullptr));
    EXPECT_EQ(provider.ToString(), "package: com.travok.managers.resourcemanagment2, runtime: True, project: True");
}

TEST(SettingsProvider, SavesOutsidePlayModeAndReadsTheFileBack) {
    Testing::TestPlayer player;
    // Saving happens only outside play mode, so the flag is switched off for this test and back on
    // at its end.
    Engine::Application::SetIsPlaying(false);
    // A provider of its own, with the runtime flag off and a project folder below the test's root,
    // keeps the process-wide one out of this test.
    SettingsProvider provider(Engine::TypeOf<ResourceSettings>(), ResourceSettings::PackageName, false, true,
                              player.PathIn("project"));
    provider.SetFileName("Settings.json");
    auto record = provider.SettingsAs<ResourceSettings>();
    // SetProperty saves by itself here; there is no call to Save before the file is checked.
    EXPECT_TRUE(provider.SetProperty("AtlasPath", record->atlasPath, std::optional<std::string>("Assets/A")));
    const std::string file = player.PathIn("project/ProjectSettings/Packages/com.travok.managers.resourcemanagment2/Settings.json");
    EXPECT_EQ(provider.GetFilePath(), file);
    ASSERT_TRUE(Engine::File::Exists(file));
    EXPECT_TRUE(SettingsProvider::LastWriteTime().has_value());

    // The second provider shares nothing with the first object, so the value it returns must come
    // from the file. It needs the same package, root and file name to find it.
    SettingsProvider again(Engine::TypeOf<ResourceSettings>(), ResourceSettings::PackageName, false, true,
                           player.PathIn("project"));
    again.SetFileName("Settings.json");
    EXPECT_EQ(again.SettingsAs<ResourceSettings>()->atlasPath, std::optional<std::string>("Assets/A"));
    Engine::Application::SetIsPlaying(true);
}

TEST(ResourceUserSettings, RunOnlyInTheEditor) {
    Testing::TestPlayer player;
    // Caught by hand, not with EXPECT_THROW, because the message must name the member that was
    // called. ADD_FAILURE marks the case in which nothing is thrown.
    try {
        Framework::Resource::ResourceUserSettings::EditorMode();
        ADD_FAILURE() << "outside the editor the user settings are not available";
    } catch (const Runtime::MemberAccessException& e) {
        EXPECT_STREQ(e.Message(), "Run only in the editor. member: EditorMode");
    }
    EXPECT_THROW(Framework::Resource::ResourceUserSettings::SetVariant("en"), Runtime::MemberAccessException);
    EXPECT_THROW(Framework::Resource::ResourceUserSettings::GetResourceMode(), Runtime::MemberAccessException);
}

// ---- paths ----

struct PathCase {
    ReadWritePathType type;
    ReadWritePathType resolved;
    // A plain function pointer, so the engine's path getters fit directly and the path is read
    // when the row is checked.
    std::string (*expected)();
};

TEST(ResourcePaths, ReadWritePathForEveryType) {
    Testing::TestPlayer player;
    const std::string userFolder = player.PathIn("userdefined");
    std::filesystem::create_directories(userFolder);
    Engine::Prefs::SetString("ResourceManager_ReadWritePath", userFolder);
    // The lambda in the last row must convert to a plain function pointer and so cannot capture;
    // the folder reaches it through this static.
    static std::string s_User;
    s_User = userFolder;
    // The preference names a usable folder for all rows, yet Unspecified still gives
    // PersistentData: off the Windows player it is not consulted. PersistentDataInGame is expected
    // directly below the data folder, as the sibling of the streaming-assets folder.
    const PathCase cases[] = {
        {ReadWritePathType::Unspecified, ReadWritePathType::PersistentData, &Engine::Application::PersistentDataPath},
        {ReadWritePathType::TemporaryCache, ReadWritePathType::TemporaryCache, &Engine::Application::TemporaryCachePath},
        {ReadWritePathType::PersistentData, ReadWritePathType::PersistentData, &Engine::Application::PersistentDataPath},
        {ReadWritePathType::PersistentDataInGame, ReadWritePathType::PersistentDataInGame,
         [] { return Engine::Application::DataPath() + "/PersistentData"; }},
        {ReadWritePathType::UserDefine, ReadWritePathType::UserDefine, [] { return s_User; }},
    };
    for (const PathCase& c : cases) {
        ReadWritePathType type = ResourcePaths::ResolveReadWritePathType(c.type);
        EXPECT_EQ(type, c.resolved) << static_cast<int>(c.type);
        EXPECT_EQ(ResourcePaths::ResolveReadWritePath(type), std::optional<std::string>(c.expected()))
            << static_cast<int>(c.type);
        // ResolveReadWritePath may rewrite the type it is given, so the type is compared again
        // after the call.
        EXPECT_EQ(type, c.resolved) << "a usable user folder stays user-defined";
    }
    // The enumeration has a fixed underlying type, so 9 is a valid value without a name; it
    // reaches the default branch and gives no folder.
    ReadWritePathType outside = static_cast<ReadWritePathType>(9);
    EXPECT_FALSE(ResourcePaths::ResolveReadWritePath(outside).has_value());
}

TEST(ResourcePaths, PersistentDataInGameIsAFullPathWithForwardSlashes) {
    Testing::TestPlayer player;
    // Becomes "C:/Game/Data/StreamingAssets/../PersistentData" first; the ".." then removes
    // "StreamingAssets".
    Engine::Application::SetStreamingAssetsPath("C:\\Game\\Data\\StreamingAssets");
    EXPECT_EQ(Runtime::ResourcePaths::PersistentDataPathInGame(), "C:/Game/Data/PersistentData");
    // The trailing slash must not be doubled, and the "." segment must vanish.
    Engine::Application::SetStreamingAssetsPath("/opt/game/Data/./StreamingAssets/");
    EXPECT_EQ(Runtime::ResourcePaths::PersistentDataPathInGame(), "/opt/game/Data/PersistentData");
    // The scheme and the third slash form the root, and ".." removes only "assets". The
    // "base.apk!" segment is treated like any other folder name.
    EXPECT_EQ(ResourcePaths::GetFullPath("jar:file:///data/app/base.apk!/assets/../x"), "jar:file:///data/app/base.apk!/x");
}

struct WindowsCase {
    const char* name;
    bool dataFolder;
    bool userFolder;
    ReadWritePathType expected;
};

TEST(ResourcePaths, UnspecifiedOnTheWindowsPlayer) {
    // The rows follow the order of precedence: the first has both folders and shows that the data
    // folder is looked at before the preference.
    const WindowsCase cases[] = {
        {"data folder wins", true, true, ReadWritePathType::PersistentData},
        {"usable user folder", false, true, ReadWritePathType::UserDefine},
        {"neither", false, false, ReadWritePathType::PersistentDataInGame},
    };
    for (const WindowsCase& c : cases) {
        Testing::TestPlayerOptions options;
        options.platform = Engine::RuntimePlatform::WindowsPlayer;
        // Built anew for each row: the later rows hold only if the data folder made for the first
        // one is not there any more.
        Testing::TestPlayer player(options);
        if (c.dataFolder) std::filesystem::create_directories(Engine::Application::PersistentDataPath() + "data");
        if (c.userFolder) {
            std::filesystem::create_directories(player.PathIn("rw"));
            Engine::Prefs::SetString("ResourceManager_ReadWritePath", player.PathIn("rw"));
        } else {
            // The preference is set to a folder that does not exist, so this row also shows that a
            // refused preference leads on to PersistentDataInGame.
            Engine::Prefs::SetString("ResourceManager_ReadWritePath", player.PathIn("missing"));
        }
        EXPECT_EQ(ResourcePaths::ResolveReadWritePathType(ReadWritePathType::Unspecified), c.expected) << c.name;
    }
}

TEST(ResourcePaths, AUserDefinedFolderMustBeAnAbsoluteExistingFolderBelowTheRootAndNotHome) {
    Testing::TestPlayer player;
    const std::string file = player.PathIn("plain.txt");
    Engine::File::WriteAllTextAtomic(file, "x");
    // HOME is pointed at a folder of this test, so the home rule can be checked without touching
    // the real one.
    const std::string home = player.PathIn("home");
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    // Each refused row fails a different check, from empty to home folder. The row with a trailing
    // slash shows that home is compared in canonical form and not as text. The last row is an
    // ordinary existing folder and must pass.
    struct Case {
        std::string folder;
        bool usable;
    } cases[] = {
        {"", false},
        {"relative/folder", false},
        {player.PathIn("missing"), false},
        {file, false},
        {"/", false},
        {home, false},
        {home + "/", false},
        {player.DataRoot(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourcePaths::IsUsableUserReadWritePath(c.folder), c.usable) << c.folder;
        Engine::Prefs::SetString("ResourceManager_ReadWritePath", c.folder);
        // Set afresh for each row, because a refusal overwrites it with PersistentData.
        ReadWritePathType type = ReadWritePathType::UserDefine;
        const std::optional<std::string> path = ResourcePaths::ResolveReadWritePath(type);
        if (c.usable) {
            EXPECT_EQ(type, ReadWritePathType::UserDefine);
            // The folder comes back exactly as the preference spells it; the canonical form serves
            // only for the check.
            EXPECT_EQ(path, std::optional<std::string>(c.folder));
        } else {
            // Refused: the checker would delete under it. The persistent-data folder is used instead.
            EXPECT_EQ(type, ReadWritePathType::PersistentData) << c.folder;
            EXPECT_EQ(path, std::optional<std::string>(Engine::Application::PersistentDataPath())) << c.folder;
        }
    }
}

}  // namespace
