#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/PresetModeWatcher.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/X11Support.h"

namespace
{
/** Two strips side by side in a window on the display, laid out as the mixer lays them out. */
struct PresetRow : juce::Component
{
    explicit PresetRow(MixerStrips& mixer)
    {
        X11Support::tolerateXErrors();
        setBounds(50, 50, 200, 800);
        for (int i = 0; i < 2; ++i)
        {
            auto strip = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i + 1);
            strip->setBounds(90 * i, 0, 90, 800);
            addAndMakeVisible(*strip);
            strips.push_back(std::move(strip));
        }
        addToDesktop(0);
        setVisible(true);
        pumpMessagesUntil([this] { return getPeer() != nullptr; });
    }
    ~PresetRow() override { strips.clear(); }

    ChannelStrip& operator[](int i) { return *strips[(size_t) i]; }
    /** A point in the band of a strip's preset row that a press puts the strip in preset mode with. */
    static juce::Point<float> inPresetRow(ChannelStrip& strip)
    {
        return strip.sectionRect(1).getTopLeft().toFloat() + juce::Point<float>(6.0f, 4.0f);
    }

    EngineRig engine;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

/** A watcher that counts the presses it is told of while no strip is in preset mode: one it listened to
    for nothing, which only a watcher that listens for its whole life hears. */
struct CountingWatcher : PresetModeWatcher
{
    explicit CountingWatcher(MixerStrips& model) : PresetModeWatcher(model), mixer(model) {}
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (mixer.presetModeStrip() == nullptr)
            ++pressesAtRest;
        PresetModeWatcher::mouseDown(e);
    }
    MixerStrips& mixer;
    int pressesAtRest = 0;
};

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
} // namespace

// Guards against a watcher that listens to every press of the program for its whole life, and against one
// that stops listening before the press that should end the mode.
TEST(PresetModeWatcher, ListensToTheProgramsPressesOnlyWhileAStripIsInPresetMode)
{
    MixerStrips mixer;
    PresetRow row(mixer);
    CountingWatcher watcher(mixer);
    PeerMouse mouse(row);

    struct Step
    {
        const char* what;
        int strip;
        bool inRow;
        int modeStripAfter; // -1: none
    };
    const Step steps[] = {
        {"a press below a strip's preset row at rest", 0, false, -1},
        {"a press in the first strip's preset row", 0, true, 0},
        {"a press in the second strip's preset row", 1, true, 1},
        {"a press in the same row again", 1, true, 1},
        {"a press on the second strip outside its preset row", 1, false, -1},
        {"a press in the first strip's row once more", 0, true, 0},
        {"a press on the other strip's body", 1, false, -1},
    };
    for (const auto& step : steps)
    {
        auto& strip = row[step.strip];
        const auto at =
            step.inRow ? PresetRow::inPresetRow(strip) : strip.sectionRect(9).getCentre().toFloat();
        mouse.click(strip, at, left);
        auto* expected = step.modeStripAfter < 0 ? nullptr : &row[step.modeStripAfter];
        EXPECT_EQ(mixer.presetModeStrip(), expected) << step.what;
        EXPECT_EQ(watcher.isWatching(), expected != nullptr) << step.what;
        EXPECT_EQ(watcher.pressesAtRest, 0) << step.what;
    }
}

TEST(PresetModeWatcher, AStripThatGoesInPresetModeIsForgottenAtTheNextPress)
{
    MixerStrips mixer;
    PresetRow row(mixer);
    CountingWatcher watcher(mixer);
    PeerMouse mouse(row);
    mixer.setPresetModeStrip(&row[1]);
    ASSERT_TRUE(watcher.isWatching());
    row.strips.pop_back();
    EXPECT_EQ(mixer.presetModeStrip(), nullptr);
    for (int press = 0; press < 2; ++press)
        mouse.click(row[0], row[0].sectionRect(9).getCentre().toFloat(), left);
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_EQ(watcher.pressesAtRest, 1) << "the first press stopped the watch";
}

TEST(PresetModeWatcher, OneMadeWhileAStripIsInPresetModeWatchesAndOneThatGoesStops)
{
    MixerStrips mixer;
    PresetRow row(mixer);
    mixer.setPresetModeStrip(&row[0]);
    {
        PresetModeWatcher watcher(mixer);
        EXPECT_TRUE(watcher.isWatching());
    }
    EXPECT_FALSE((bool) mixer.onPresetModeChanged)
        << "the mixer's hook must not reach a watcher that is gone";
}
