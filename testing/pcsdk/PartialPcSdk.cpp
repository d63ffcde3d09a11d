// A native library that lacks PCSDKSource_Invoke: loading it must fail on the missing symbol.
#include "platform/sdk/pc/PCSDKNativeApi.h"

#define PCSDK_EXPORT extern "C" __attribute__((visibility("default")))

PCSDK_EXPORT void* CreatePCSDKSource() { return nullptr; }
PCSDK_EXPORT void DestroyPCSDKSource() {}
PCSDK_EXPORT bool PCSDKSource_Init(void*, const char*, PCSDKCallbackDelegate, PCSDKExceptionDelegate) { return false; }
