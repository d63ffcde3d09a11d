#pragma once
// VelkitCallAndroid: the Android caller. Each operation is one static call of the SDK's Java class; off Android
// it holds no Java object and every operation answers its failure value at once, silently.
#include <cstdint>
#include <string>

#include "engine/java/JavaObject.h"

namespace VelkitV4 {

class VelkitCallAndroid {
public:
    static constexpr const char* kJavaClass = "com.qn.engine.QnSDK";

    // Made on first use, for the platform running then; safe from any thread.
    static VelkitCallAndroid& getInstance();

    // The receiver's method the Java side calls: always "CallBack".
    const std::string& methodName() const noexcept { return m_MethodName; }
    // Whether a Java object was made (Android, with the SDK's class present).
    bool HasJavaObject() const noexcept { return static_cast<bool>(m_CurActivity); }

    // Raises the Java side's error (JavaException) to the caller.
    void SetSceneObject(const std::string& objectName) const;
    void SetReceiveCallBack() const;

    // A raised call answers the failure value (nothing, 0, false, 0, "") with one warning naming module and
    // method. These touch no mutable state and may run on any thread.
    void Invoke(const std::string& module, const std::string& method, const std::string& text) const;
    int32_t InvokeInt(const std::string& module, const std::string& method, const std::string& text) const;
    bool InvokeBool(const std::string& module, const std::string& method, const std::string& text) const;
    float InvokeFloat(const std::string& module, const std::string& method, const std::string& text) const;
    std::string InvokeString(const std::string& module, const std::string& method, const std::string& text) const;
    void OpenLog(bool isShow) const;
    void ForbidMoudle(const std::string& moduleName) const;

    // Forgets the instance (a new process); for tests that restart in-process.
    static void Reset();

private:
    VelkitCallAndroid();
    template <class R>
    R Request(const char* javaMethod, const std::string& module, const std::string& method, const std::string& text,
              R failure) const;

    std::string m_MethodName = "CallBack";
    Engine::JavaObject m_CurActivity;
};

}  // namespace VelkitV4
