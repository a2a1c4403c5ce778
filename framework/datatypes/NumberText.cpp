/*
 * Forwards number-to-text conversion to the engine's formatters.
 */
#include "framework/datatypes/NumberText.h"

#include "engine/format/NumberFormat.h"

namespace Kestrune::DataTypes {

std::string FormatNumber(double value, std::string_view format) {
    return Engine::FormatDouble(value, format);
}

std::string DoubleText(double value) {
    return Engine::FormatDouble(value);
}
// Widening to double first would turn 0.1f into 0.10000000149011612.
std::string FloatText(float value) {
    return Engine::FormatFloat(value);
}

}  // namespace Kestrune::DataTypes
