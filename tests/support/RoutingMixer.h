#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

/** Master 1 on output pair 1 of a headless engine and an audio strip without input, side by side in
    one mixer area (more strips join it with `add`); `play` sends a tone of 0.5 into inputs 1 and 2
    and measures every device output. */
struct RoutingMixer
{
    static constexpr double toneHz = 750.0; // whole cycles in every 128-sample block
    static constexpr int runLength = 9600;  // 200 ms: the engine's glides have settled

    RoutingMixer()
    {
        mixer.useEngine(&rig.engine);
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        area.setSize(800, 700);
        for (auto* strip : {&master, &audio})
            place(*strip);
        ChannelStrip::Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
        ChannelStrip::Settings a;
        a.inputId = IoRouting::noInputId;
        audio.applySettings(a);
    }
    ~RoutingMixer()
    {
        mixer.model().deselectAll();
        extra.clear();
    }

    /** A further strip, placed to the right of the others. */
    ChannelStrip& add(ChannelType type, int number)
    {
        extra.push_back(std::make_unique<ChannelStrip>(mixer, type, number));
        place(*extra.back());
        return *extra.back();
    }

    /** Each device output's level in dB against the tone, over the last 50 ms; an application capture
        given here plays the same tone through the engine's capture slot 0. */
    std::vector<double> play(int applicationCode = 0)
    {
        // The session's tick, then the window's.
        mixer.model().publishChannels();
        for (auto* strip : mixer.allStrips())
            strip->periodicUpdate();
        rig.order();
        const auto tone = Signals::sine(toneHz, rig.sampleRate, runLength, 0.5f);
        auto& capture = rig.engine.appCaptures()[0];
        capture.tag = applicationCode;
        const auto ahead = Signals::sine(toneHz, rig.sampleRate, runLength + 2048, 0.5f);
        int produced = 0;
        auto produce = [&](int frames)
        {
            if (applicationCode != 0)
                capture.write(ahead.data() + produced, frames, 1);
            produced += frames;
        };
        if (applicationCode != 0)
            capture.startStream(rig.sampleRate);
        produce(2048);
        // The capture runs on its own clock, here in step with the engine's.
        std::vector<EngineRig::Signal> outputs;
        for (int offset = 0; offset < runLength; offset += rig.block)
        {
            produce(rig.block);
            rig.runBlock(rig.block, {tone, tone}, offset, &outputs);
        }
        std::vector<double> levels;
        for (const auto& o : outputs)
        {
            const double a = Signals::amplitudeAt(o, toneHz, rig.sampleRate, runLength - 2400, 2400);
            levels.push_back(20.0 * std::log10(std::max(a, 1e-12) / 0.5));
        }
        capture.tag = 0;
        return levels;
    }

    static bool heard(double db) { return db > -12.0; }

    // Before the strips' mixer, so the model's channels, which stay when their strips go, leave the
    // engine while it is still there.
    EngineRig rig;
    MixerStrips mixer;
    juce::Component area;
    ChannelStrip master{mixer, ChannelType::master, 1};
    ChannelStrip audio{mixer, ChannelType::audio, 1};
    std::vector<std::unique_ptr<ChannelStrip>> extra;

private:
    void place(ChannelStrip& strip)
    {
        strip.setBounds(100 * area.getNumChildComponents(), 0, 100, 700);
        area.addAndMakeVisible(strip);
    }
};
