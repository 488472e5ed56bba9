/*
 * Presence ranks are compared before names, so an "away" Abe (3) follows an "online" Zoe (2);
 * equal friends give false both ways, as std::stable_sort requires.
 */
#include "jamroom/client/VeyraFriendSort.h"

#include <algorithm>

namespace VeyraUi
{

bool friendBefore(const VeyraModel::Friend& a, const VeyraModel::Friend& b)
{
    const int ra = VeyraModel::presenceRank(a.presence), rb = VeyraModel::presenceRank(b.presence);
    if (ra != rb)
        return ra < rb;
    return a.name.compareNatural(b.name, false) < 0;
}

void sortFriends(std::vector<VeyraModel::Friend>& friends)
{
    std::stable_sort(friends.begin(), friends.end(), friendBefore);
}

} // namespace VeyraUi
