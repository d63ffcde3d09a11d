#pragma once
// The C interface of the SDK's native library "pcsdkcore" (libpcsdkcore.so), as the PC core loads it. Plain C:
// the library and any stand-in for it include this and nothing of the engine.
//
// Strings are zero-terminated 8-bit texts (UTF-8 here) that live only during the call. The two callbacks may be
// called at any time from any thread of the library, until DestroyPCSDKSource has returned.
#include <stdbool.h>  // NOLINT: shared with C

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PCSDKCallbackDelegate)(const char* moduleName, const char* funName, const char* result);
typedef void (*PCSDKExceptionDelegate)(int code, const char* msg);

typedef void* (*PCSDKCreateFn)(void);
typedef void (*PCSDKDestroyFn)(void);
typedef bool (*PCSDKInitFn)(void* instancePtr, const char* tcpPort, PCSDKCallbackDelegate callback,
                            PCSDKExceptionDelegate exception);
typedef bool (*PCSDKInvokeFn)(void* instancePtr, const char* modelName, const char* funName, const char* paramdata);

#ifdef __cplusplus
}
#endif

#define PCSDK_LIBRARY_FILE "libpcsdkcore.so"
