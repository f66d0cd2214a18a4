#pragma once

// Corner radii of the kit, in logical pixels.
namespace AppRadius {
inline constexpr int xs = 4;
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 28;
inline constexpr int full = 999;
} // namespace AppRadius
