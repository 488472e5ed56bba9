#pragma once

#include "jamroom/client/VeyraModel.h"

#include <vector>

/** The order of the friends card: by presence first, then by name as a person reads names (b2 before
    b10, case ignored). Friends that compare equal keep their order.

    Thread: any
*/
namespace VeyraUi
{
/** True when friend a goes before friend b. */
bool friendBefore(const VeyraModel::Friend& a, const VeyraModel::Friend& b);
/** Sorts in place, stably, with friendBefore. */
void sortFriends(std::vector<VeyraModel::Friend>& friends);
} // namespace VeyraUi
