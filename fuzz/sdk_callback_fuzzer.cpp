/*
 * Hands each input libFuzzer generates to the shared callback entry.
 */
#include "fuzz/SdkCallbackEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Fuzz::SdkCallbackEntry(data, size); }
