/*
 * Passes each libFuzzer input to the save-file target.
 */
#include "SaveFileTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSaveFile(data, size);
}
