// The switch operations of a user's hand on the mixer model alone: the exclusive click over every channel,
// shown or held without a strip, and a master's mono monitoring, with no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/AudioEngineChannel.h"
#include "engine/ChannelType.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "support/ChannelRecord.h"
#include "support/MixerEvents.h"
#include "support/ModelSnapshots.h"
#include "support/PlayingChannelView.h"

namespace
{
using Key = MixerModel::ChannelKey;
constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument,
              aux = (int) ChannelType::aux, group = (int) ChannelType::group,
              master = (int) ChannelType::master;
constexpr size_t mute = 0, solo = 1, arm = 3;

/** A mixer of one channel of every kind and two more audio channels, all held without a strip but the
    third audio channel, which a view shows; its undo history runs on the test's clock. */
struct SwitchMixer
{
    SwitchMixer()
    {
        for (const auto& [type, number] : held)
            model.setChannelRecord(channelRecord(type, number, "held"));
        auto& clock = undo.getHistory().clock;
        clock.millis = [this] { return now; };
        clock.preciseMillis = [this] { return (double) now; };
        clock.wallMillis = [this] { return wall(); };
    }
    juce::int64 wall() const { return (juce::int64) 1'700'000'000'000 + now; }

    bool on(Key key, size_t which)
    {
        static constexpr bool MixerModel::ChannelState::*switches[] = {
            &MixerModel::ChannelState::mute, &MixerModel::ChannelState::solo, &MixerModel::ChannelState::safe,
            &MixerModel::ChannelState::arm};
        return (*model.channelState(key.first, key.second)).*switches[which];
    }
    /** The window's change checks for two seconds. */
    void runChecks()
    {
        for (int check = 0; check < 20; ++check)
        {
            now += 100;
            undo.checkMixerChanges();
        }
    }
    juce::String live() { return juce::JSON::toString(model.captureState(), true); }

    const std::vector<Key> held{{audio, 1}, {audio, 2}, {instrument, 1}, {aux, 1}, {group, 1}, {master, 1}};
    const Key shown{audio, 3};
    juce::uint32 now = 1000;
    MixerModel model;
    PlayingChannelView view{model, audio, 3};
    ModelSnapshots snapshots{model};
    // The user's hand is on the mouse at every check, as it is for a click.
    MixerUndoController undo{model, snapshots, [this] { return wall(); }};
};
} // namespace

// Guards against the exclusive click reaching only the channels that a strip shows, which left a channel
// without one sounding under "Mute on every channel except", and against one that spreads to the
// selection or touches a master or group other than the clicked one.
TEST(MixerModelSwitches, AnExclusiveClickReachesEveryChannelShownOrHeldButMastersAndGroupsInOneUndoStep)
{
    struct Case
    {
        const char* what;
        Key clicked;
        size_t which;
        bool only;
        /** The channels whose switch is on before the click. */
        std::vector<Key> before;
        /** Selected with the clicked channel: nothing spreads to it. */
        std::vector<Key> selected;
        std::vector<Key> after;
    };
    const Case cases[] = {
        {"Ctrl on a held channel",
         {audio, 1},
         mute,
         false,
         {},
         {},
         {{audio, 2}, {audio, 3}, {instrument, 1}, {aux, 1}}},
        {"Alt on the shown channel, the master selected with it",
         {audio, 3},
         solo,
         true,
         {{audio, 1}, {audio, 2}, {instrument, 1}, {aux, 1}, {group, 1}},
         {{audio, 3}, {master, 1}},
         {{audio, 3}, {group, 1}}},
        {"Alt on the master",
         {master, 1},
         arm,
         true,
         {{audio, 1}, {audio, 2}, {audio, 3}, {instrument, 1}, {aux, 1}, {group, 1}},
         {},
         {{master, 1}, {group, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SwitchMixer m;
        for (const auto& [type, number] : c.before)
            ASSERT_TRUE(m.model.setChannelSwitch(type, number, c.which, true));
        for (const auto& [type, number] : c.selected)
            m.model.setSelected(type, number, true);
        m.model.deliverChannelChanges();
        m.undo.resetMixerHistory();
        const auto before = m.live();

        ASSERT_TRUE(m.model.switchExclusive(c.clicked, c.which, c.only));
        for (const auto& key : m.model.channelKeys())
            EXPECT_EQ(m.on(key, c.which), std::find(c.after.begin(), c.after.end(), key) != c.after.end())
                << key.first << " " << key.second;
        m.model.publishChannel(m.view);
        EXPECT_EQ(m.view.engine.mute.load(), m.on(m.shown, mute)) << "the shown channel's engine hears it";

        m.runChecks();
        EXPECT_EQ(m.undo.getHistory().size(), 2) << "one step";
        m.undo.undoMixer();
        EXPECT_EQ(m.live(), before) << "one undo puts every channel back";
    }

    SwitchMixer m;
    const auto before = m.live();
    EXPECT_FALSE(m.model.switchExclusive({audio, 9}, mute, true)) << "no such channel";
    EXPECT_FALSE(m.model.switchExclusive({audio, 1}, MixerModel::polaritySwitch, true))
        << "no exclusive form";
    EXPECT_EQ(m.live(), before);
}

namespace
{
/** A shown master that notes the mono monitoring the model has it show. */
struct MonitorView : PlayingChannelView
{
    using PlayingChannelView::PlayingChannelView;
    void showMonoMonitor(bool on) override { shown.push_back(on); }
    std::vector<bool> shown;
};
} // namespace

TEST(MixerModelSwitches, AShownMastersMonoMonitoringIsTheModelsToldShownAndHeardButNeverStored)
{
    SwitchMixer m;
    MonitorView monitor(m.model, master, 2);
    MixerEvents events(m.model);
    const auto stored = m.live();
    EXPECT_FALSE(m.model.setMonoMonitor(master, 1, true)) << "a master without a view plays in stereo";
    EXPECT_FALSE(m.model.setMonoMonitor(audio, 3, true)) << "no master";
    EXPECT_EQ(events.channelChanges, 0);

    ASSERT_TRUE(m.model.setMonoMonitor(master, 2, true));
    EXPECT_EQ(monitor.shown, std::vector<bool>{true});
    EXPECT_EQ(events.channelChanges, 1);
    m.model.publishChannel(monitor);
    EXPECT_TRUE(monitor.engine.monoMaster.load());
    EXPECT_EQ(m.live(), stored) << "no stored state carries it";

    ASSERT_TRUE(m.model.setMonoMonitor(master, 2, true));
    EXPECT_EQ(events.channelChanges, 1) << "the same state again is no change";
    ASSERT_TRUE(m.model.setMonoMonitor(master, 2, false));
    EXPECT_EQ(monitor.shown, (std::vector<bool>{true, true, false}));
    m.model.publishChannel(monitor);
    EXPECT_FALSE(monitor.engine.monoMaster.load());
}
