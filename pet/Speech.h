// SPDX-License-Identifier: MIT
// The texts of the speech line that the rules know. Anything else there,
// typed by the user, is just another text: it matches none of these.
#pragma once

#include <string_view>

namespace pet::speech {

inline constexpr std::string_view nothing = "";
inline constexpr std::string_view sleepy = "ho sonno";
inline constexpr std::string_view hungry = "ho fame";
inline constexpr std::string_view playful = "voglio giocare";

} // namespace pet::speech
