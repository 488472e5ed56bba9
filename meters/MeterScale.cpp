#include "meters/MeterScale.h"

#include <algorithm>

MeterScale::Hook MeterScale::hook = nullptr;

float MeterScale::position(float levelDb)
{
    if (hook != nullptr)
        return (float) hook((double) levelDb);
    return std::clamp((levelDb + 60.0f) / 60.0f, 0.0f, 1.0f);
}
