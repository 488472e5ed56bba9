// The new channel controller over a window of the test's own: real strips of a real mixer model, a
// hardware controller that counts four inputs and four outputs, a channel maker that places channels as
// Add Channel does (after the last selected strip, then the only one selected), lays them out side by
// side and counts the layouts, and a strip view too narrow for them, whose scroll the tests read.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "projects/ChannelMaking.h"
#include "projects/NewChannelController.h"
#include "projects/wizards/NewTrackWizard.h"
#include "setup/HardwareController.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "support/MessagePump.h"
#include "support/ProjectNotes.h"
#include "support/TestSettingsFile.h"

namespace
{
struct NewChannelFrame : ChannelMaking, HardwareController::FiguresView
{
    explicit NewChannelFrame(MixerStrips& model) : mixer(model)
    {
        view.setViewedComponent(&area, false);
        view.setBounds(0, 0, 200, 300);
    }
    ~NewChannelFrame() override
    {
        mixer.model().deselectAll();
        strips.clear();
    }

    std::optional<ChannelKey> addChannel(ChannelType type) override
    {
        const auto key = placeNewChannel(type);
        layOutChannels();
        return key;
    }
    std::optional<ChannelKey> placeNewChannel(ChannelType type) override
    {
        int number = 1;
        for (auto& s : strips)
            if (s->getType() == type)
                number = juce::jmax(number, s->getNumber() + 1);
        auto place = strips.end();
        for (auto it = strips.begin(); it != strips.end(); ++it)
            if ((*it)->isSelected())
                place = it + 1;
        auto& strip = **strips.insert(place, std::make_unique<ChannelStrip>(mixer, type, number));
        mixer.model().deselectAll();
        strip.setSelected(true);
        return ChannelKey{(int) type, number};
    }
    std::optional<ChannelKey> insertChannel(size_t, ChannelType, int) override { return std::nullopt; }
    std::optional<ChannelKey> showChannel(ChannelKey) override { return std::nullopt; }
    void layOutChannels() override
    {
        int x = 0;
        for (auto& s : strips)
        {
            s->setBounds(x, 0, s->effectiveWidth(), 300);
            x += s->getWidth();
        }
        area.setSize(x, 300);
        ++layouts;
    }
    void adoptStrip(ChannelStrip&) override {}

    void showDeviceFigures(const HardwareController::DeviceFigures&) override {}
    /** A start-up long over: the hardware's notices are not held back. */
    StartupQuiet startup{[] { return StartupQuiet::quietMs; }, 0};

    MixerStrips& mixer;
    juce::Component window, area;
    juce::Viewport view;
    juce::Label deviceLabel;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    int layouts = 0;
};

struct Rig
{
    Rig()
    {
        hardware.setHardwareChannelCounts(4, 4);
        frame.strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1));
        frame.strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 3));
        frame.strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::master, 1));
    }

    std::vector<ChannelStrip*> made(ChannelType type, int from, int to) const
    {
        std::vector<ChannelStrip*> result;
        for (int n = from; n <= to; ++n)
            result.push_back(mixer.findStrip((int) type, n));
        return result;
    }

    MixerStrips mixer;
    juce::AudioDeviceManager devices;
    MidiRouter midi;
    NewChannelFrame frame{mixer};
    ProjectNotes project;
    MissingSettingsFile noSettings;
    HardwareController hardware{
        devices,           mixer, midi,         {project, project}, noSettings, frame.window,
        frame.deviceLabel, frame, frame.startup};
    NewChannelController controller{mixer, mixer.ioNames(), hardware, frame, {frame.window, frame.view}};
};
} // namespace

TEST(NewChannelController, NumbersFollowTheHighestOfTheirType)
{
    Rig r;
    EXPECT_EQ(r.controller.nextChannelNumber(ChannelType::audio), 4);
    EXPECT_EQ(r.controller.nextChannelNumber(ChannelType::master), 2);
    EXPECT_EQ(r.controller.nextChannelNumber(ChannelType::aux), 1);
}

TEST(NewChannelController, ManyChannelsComeInStepsOnAscendingPortsAndEndSelectedAndShown)
{
    Rig r;
    NewTrackRequest audio{(int) ChannelType::audio,   10,   IoRouting::inputMonoId(1),
                          IoRouting::outputMonoId(2), true, true};
    NewTrackRequest aux{(int) ChannelType::aux, 2,     IoRouting::inputMonoId(1),
                        IoRouting::masterOneId, false, false};
    r.controller.addRequestedChannels({audio, aux});

    // The first step makes eight and lays them out; the rest follow.
    EXPECT_EQ(r.frame.strips.size(), 3u + NewChannelController::channelsPerStep);
    EXPECT_EQ(r.frame.layouts, 1);
    EXPECT_EQ(r.frame.view.getViewPositionX(), 0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.frame.strips.size() == 15u; }));
    EXPECT_EQ(r.frame.strips.size(), 15u);
    EXPECT_EQ(r.frame.layouts, 2);

    const auto audios = r.made(ChannelType::audio, 4, 13);
    const auto auxes = r.made(ChannelType::aux, 1, 2);
    auto all = audios;
    all.insert(all.end(), auxes.begin(), auxes.end());
    EXPECT_EQ(r.mixer.selectedStrips(), all);
    // The first new channel stands first in the strip view.
    ASSERT_GT(audios.front()->getX(), 0);
    EXPECT_EQ(r.frame.view.getViewPositionX(), audios.front()->getX());

    // In 1..4 and Out 2..4 as far as the device has them, none beyond; an Aux takes no hardware input.
    const int inputs[] = {1, 2, 3, 4, IoRouting::noInputId};
    const int outputs[] = {2, 3, 4, IoRouting::noOutputId, IoRouting::noOutputId};
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const auto settings = r.mixer.model().channelSettings((int) ChannelType::audio, 4 + (int) i);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->inputId,
                  inputs[i] == IoRouting::noInputId ? inputs[i] : IoRouting::inputMonoId(inputs[i]));
        EXPECT_EQ(settings->outputId,
                  outputs[i] == IoRouting::noOutputId ? outputs[i] : IoRouting::outputMonoId(outputs[i]));
    }
    EXPECT_EQ(r.mixer.model().channelSettings((int) ChannelType::aux, 1)->inputId, IoRouting::noInputId);
}
