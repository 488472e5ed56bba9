#pragma once

#include "visualiser/VisualiserFrame.h"

#include <array>

/** The visualiser's sixteen pictures worked out on the processor, pixel by pixel, from their written
    formulas in single precision: what the drawing programs are compared with. */
namespace ModeReference
{
/** The colour (0..1 per channel, before 8-bit rounding) of the pixel whose centre is at (x, y) in
    drawing coordinates (origin at the bottom left, as the drawing programs see it). */
std::array<float, 3> pixel(const VisualiserUniforms& u, float x, float y);
} // namespace ModeReference
