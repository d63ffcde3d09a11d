#pragma once
// The PC SDK core: the SDK's native library "pcsdkcore" called directly, its callbacks moved to the main thread
// through PCSDKLoom. Nothing in the system starts it; the game code may: Velkit::getInstance(), then
// Init(tcpPort, std::make_shared<VelkitV4::VelkitCallWindows>()), then Invoke.
//
//   ICallBackManager   receives the library's callbacks and exceptions (on the main thread)
//   PCSDKErrorCode     the codes the library reports; VelkitPlatform, VelkitROLMESH, VelkitStats: module words
//   Velkit             the component ("[PCSDK]", kept across scene loads) holding the native source
//
// The library is loaded like a vendor's: dlopen of libpcsdkcore.so from the folder the build names
// (TRAVOK_PCSDK_DIR; empty: beside the executable), its four functions looked up by name, kept loaded for the
// process. A missing file or symbol, or an init the library refuses, is reported as -1.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/sdk/bridge/SdkParams.h"

namespace PCSDKEngineCore {

class ICallBackManager {
public:
    virtual ~ICallBackManager() = default;
    virtual void OnCallBack(const std::string& moduleName, const std::string& funName, const std::string& result) = 0;
    virtual void OnException(int32_t code, const std::string& msg) = 0;
};

class PCSDKErrorCode {
public:
    static constexpr int32_t InitFailed = -1;
    static constexpr int32_t PCSDKClosed = -2;
    static constexpr int32_t InvalidCommand = -3;
    static constexpr int32_t InvalidParams = -4;
    static constexpr int32_t UnKnown = -100;
};

class VelkitPlatform {};
class VelkitROLMESH {};
class VelkitStats {};

class Velkit : public Engine::Component {
public:
    // The component, made with its object "[PCSDK]" on first use (main thread).
    static Engine::Ref<Velkit> getInstance();

    // Replaces the manager (each time), loads the library, creates the source and starts it.
    void Init(const std::string& tcpPort, std::shared_ptr<ICallBackManager> callbackImp);
    // Without a live source (before Init, after a failed Init, after destruction) no native call is made: an
    // error line and -100 to the manager when one is set.
    void Invoke(const std::string& moduleName, const std::string& funName, const std::string& paramdata);
    void Invoke(const std::string& moduleName, const std::string& funcName, const VelkitV4::SdkParams* funcParams);

    // The native callbacks: copy their texts (null as "", invalid UTF-8 repaired) and queue the delivery.
    static void DisplayCallBack(const char* moduleName, const char* funName, const char* result);
    static void DisplayException(int code, const char* msg);

    static void* pcsdkInstance() noexcept;
    static const std::shared_ptr<ICallBackManager>& pcsdkCallbackImp() noexcept;
    // The library file Init loads: the build's folder, or a file a test names (empty: back to the build's).
    static std::string LibraryPath();
    static void SetLibraryPath(std::string path);
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace PCSDKEngineCore
