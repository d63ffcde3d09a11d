/*
 * Drives the file-pack component through a real scene object, once with the default helper name
 * and once with an unregistered one. The first test follows a pack through create, write, close
 * and reload; the second checks that a failed helper is logged and that creating a pack then
 * throws. Both go through the framework's global module registry, so each ends with Shutdown.
 */
#include "resource/runtime/components/FileSystemComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/helpers/DefaultFileSystemHelper.h"
#include "testing/TestPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Travok::Managers::ResourceManagerV2;
using Framework::FileSystem::FileSystemAccess;
using Runtime::DefaultFileSystemHelper;
using Runtime::FileSystemComponent;

TEST(FileSystemComponent, MakesTheDefaultHelperAndForwardsToTheManager) {
    Testing::TestPlayer player;
    auto holder = Engine::SceneObject::Create("Resource");
    // The object is active, so adding the component wakes it at once and the helper can be looked
    // up straight after.
    auto component = holder->AddComponent<FileSystemComponent>();
    ASSERT_TRUE(component);
    // The helper sits under the component's object with its fixed name.
    auto helper = holder->GetComponentInChildren<DefaultFileSystemHelper>();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetSceneObject()->Name(), "FileSystem Helper");
    EXPECT_EQ(helper->GetTransform()->Parent(), holder->GetTransform());

    std::string path = player.PathIn("packs/p.dat");
    std::filesystem::create_directories(player.PathIn("packs"));
    auto fs = component->CreateFileSystem(path, FileSystemAccess::ReadWrite, 4, 8);
    ASSERT_TRUE(fs);
    EXPECT_TRUE(fs->WriteFile("a", std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(component->Count(), 1);
    EXPECT_TRUE(component->HasFileSystem(path));
    // Passing false keeps the physical file, which LoadFileSystem needs to read back bytes 1, 2,
    // 3.
    component->DestroyFileSystem(fs, false);
    auto loaded = component->LoadFileSystem(path, FileSystemAccess::Read);
    EXPECT_EQ(loaded->ReadFile("a"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(component->GetAllFileSystems().size(), 1u);
    Framework::ResFrameworkEntry::Shutdown();
}

namespace {
// Keeps each message whatever its level, so the test can search the text after the wake.
struct CapturedLog : Framework::ResFrameworkLog::ILogHelper {
    std::vector<std::string> lines;
    void Log(Framework::ResFrameworkLogLevel, const std::string& message) override { lines.push_back(message); }
    void SetResLogEnabled(bool) override {}
};
}  // namespace

TEST(FileSystemComponent, AnUnknownHelperTypeLeavesTheManagerWithoutStreams) {
    Testing::TestPlayer player;
    auto log = std::make_shared<CapturedLog>();
    Framework::ResFrameworkLog::SetLogHelper(log, true);
    auto holder = Engine::SceneObject::Create("Resource");
    // Deactivating first holds back Awake; on an active object it would run inside AddComponent,
    // before the unknown name is set.
    holder->SetActive(false);
    auto component = holder->AddComponent<FileSystemComponent>();
    component->SetFileSystemHelperTypeName("No.Such.Helper");
    holder->SetActive(true);  // wakes with the name set
    bool reported = false;
    for (const auto& line : log->lines) reported |= line.find("Can not create fileSystem helper.") != std::string::npos;
    EXPECT_TRUE(reported);
    try {
        // The missing helper surfaces here as an exception, though waking only logged it.
        component->CreateFileSystem(player.PathIn("p.dat"), FileSystemAccess::ReadWrite, 1, 1);
        ADD_FAILURE() << "no helper, no pack";
    } catch (const Framework::ResFrameworkException& e) {
        EXPECT_STREQ(e.Message(), "File system helper is invalid.");
    }
    Framework::ResFrameworkEntry::Shutdown();
}
