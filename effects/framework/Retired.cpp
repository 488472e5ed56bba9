/*
 * Serves two fixed parameter records from a constant table and loads the defaults on construction.
 */
#include "effects/framework/Retired.h"

namespace
{
const ParamInfo retiredParams[] = {
    {"Unused 1", 0.0f, 2000.0f, 0.0f, 0.0f, "", 0.0f, 0, "UNUSED", 0.0f, nullptr, -1, 0},
    {"Unused 2", 0.0f, 4.0f, 0.0f, 0.0f, "", 0.0f, 0, "UNUSED", 1.0f, nullptr, -1, 0},
};
} // namespace

Retired::Retired()
{
    loadDefaults();
}

const ParamInfo& Retired::paramInfo(int index) const
{
    // The index is not range-checked; only 0 and 1 are valid.
    return retiredParams[index];
}
