#pragma once

#include <cstdint>
#include <string>

namespace norvex::veyra
{

/** A time converted between the local steady clock and one member's. */
struct ClockConversion
{
    int64_t time = 0;
    bool valid = false;
};

/** Converts times between the local steady clock and the clocks of the room's members. Thread: any. */
class ClockSource
{
public:
    virtual ~ClockSource() = default;
    /** A time on member id's clock on the local clock; uncertainty and age (µs) are written when the
        pointers are not null and the result is valid. */
    virtual ClockConversion fromPeerClock(const std::string& id, int64_t time, double* uncertainty,
                                          double* age) = 0;
    /** A local time on member id's clock. */
    virtual ClockConversion toPeerClock(const std::string& id, int64_t time) = 0;
};

} // namespace norvex::veyra
