#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "strip/ChannelStrip.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

/** Strips of the given types side by side in a window on the display, 100 px wide and laid out by
    themselves, with a headless engine: the mixer area as the pointer meets it. The strips are views of
    the given model. */
struct StripWindow : juce::Component
{
    StripWindow(MixerStrips& model, std::vector<ChannelType> types) : mixer(model)
    {
        X11Support::tolerateXErrors();
        mixer.useEngine(&engine.engine);
        setBounds(40, 40, stripWidth * (int) types.size(), height);
        for (size_t i = 0; i < types.size(); ++i)
        {
            auto strip = std::make_unique<ChannelStrip>(mixer, types[i], (int) i + 1);
            strip->setBounds(stripWidth * (int) i, 0, stripWidth, height);
            addAndMakeVisible(*strip);
            strips.push_back(std::move(strip));
        }
        addToDesktop(0);
        setVisible(true);
        pumpMessagesUntil([this] { return getPeer() != nullptr && isShowing(); });
    }
    ~StripWindow() override
    {
        mixer.model().deselectAll();
        strips.clear();
        mixer.useEngine(nullptr);
    }

    ChannelStrip& operator[](int i) { return *strips[(size_t) i]; }

    /** Lays every strip out again after slots were filled: the rows shown follow the used slots. */
    void relayout()
    {
        for (auto& s : strips)
            s->resized();
    }

    static constexpr int stripWidth = 100, height = 760;
    MixerStrips& mixer;
    EngineRig engine;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};
