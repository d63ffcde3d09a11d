// The device queries against the fake device toolkit: off Android nothing is asked, on Android the answers,
// failures and caches are the toolkit's as the reports need them.
#include "platform/tracing/DeviceInfo.h"

#include <gtest/gtest.h>

#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "testing/TestPlayer.h"
#include "testing/tracing/FakeDeviceToolkit.h"

namespace {

using Testing::FakeDeviceToolkit;

Testing::TestPlayerOptions Android() {
    Testing::TestPlayerOptions o;
    o.platform = Engine::RuntimePlatform::Android;
    return o;
}

TEST(DeviceInfoOffAndroid, AnswersTheFailureValuesWithoutAnyJavaCall) {
    Testing::TestPlayer player;
    FakeDeviceToolkit toolkit;
    EXPECT_EQ(DeviceInfo::GetCPUName(), "NULL");
    EXPECT_EQ(DeviceInfo::GetBatteryTemperature(), "NULL");
    EXPECT_EQ(DeviceInfo::GetBatteryRemain(), "NULL");
    EXPECT_EQ(DeviceInfo::GetScreenInch(), "NULL");
    EXPECT_EQ(DeviceInfo::GetFreeDiskSize(), 0);
    EXPECT_EQ(DeviceInfo::GetAllDiskSize(), 0);
    EXPECT_FALSE(DeviceInfo::IsEmulator());
    EXPECT_EQ(DeviceInfo::GetMemoryState(), "");
    EXPECT_EQ(DeviceInfo::GetMaxHeapMemory(), -1);
    EXPECT_EQ(DeviceInfo::GetCpuUsage(), 0.0f);
    // The others try and meet the bridge's refusal.
    EXPECT_EQ(DeviceInfo::GetIMEI(), "0");
    EXPECT_EQ(DeviceInfo::GetUseMemory(), -1);
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());
    EXPECT_THROW(DeviceInfo::InitializeNativeKits("Receiver"), Engine::JavaException);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "com.travok.qel.toolkit.DeviceInfo GetIMEI: "));
    EXPECT_TRUE(toolkit.Calls().empty());
    // No total memory off Android: 0 and one warning, nothing kept.
    player.Log().Clear();
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 0);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Warning), 1);
}

class DeviceInfoTest : public ::testing::Test {
protected:
    Testing::TestPlayer player{Android()};
    FakeDeviceToolkit toolkit;
};

TEST_F(DeviceInfoTest, ToolkitAnswersAndFailures) {
    toolkit.Answer("getCpuName", std::string("Kirin 990"));
    toolkit.Answer("getFreeDiskSpace", int64_t{5000000000LL});
    toolkit.Answer("GetMemory", 900.9f);
    EXPECT_EQ(DeviceInfo::GetCPUName(), "Kirin 990");
    EXPECT_EQ(DeviceInfo::GetFreeDiskSize(), 5000000000LL);
    EXPECT_EQ(DeviceInfo::GetUseMemory(), 900);  // truncated
    EXPECT_EQ(DeviceInfo::GetMemoryState(), "1024|4096|512");

    const struct {
        const char* method;
        std::function<bool()> failed;
    } rows[] = {
        {"getCpuName", [] { return DeviceInfo::GetCPUName() == "NULL"; }},
        {"getBatteryRemain", [] { return DeviceInfo::GetBatteryRemain() == "NULL"; }},
        {"getAllDiskSpace", [] { return DeviceInfo::GetAllDiskSize() == 0; }},
        {"getIMEI", [] { return DeviceInfo::GetIMEI() == "0"; }},
        {"GetPssMemory", [] { return DeviceInfo::GetPssMemory() == -1; }},
        {"GetMemory", [] { return DeviceInfo::GetUseMemory() == -1; }},
        {"getMemoryState", [] { return DeviceInfo::GetMemoryState().empty(); }},
        {"isNotchScreen", [] { return !DeviceInfo::IsNotchScreen(); }},
        {"getRealScreenAspect", [] { return DeviceInfo::GetRealScreenAspect() == 0.0f; }},
        {"getNotchHeight", [] { return DeviceInfo::GetNotchHeightByAndroid() == 0; }},
    };
    for (const auto& row : rows) {
        toolkit.Throw(row.method, "broken");
        EXPECT_TRUE(row.failed()) << row.method;
    }
    const std::string cause = "JavaException: java.lang.IllegalStateException: broken";
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "com.travok.qel.toolkit.DeviceInfo GetIMEI: java.lang"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "com.uvvex.glassmoortools.PhoneInfo GetPssMemory: "));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "com.uvvex.glassmoortools.PhoneInfo GetMemory: "));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "DeviceInfo 获取内存信息失败: "));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "GetRealScreenAspect Error:" + cause));

    toolkit.Throw("initialize", "no receiver");
    EXPECT_THROW(DeviceInfo::InitializeNativeKits("Receiver"), Engine::JavaException);
    toolkit.Throw("setMaxAspect", "refused");
    Engine::Screen::SetResolution(2340, 1080);
    DeviceInfo::SetMaxAspect();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "**********SetMaxAspect: w:2340 h:1080"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "SetMaxAspect Error:JavaException"));
    EXPECT_EQ(toolkit.CallCount("setMaxAspect"), 1);
    EXPECT_EQ(toolkit.Calls().back(), "setMaxAspect 2340 1080");
    EXPECT_EQ(FakeDeviceToolkit::LiveHandles(), 0);
}

TEST_F(DeviceInfoTest, NotchHeightComesFromTheSafeAreaFirstAndIsAskedOnce) {
    Engine::Screen::SetSafeArea(Engine::Rect(88.6f, 0, 2000, 1080));
    EXPECT_EQ(DeviceInfo::GetNotchHeight(), 88);
    EXPECT_EQ(toolkit.CallCount("getNotchHeight"), 0);

    DeviceInfo::Reset();
    Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 2340, 1080));
    toolkit.Answer("getNotchHeight", int32_t{0});
    EXPECT_EQ(DeviceInfo::GetNotchHeight(), 0);
    toolkit.Answer("getNotchHeight", int32_t{120});
    EXPECT_EQ(DeviceInfo::GetNotchHeight(), 0);  // a stored 0 stays
    EXPECT_EQ(toolkit.CallCount("getNotchHeight"), 1);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "********** GetNotchHeight androidNotchHeihgt:0"));
}

TEST_F(DeviceInfoTest, SystemMemoryIsReadOnceInMegabytesAndItsHandlesLetGo) {
    toolkit.SetTotalMemory(3221225472LL);
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 3072);
    toolkit.SetTotalMemory(1LL << 33);
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 3072);
    EXPECT_EQ(toolkit.MemoryInfoQueries(), 1);
    EXPECT_EQ(FakeDeviceToolkit::LiveHandles(), 0);

    // A failing read answers 0, warns once and keeps nothing: the next read asks again.
    DeviceInfo::Reset();
    toolkit.FailMemoryInfo("denied");
    player.Log().Clear();
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 0);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Warning), 1);
    toolkit.FailMemoryInfo("");
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 8192);
    EXPECT_EQ(FakeDeviceToolkit::LiveHandles(), 0);
}

TEST_F(DeviceInfoTest, HeadsetStateAndListeners) {
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());
    EXPECT_EQ(toolkit.CallCount("isHeadsetConnected"), 2);  // "not connected" is not kept
    toolkit.Throw("isHeadsetConnected", "gone");
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());  // a failing query counts as not connected
    toolkit.Answer("isHeadsetConnected", true);
    EXPECT_TRUE(DeviceInfo::IsHeadsetPlug());
    EXPECT_TRUE(DeviceInfo::IsHeadsetPlug());
    EXPECT_EQ(toolkit.CallCount("isHeadsetConnected"), 4);

    std::vector<std::string> heard;
    DeviceInfo::ListenerId second = 0;
    DeviceInfo::AddHeadsetPlugListener([&](const std::string& s) {
        heard.push_back("a" + s);
        DeviceInfo::RemoveHeadsetPlugListener(second);  // changes during the raise reach the next one
    });
    second = DeviceInfo::AddHeadsetPlugListener([&](const std::string& s) { heard.push_back("b" + s); });
    DeviceInfo::SetHeadsetPlugState("0");
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());
    DeviceInfo::SetHeadsetPlugState("1");
    EXPECT_TRUE(DeviceInfo::IsHeadsetPlug());
    toolkit.ClearCalls();
    DeviceInfo::SetHeadsetPlugState("plugged");
    EXPECT_FALSE(DeviceInfo::IsHeadsetPlug());
    EXPECT_EQ(toolkit.CallCount("isHeadsetConnected"), 0);  // 0 is a state: not asked again
    EXPECT_EQ(heard, (std::vector<std::string>{"a0", "b0", "a1", "aplugged"}));
}

TEST_F(DeviceInfoTest, EmulatorAnswerIsKeptOnlyWhenTheQuerySucceeds) {
    toolkit.Throw("isEmulator", "busy");
    EXPECT_FALSE(DeviceInfo::IsEmulator());
    EXPECT_FALSE(DeviceInfo::IsEmulatorInit());
    toolkit.Answer("isEmulator", false);
    EXPECT_FALSE(DeviceInfo::IsEmulator());
    EXPECT_TRUE(DeviceInfo::IsEmulatorInit());
    toolkit.Answer("isEmulator", true);
    EXPECT_FALSE(DeviceInfo::IsEmulator());
    EXPECT_EQ(toolkit.CallCount("isEmulator"), 2);
}

TEST_F(DeviceInfoTest, ExternalFilesFolderAndPhotoAlbum) {
    Engine::Application::SetPersistentDataPath("/storage/emulated/0/Android/data/com.travok.city/files");
    EXPECT_EQ(DeviceInfo::AndroidExternalFilesDir(), "/storage/emulated/0");
    Engine::Application::SetPersistentDataPath("/data/user/0/files");
    EXPECT_EQ(DeviceInfo::AndroidExternalFilesDir(), "/storage/emulated/0");  // kept
    EXPECT_EQ(DeviceInfo::GetAndroidExternalFilesDir(), "/data/user/0/files");

    EXPECT_TRUE(DeviceInfo::UpdatePhotoAlbum("/storage/emulated/0/DCIM/shot.png"));
    toolkit.FailMediaScan("no scanner");
    EXPECT_FALSE(DeviceInfo::UpdatePhotoAlbum("/storage/emulated/0/DCIM/two.png"));
    EXPECT_EQ(toolkit.ScannedPaths(), (std::vector<std::string>{"/storage/emulated/0/DCIM/shot.png"}));
    EXPECT_EQ(FakeDeviceToolkit::LiveHandles(), 0);
}

}  // namespace
