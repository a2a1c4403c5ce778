// The services' fuzz entry: the remote-values document and the stored reminder schedule,
// the two files from outside that the services parse. Shared by the libFuzzer binary and
// the corpus replay test. The first byte chooses the parser (even: document, odd: schedule).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Cragwatch::Fuzz {
// Bad input must end in the parser's own error, nothing else; what parses must read as
// typed values without fault.
int LoadServicesInput(const uint8_t* data, size_t size);
}  // namespace Cragwatch::Fuzz
