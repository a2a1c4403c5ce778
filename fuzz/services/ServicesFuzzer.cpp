/*
 * Passes each libFuzzer input to the services' shared entry.
 */
#include "ServicesInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Cragwatch::Fuzz::LoadServicesInput(data, size);
}
