// The canonical listing both sides of the interop tests print: one line per entry,
// "path<TAB>kind<TAB>value", floats as bits, text as UTF-8 hex; lines sorted.
#pragma once

#include <string>

#include "framework/storage/PersistentData.h"

std::string CanonicalListing(const Kestrune::DataStorage::PersistentData& root);
// Sorts the lines of a listing, so enumeration order does not matter.
std::string SortedLines(const std::string& listing);
