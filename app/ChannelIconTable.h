#pragma once

#include <array>

namespace ChannelIcons
{
/** One row of the icon table: the display name and the SVG elements of the drawing. */
struct IconRow
{
    const char* name;
    const char* svg;
};

/** Row 0 is "None" with no drawing; rows 1..234 are the icons. */
inline constexpr int numRows = 235;

const std::array<IconRow, numRows>& iconRows();
} // namespace ChannelIcons
