#pragma once
// The vocabulary of the SDK bridge.
//
//   ICallBackManager         receives decoded SDK callbacks and the bridge's failures
//   VelkitThirdPlatformType  account kinds for a login with an outside account and for account linking
//   ErrorCode, VelkitConstants, VelkitAdVert ... VelkitPush   the SDK's module words; they carry nothing, callers
//                            write the module names as literals
//   VelkitCallIOS            there is no iOS path
#include <cstdint>
#include <string>

namespace VelkitV4 {

class ICallBackManager {
public:
    virtual ~ICallBackManager() = default;
    // One decoded callback; result is the payload as JSON text.
    virtual void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) = 0;
    // A failure inside the bridge: -2 registering the receiver failed, -100 a callback could not be decoded or
    // its handler raised.
    virtual void OnException(int32_t code, const std::string& msg) = 0;
};

enum class VelkitThirdPlatformType : int32_t {
    Guest = 1,
    Vyr = 2,
    Google = 3,
    Facebook = 4,
    Twitter = 5,
    Apple = 6,
    GameCenter = 7,
    auto_ = 8,  // "auto" in the SDK's own naming; the word is reserved here
    HuaWei = 9,
    VK = 10,
};

class ErrorCode {};
class VelkitConstants {};
class VelkitAdVert {};     // "advert"
class VelkitAdRealize {};  // "ad_realize"
class VelkitConfig {};     // "config"
class VelkitPlatform {};   // "platform"
class VelkitStats {};      // "stats"
class VelkitTools {};      // "tools"
class VelkitForQN {};      // "quendo"
class VelkitROLMESH {};    // "rolmesh"
class VelkitPush {};       // "push"

class VelkitCallIOS {};

}  // namespace VelkitV4
