#pragma once

#include <cstddef>
#include <cstdint>

// A target's entry. Alone it is libFuzzer's; inside a target that joins several (fuzz_channel_lists), it
// is a plain function of the target's namespace, which the joining target calls.
#ifdef VELMORA_FUZZ_JOINED
#define VELMORA_FUZZ_ENTRY int run(const uint8_t* data, size_t size)
#else
#define VELMORA_FUZZ_ENTRY extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif
