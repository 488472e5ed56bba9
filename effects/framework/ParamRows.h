#pragma once

#include "effects/framework/ParamInfo.h"

#include <cstddef>

/** A table put together at compile time from shared rows and an effect's own, which the effect's
    `paramTable` then refers to:

        static constexpr auto table = joinRows(sharedRows, {{.name = "Depth", ...}, ...});
        static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;
*/
template <std::size_t count> struct ParamRows
{
    ParamInfo rows[count];
};

/** The rows of `first` followed by those of `second`. */
template <std::size_t firstCount, std::size_t secondCount>
constexpr ParamRows<firstCount + secondCount> joinRows(const ParamInfo (&first)[firstCount],
                                                       const ParamInfo (&second)[secondCount])
{
    ParamRows<firstCount + secondCount> joined{};
    for (std::size_t i = 0; i < firstCount; ++i)
        joined.rows[i] = first[i];
    for (std::size_t i = 0; i < secondCount; ++i)
        joined.rows[firstCount + i] = second[i];
    return joined;
}
