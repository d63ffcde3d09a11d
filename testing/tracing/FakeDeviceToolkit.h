#pragma once
// FakeDeviceToolkit: the Java side of the device queries, for what only a phone has. It defines the publisher's
// device toolkit class (every static method, each answering what the test sets or throwing on request, every
// call logged), the activity's getSystemService("activity") with the memory information, and the media scanner.
// Java objects it hands out are counted while alive, so a test sees handles that were never let go.
//
//   Testing::FakeDeviceToolkit toolkit;               // defines the classes (the platform must be Android to call)
//   toolkit.Answer("getCpuName", std::string("Kirin"));
//   toolkit.Throw("getBatteryRemain", "no battery");
//   EXPECT_EQ(toolkit.Calls(), (std::vector<std::string>{"getCpuName"}));
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace Testing {

class FakeDeviceToolkit {
public:
    static constexpr const char* kToolkitClass = "com.travok.qel.toolkit.DeviceInfo";
    static constexpr const char* kMemoryInfoClass = "android.app.ActivityManager$MemoryInfo";
    static constexpr const char* kActivityManagerClass = "android.app.ActivityManager";
    static constexpr const char* kMediaScannerClass = "android.media.MediaScannerConnection";

    // Defines the classes with default answers; a second fake replaces the first one's answers.
    FakeDeviceToolkit();
    ~FakeDeviceToolkit();
    FakeDeviceToolkit(const FakeDeviceToolkit&) = delete;
    FakeDeviceToolkit& operator=(const FakeDeviceToolkit&) = delete;

    // What a toolkit method answers from now on (and no longer throws).
    void Answer(const std::string& method, Engine::JavaValue value);
    // The method throws a Java exception "java.lang.IllegalStateException: <message>" from now on.
    void Throw(const std::string& method, const std::string& message);

    // Toolkit calls in order: the method name, then its arguments after blanks ("setMaxAspect 1080 2340").
    std::vector<std::string> Calls() const;
    int CallCount(const std::string& method) const;
    void ClearCalls();

    // "totalMem" of the memory information, in bytes.
    void SetTotalMemory(int64_t bytes);
    // getSystemService or getMemoryInfo throws from now on (empty message: works again).
    void FailMemoryInfo(const std::string& message);
    // How often the memory information was filled.
    int MemoryInfoQueries() const;
    // scanFile throws from now on (empty message: works again).
    void FailMediaScan(const std::string& message);
    // Every path handed to scanFile.
    std::vector<std::string> ScannedPaths() const;

    // Java objects the fake made that are still held somewhere.
    static int LiveHandles();

    struct State;

private:
    std::shared_ptr<State> m_State;
};

}  // namespace Testing
