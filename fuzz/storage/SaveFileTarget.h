// The save-file fuzz entry: shared by the libFuzzer binary and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads data as a save file; whatever it yields must write and read back to the same store.
// Bad input must end in a reader error, nothing else.
int FuzzSaveFile(const uint8_t* data, size_t size);
