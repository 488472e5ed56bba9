// A channel changed from outside the strip (the web remote, a learned MIDI control, a scene) on the real
// main window: the strip's buttons show it, the engine's channel follows at the tick and one Undo takes
// it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mixer/MixerHistory.h"
#include "strip/StripButtons.h"
#include "support/ClockedMainWindowRig.h"
#include "webremote/RemoteCommand.h"

namespace
{
/** A main window whose undo history runs on a hand-driven clock, past its settling time. */
struct SourcesRig : ClockedMainWindowRig
{
    SourcesRig() { checkFor(MixerHistory::settleWindowMs + 100); }

    ChannelStrip& strip() { return *main->findStrip(ChannelType::audio, 1); }

    /** What the strip, the model and the engine's channel say of the mute and solo after a tick. */
    std::string shown()
    {
        auto& s = strip();
        // The session's tick, then the window's.
        main->mixerModel().publishChannels();
        s.periodicUpdate();
        const auto state = main->mixerModel().channelState((int) ChannelType::audio, 1);
        auto word = [](bool on) { return on ? "on" : "off"; };
        return std::string("strip ") + word(s.toggle(ChannelStrip::Toggle::mute).getToggleState()) + "/" +
               word(s.toggle(ChannelStrip::Toggle::solo).getToggleState()) + ", model " +
               word(state && state->mute) + "/" + word(state && state->solo) + ", engine " +
               word(s.engineChannel().mute.load()) + "/" + word(s.engineChannel().solo.load());
    }
};

juce::var remoteCommand(const char* property, bool on)
{
    auto* command = new juce::DynamicObject();
    command->setProperty("c", RemoteCommand::toggle);
    command->setProperty("t", (int) ChannelType::audio);
    command->setProperty("i", 1);
    command->setProperty("p", property);
    command->setProperty("v", on ? 1 : 0);
    return juce::var(command);
}
} // namespace

TEST(MainComponentChannelSources, ARemoteALearnedControlAndASceneShowInTheStripTheEngineAndOneUndo)
{
    struct Case
    {
        const char* what;
        std::function<void(SourcesRig&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"the web remote's mute",
         [](SourcesRig& r)
         { r.main->webRemoteHost().handleCommand(remoteCommand(RemoteCommand::mute, true)); },
         "strip on/off, model on/off, engine on/off"},
        {"the web remote's solo",
         [](SourcesRig& r)
         { r.main->webRemoteHost().handleCommand(remoteCommand(RemoteCommand::solo, true)); },
         "strip off/on, model off/on, engine off/on"},
        {"a learned MIDI control given a value",
         [](SourcesRig& r) { r.main->applyLearnedMidi(r.strip().learnTargetId("mute"), 127, true); },
         "strip on/off, model on/off, engine on/off"},
        {"a scene recalled",
         [](SourcesRig& r)
         {
             auto& s = r.strip();
             const auto before = r.main->getMixerState(true);
             s.toggle(ChannelStrip::Toggle::mute).setToggleState(true, juce::sendNotificationSync);
             s.toggle(ChannelStrip::Toggle::solo).setToggleState(true, juce::sendNotificationSync);
             const auto muted = r.main->getMixerState(true);
             r.main->setScenes({{"Before", before}, {"Muted", muted}}, 0);
             r.main->recallScene(0);
             r.main->resetMixerHistory();
             r.checkFor(MixerHistory::settleWindowMs + 100);
             r.main->recallScene(1);
         },
         "strip on/on, model on/on, engine on/on"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SourcesRig r;
        const auto start = r.shown();
        ASSERT_EQ(start, "strip off/off, model off/off, engine off/off");
        c.change(r);
        EXPECT_EQ(r.shown(), c.after);
        r.checkFor(1000);
        ASSERT_TRUE(r.main->canUndoMixer());
        r.main->undoMixer();
        ASSERT_TRUE(pumpMessagesUntil([&] { return r.main->findStrip(ChannelType::audio, 1) != nullptr; }));
        EXPECT_EQ(r.shown(), start) << "one Undo takes the change back";
    }
}
