#pragma once

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "support/EngineRig.h"

#include <initializer_list>

/** A headless engine with four named hardware inputs and outputs and master 1 on output pair 1, for
    tests that play signals through real strips. The mixer is published and the strips are updated as
    the session's and the main window's timers would before the engine runs; the master is a view of
    the given model. */
struct StripMixer
{
    explicit StripMixer(MixerStrips& model) : mixer(model)
    {
        mixer.useEngine(&rig.engine);
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        ChannelStrip::Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
    }
    ~StripMixer()
    {
        mixer.model().deselectAll();
        // Strips of the test that outlive this one must not find the engine gone.
        mixer.useEngine(nullptr);
    }

    /** One tick of the session's timer, which publishes the mixer, and of the main window's for these
        strips and the master, then the order. */
    void tick(std::initializer_list<ChannelStrip*> strips)
    {
        mixer.model().publishChannels();
        for (auto* s : strips)
            s->periodicUpdate();
        master.periodicUpdate();
        rig.order();
    }

    /** An audio strip's settings: input pair 1 to master 1. */
    static ChannelStrip::Settings onPairOne()
    {
        ChannelStrip::Settings s;
        s.inputId = IoRouting::inputPairId(1);
        s.outputId = IoRouting::masterId(1);
        return s;
    }

    /** The user picks an id from an insert slot's own chooser menu: the menu is brought up to date as
        it opens, then the choice arrives. */
    static void chooseFromMenu(ChannelStrip& strip, int slot, int id)
    {
        auto& box = strip.insertBox(slot);
        box.beforePopup();
        box.setSelectedId(id, juce::sendNotificationSync);
    }

    MixerStrips& mixer;
    EngineRig rig;
    ChannelStrip master{mixer, ChannelType::master, 1};
};
