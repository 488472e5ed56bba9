#pragma once

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "support/EngineRig.h"

#include <initializer_list>

/** A headless engine with four named hardware inputs and outputs and master 1 on output pair 1, for
    tests that play signals through real strips. The strips are updated as the main window's timer
    would before the engine runs. */
struct StripMixer
{
    StripMixer()
    {
        IoNames::hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        IoNames::hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        ChannelStrip::Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
    }
    ~StripMixer()
    {
        ChannelStrip::deselectAll();
        IoNames::hardwareInputNames.clear();
        IoNames::hardwareOutputNames.clear();
    }

    /** One tick of the main window's timer for these strips and the master, then the order. */
    void tick(std::initializer_list<ChannelStrip*> strips)
    {
        for (auto* s : strips)
            s->periodicUpdate();
        master.periodicUpdate();
        rig.order();
    }

    EngineRig rig;
    ChannelStrip master{ChannelType::master, 1};
};
