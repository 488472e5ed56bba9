#pragma once

#include "effects/framework/ParamRows.h"

#include <cstddef>
#include <iterator>

/** The side-chain and look-ahead rows the dynamics effects share, so their tables say the same thing
    the same way. */
namespace SideChainRows
{
// clang-format off
inline constexpr ParamInfo lookahead{.name = "Lookahead", .min = 0, .max = 10, .defaultValue = 1, .unit = "ms", .decimals = 1, .group = "TIMING", .step = 0.1f};
inline constexpr ParamInfo keyHp{.name = "Key HP", .min = 20, .max = 2000, .defaultValue = 20, .unit = "Hz", .centre = 200, .group = "KEY"};
inline constexpr ParamInfo keyLp{.name = "Key LP", .min = 1000, .max = 20000, .defaultValue = 20000, .unit = "Hz", .centre = 8000, .group = "KEY"};
inline constexpr ParamInfo keyListen{.name = "Key Listen", .max = 1, .group = "KEY", .step = 1, .choices = "Off|On"};
inline constexpr ParamInfo keySource{.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"};
inline constexpr ParamInfo liveMode{.name = "Live Mode", .max = 1, .group = "LOOK-AHEAD", .step = 1, .choices = "Follow|Always on"};
// clang-format on

/** The rows a look-ahead effect ends its table with, in their order; its parameter ids end with
    keyHp, keyLp, keyListen, keySource and liveMode to match. */
inline constexpr ParamInfo keyRows[] = {keyHp, keyLp, keyListen, keySource, liveMode};
inline constexpr std::size_t keyRowCount = std::size(keyRows);

/** The effect's own rows followed by `keyRows`. */
template <std::size_t own>
constexpr ParamRows<own + keyRowCount> endingWithKeyRows(const ParamInfo (&ownRows)[own])
{
    return joinRows(ownRows, keyRows);
}
} // namespace SideChainRows
