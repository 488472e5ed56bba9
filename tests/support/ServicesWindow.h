#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowServices.h"
#include "engine/MixerUndo.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "support/ChannelRecord.h"
#include "support/ModelSnapshots.h"

/** Stands for a session's main window around the controls under test: it holds a registry of its own, in
    which the owners under test offer themselves as a window's owners do in their session's. */
struct ServicesWindow : juce::Component, WindowServices::RegistryHolder
{
    WindowServices::Registry& windowServices() override { return registry; }

    WindowServices::Registry registry;
};

/** The same with the mixer's real undo controller offered in it, over a model of one held audio channel
    ("Vocal", audio 1) whose snapshots are the model's state. */
struct UndoServicesWindow : ServicesWindow
{
    UndoServicesWindow()
    {
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>{channelRecord(audio, 1, "Vocal")});
        mixer.applyState(juce::var(state));
        undo.resetMixerHistory();
        offers.add<MixerUndo::Target>(undo);
    }

    /** Moves the channel's fader and records the move as one undo step, as the window's check would. */
    void moveFader(double db)
    {
        mixer.setChannelFader(audio, 1, db);
        undo.noteMixerChange();
    }
    double fader() { return mixer.channelSettings(audio, 1)->fader; }

    static constexpr int audio = 0;
    MixerModel mixer;
    ModelSnapshots snapshots{mixer};
    MixerUndoController undo{mixer, snapshots};
    WindowServices::Offers offers{registry};
};
