/*
 * Rebuilds each mixer strip's port lists when the room's people change.
 */
#include "jamroom/client/ui/JamPeerStrips.h"

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

void JamPeerStrips::jamPeersChanged()
{
    for (auto& strip : mixer.ownedStrips())
        strip->rebuildIoLists(-1, -1, false);
}
