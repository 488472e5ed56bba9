#pragma once

#include "docks/DocksController.h"
#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "meters/ui/MeterStripController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/CountedLayout.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <memory>
#include <vector>

/** The window the Meter Strip's controller sits in, without a main window: a content component that
    stands at a known place on the screen and takes the docked form, a settings file in a fresh folder
    (or none at all), the strips the test makes over its mixer, and a count of the layouts it was asked
    for. The docks sit in it as well, so the docks controller keeps the Meter Strip's place in the same
    file. */
struct MeterHostFrame
{
    MeterHostFrame()
    {
        // The floating forms open on a display without a window manager.
        X11Support::tolerateXErrors();
        content.setBounds(300, 200, 1200, 700);
    }

    /** A strip of the mixer at that x in its strip area, appended to the list. The mixer's order follows
        the strips' places, strips at one place keeping the list's order, as a window's layout keeps it. */
    ChannelStrip& addStrip(ChannelType type, int number, int x = 0)
    {
        auto& strip = *strips.emplace_back(std::make_unique<ChannelStrip>(mixer, type, number));
        strip.setTopLeftPosition(x, 0);
        std::vector<ChannelStrip*> order;
        for (auto& s : strips)
            order.push_back(s.get());
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
        std::vector<MixerModel::ChannelKey> keys;
        for (auto* s : order)
            keys.push_back({(int) s->getType(), s->getNumber()});
        mixer.model().setChannelOrder(keys);
        mixer.followModelOrder(strips);
        return strip;
    }
    /** The value as the file on disk holds it now. */
    juce::String saved(const juce::String& key) const
    {
        juce::PropertiesFile file(folder.file("mixer.settings"), {});
        return file.getValue(key);
    }

    juce::PropertiesFile* settingsFile() { return windowSettings.get(); }
    /** Sets a key and writes the file at once, as the window's controllers do. */
    void saveSetting(const juce::String& key, const juce::var& value)
    {
        if (auto* s = settingsFile())
        {
            s->setValue(key, value);
            s->saveIfNeeded();
        }
    }
    void storeSetting(const juce::String& key, const juce::var& value)
    {
        if (auto* s = settingsFile())
            s->setValue(key, value);
    }

    TempFolder folder;
    /** The mixer's settings file; `present` false: it cannot be opened. */
    TestSettingsFile windowSettings{folder.file("mixer.settings"), {}};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component content;
    juce::TextButton metersButton;
    PeerAudioLink bridge;
    AudioEngine engine{bridge};
    MixerStrips mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    /** The layout the Meter Strip's controller asks for; `dockLayouts` counts its columns placed again. */
    CountedLayout meterLayout;
    int& dockLayouts = meterLayout.placed;
    /** The layout the docks ask for, apart from the Meter Strip's. */
    CountedLayout docksLayout;
    DocksController docks{windowSettings, content, docksLayout};
};
