// Player names as typed into the login and change-name fields: the prefilled default, and the
// clean form that is stored (trimmed, never empty, short enough for the name label and the
// leaderboard row). The stored name is plain text; labels escape it for rich text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Cragwatch::UI {

// Code points a name may hold: what the leaderboard row and the stage label show in full.
constexpr size_t MaxPlayerNameLength = 16;

// "player{0}" of the ticks modulo 10000.
std::string DefaultPlayerName(int64_t ticks);
// The name to store, or nothing when only whitespace remains.
std::optional<std::string> CleanPlayerName(std::string_view typed);
// The name made safe for a rich-text label.
std::string NameLabel(std::string_view name);

}  // namespace Cragwatch::UI
