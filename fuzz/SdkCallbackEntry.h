#pragma once
// The SDK callback decoder's fuzz entry: any bytes as one callback text through the decoder, into a counting
// manager. Each text must end in at most one outcome (a delivery or a -100 report); anything else aborts.
#include <cstddef>
#include <cstdint>

namespace Fuzz {

int SdkCallbackEntry(const uint8_t* data, size_t size);

}  // namespace Fuzz
