/*
 * Passes each libFuzzer input to the content loader's shared entry.
 */
#include "ContentInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Cragwatch::Fuzz::LoadContentInput(data, size);
    return 0;
}
