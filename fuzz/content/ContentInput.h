// One fuzz input for the content loader: documents separated by NUL bytes, loaded together
// (so references between files are exercised), then everything loaded is instantiated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Cragwatch::Fuzz {

// Never fails on any input; a crash or sanitizer report is the finding.
void LoadContentInput(const uint8_t* data, size_t size);

}  // namespace Cragwatch::Fuzz
