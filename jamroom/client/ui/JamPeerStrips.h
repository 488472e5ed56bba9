#pragma once

#include "jamroom/client/ui/JamRoomController.h"

class MixerStrips;

/** The mixer screen's strips as the jam room's people change: each strip builds its source and
    destination lists again, so the jam-room names follow the people. Thread: message */
class JamPeerStrips final : public JamRoomController::PeerPorts
{
public:
    /** `strips` outlives this. */
    explicit JamPeerStrips(MixerStrips& strips) : mixer(strips) {}

    void jamPeersChanged() override;

private:
    MixerStrips& mixer;

    JUCE_DECLARE_NON_COPYABLE(JamPeerStrips)
};
