/*
 * Turns a level into a meter position through the faders' own taper, so meters and faders agree.
 */
#include "meters/MeterScale.h"

#include "strip/ChannelStrip.h"

float MeterScale::position(float levelDb)
{
    return (float) ChannelStrip::faderMeterPosition((double) levelDb);
}
