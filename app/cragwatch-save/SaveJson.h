// The JSON form of a store for testers: every key with its kind and value.
#pragma once

#include <nlohmann/json.hpp>

#include "framework/storage/PersistentData.h"

namespace SaveTool {

// {"kind": ..., "value": ...}; non-finite floats as the texts "NaN", "Infinity", "-Infinity".
nlohmann::ordered_json EntryJson(const std::any& value);
// Keys sorted, each mapped to its entry.
nlohmann::ordered_json StoreJson(const Kestrune::DataStorage::PersistentData& store);

// A value of the named kind parsed from text: bool, int32, int64, float, double, string,
// ShortDouble, SVector2 ("x,y"), SVector3 ("x,y,z"), null, or "enum:Full.Type.Name" (the
// number). Throws ConversionError or std::invalid_argument.
std::any ParseValue(const std::string& kind, const std::string& text);

}  // namespace SaveTool
