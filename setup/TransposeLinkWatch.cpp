#include "setup/TransposeLinkWatch.h"

#include "mixer/MixerModel.h"

TransposeLinkWatch::TransposeLinkWatch(MixerModel& mixerModel) : mixer(mixerModel) {}

TransposeLinkWatch::~TransposeLinkWatch() = default;

bool TransposeLinkWatch::takeChange()
{
    // The mixer plays in its engine's session once it is handed one; the hub is followed there.
    if (auto& hub = mixer.editHub(); membership.hub() != &hub)
    {
        membership.join(&hub);
        lookAgain();
    }
    if (const auto changes = mixer.changeCount(); changes != seenChanges)
    {
        seenChanges = changes;
        lookAgain();
    }
    if (pendingLooks == 0)
        return false;
    --pendingLooks;
    return true;
}
