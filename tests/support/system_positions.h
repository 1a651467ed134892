#pragma once

#include "engine/coord_system.h"

// The positions of the built-in systems in the system lists (the window's
// source and target lists, and `--from` and `--to` given as a number), named
// after their items. The engine's own names stand as they are:
// kM64Position, kKrassovskyPosition and kWgs84Position, and kFirstUserPosition
// and kSecondUserPosition for the user systems. TestCoordSystem::table
// checks every name here against the item text and the record the program
// keeps at its position.
namespace kvadrel {

inline constexpr int k63C2Position = 0;
inline constexpr int k63C3Position = 1;
inline constexpr int k63C4Position = 2;
inline constexpr int k63P1Position = 4;
inline constexpr int k63P2Position = 5;
inline constexpr int k63P3Position = 6;
inline constexpr int k42Zone4Position = 7;
inline constexpr int k42Zone5Position = 8;
inline constexpr int k42Zone6Position = 9;
inline constexpr int k42Zone7Position = 10;
inline constexpr int k42Zone8Position = 11;
inline constexpr int k47Zone1Position = 14;
inline constexpr int k47Zone2Position = 15;
inline constexpr int k47Zone3Position = 16;
inline constexpr int k53Zone1Position = 17;
inline constexpr int k53Zone2Position = 18;
inline constexpr int k53Zone3Position = 19;

// The list runs without a gap into the engine's named positions.
static_assert(k63C4Position + 1 == kM64Position && kM64Position + 1 == k63P1Position);
static_assert(k42Zone8Position + 1 == kKrassovskyPosition && kKrassovskyPosition + 1 == kWgs84Position);
static_assert(kWgs84Position + 1 == k47Zone1Position);
static_assert(k53Zone3Position + 1 == kBuiltinSystemCount && kBuiltinSystemCount == kFirstUserPosition);

} // namespace kvadrel
