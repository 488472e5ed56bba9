#pragma once

#include <cstdint>
#include <string>

namespace norvex::veyra
{

/** The room's musical timeline: tempo, metre and an anchor on one member's clock. rev 0 means none. */
struct Timeline
{
    uint32_t rev = 0;
    /** Thousandths of a beat per minute. */
    uint32_t bpm = 120000;
    uint8_t meter = 4;
    uint8_t jamBars = 0;
    uint32_t anchorBar = 1;
    int64_t anchorBeat = 0;
    /** Microseconds on the clock of the member clockOf. */
    int64_t anchorUs = 0;
    std::string clockOf;
};

} // namespace norvex::veyra
