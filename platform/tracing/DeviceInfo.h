#pragma once
// DeviceInfo: device queries for Android, each with a fixed answer for when it cannot ask (another platform, a
// failing call), so the reports that read them are always built.
//
//   toolkit calls   one static call of the device toolkit class per query (TOOLKIT_NAME)
//   memory          systemMemorySize from the activity manager's memory information
//   notch, screen   GetNotchHeight (safe area first), SetMaxAspect, GetRealScreenAspect
//   files           AndroidExternalFilesDir, UpdatePhotoAlbum (the media scanner)
//   headset         IsHeadsetPlug, SetHeadsetPlugState and its listeners
//
// Main thread, except the headset listeners, which may be added and removed from any thread.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/java/JavaObject.h"

class DeviceInfo {
public:
    using HeadsetPlugListener = std::function<void(const std::string& state)>;
    using ListenerId = uint64_t;

    static constexpr const char* TOOLKIT_NAME = "com.travok.qel.toolkit.DeviceInfo";
    static constexpr uint32_t kMegabyte = 1048576u;

    // ---- toolkit calls ----
    static int32_t GetNotchHeightByAndroid();
    static bool IsNotchScreen();
    static std::string GetIMEI();
    static int32_t GetPssMemory();
    // The memory in use, in MB; -1 when it cannot ask.
    static int32_t GetUseMemory();
    // "available|total|third" from the toolkit; empty off Android or on a failure.
    static std::string GetMemoryState();
    static std::string GetCPUName();
    static bool IsEmulator();
    static std::string GetBatteryTemperature();
    static std::string GetBatteryRemain();
    static int64_t GetFreeDiskSize();
    static int64_t GetAllDiskSize();
    static std::string GetScreenInch();
    static void SetMaxAspect();
    static float GetRealScreenAspect();
    // The name of the scene object that receives the toolkit's messages; a failure goes to the caller.
    static void InitializeNativeKits(const std::string& name);
    // A failure goes to the caller.
    static bool isHeadsetConnected();

    // ---- further queries ----
    // The safe area's left edge, else the toolkit's answer; asked once (0 included).
    static int32_t GetNotchHeight();
    // Total memory in MB, read once. 0 with one warning (and nothing kept) when it cannot be read.
    static int32_t systemMemorySize();
    // The activity manager's memory information, filled. Raises when it cannot be had.
    static Engine::JavaObject getMemoryInfo();
    static int32_t GetMaxHeapMemory() { return -1; }
    static float GetCpuUsage() { return 0.0f; }
    // The persistent-data path cut before the separator ahead of its first "Android"; the path itself when it
    // has none.
    static std::string GetAndroidExternalFilesDir();
    static const std::string& AndroidExternalFilesDir();
    // Asks the media scanner to add the file; false on any failure.
    static bool UpdatePhotoAlbum(const std::string& path);

    // ---- headset ----
    // Plugged: set to 1, or the toolkit says so (kept). A failing query counts as not connected.
    static bool IsHeadsetPlug();
    // A decimal number (anything else stores 0), then the listeners with the text.
    static void SetHeadsetPlugState(const std::string& state);
    static ListenerId AddHeadsetPlugListener(HeadsetPlugListener listener);
    static void RemoveHeadsetPlugListener(ListenerId id);

    static bool IsEmulatorFlag();
    static void SetIsEmulatorFlag(bool value);
    static bool IsEmulatorInit();
    static void SetIsEmulatorInit(bool value);

    // Forgets every cache and listener (a new process).
    static void Reset();
};
