// The model's actions on the selected channels, on channels it holds alone: no display, no strips.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "support/ChannelRecord.h"
#include "support/ModelSnapshots.h"

namespace
{
// Channel types as the plain ints that the model's keys use; the tests that need further types
// declare them locally.
constexpr int audio = 0, group = 3;
using Keys = std::vector<MixerModel::ChannelKey>;

/** Audio 1..3 at -3, -6 and -9 dB and Group 1, held alone. */
struct HeldMixer
{
    // The records go in as audio 1, 2, 3 and then group 1, and that becomes the mixer's order
    // which the tests below count on.
    HeldMixer()
    {
        for (int n : {1, 2, 3})
        {
            ChannelSettings settings;
            // A different level for each channel makes a pasted record recognisable: -6 on audio 1
            // or 3 can have come from audio 2 alone.
            settings.fader = -3.0 * n;
            model.setChannelRecord(channelRecord(audio, n, "Audio " + juce::String(n), settings));
        }
        model.setChannelRecord(channelRecord(group, 1, "Group 1"));
    }
    // The record as text, so that one comparison covers all its fields.
    juce::String recordText(int type, int number)
    {
        return juce::JSON::toString(model.channelRecord(type, number));
    }

    MixerModel model;
};
} // namespace

TEST(MixerModelSelection, SelectAllTakesEveryChannelInTheMixersOrderTheHiddenOnesToo)
{
    HeldMixer m;
    // A copy: hiding the channel takes effect when the links are set back in the model.
    auto links = *m.model.channelLinks(audio, 2);
    links.hidden = true;
    ASSERT_TRUE(m.model.setChannelLinks(audio, 2, links));
    ASSERT_FALSE(m.model.channelShown(audio, 2));
    // The last channel is selected beforehand. If selecting all merely added the rest, the group
    // would come first in the list below.
    m.model.setSelected(group, 1, true);

    m.model.selectAllChannels();
    EXPECT_EQ(m.model.selectedChannels(), (Keys{{audio, 1}, {audio, 2}, {audio, 3}, {group, 1}}))
        << "in the mixer's order, the selection made anew";
}

TEST(MixerModelSelection, ACopyTakesTheChannelsWholeRecordAndAPasteLaysItOnTheSelection)
{
    HeldMixer m;
    EXPECT_FALSE(m.model.copyChannelToClipboard(audio, 9));
    EXPECT_FALSE(m.model.channelClipboard().filled) << "nothing copied from a channel the mixer lacks";

    ASSERT_TRUE(m.model.copyChannelToClipboard(audio, 2));
    // A reference to the model's own clipboard, not a copy.
    const auto& clip = m.model.channelClipboard();
    EXPECT_TRUE(clip.filled);
    EXPECT_EQ(clip.type, audio);
    // The clipboard holds the same record the model gives when asked directly, not a shortened
    // one.
    EXPECT_EQ(juce::JSON::toString(clip.record), m.recordText(audio, 2));
    EXPECT_FALSE(m.model.capture().fullState) << "the full-state capture is put back";

    // Audio 2, the source, is left out of the selection; the targets start at -3 and -9 dB.
    m.model.setSelected(audio, 1, true);
    m.model.setSelected(audio, 3, true);
    m.model.pasteChannelClipboardToSelection();
    for (int n : {1, 3})
    {
        EXPECT_DOUBLE_EQ(m.model.channelSettings(audio, n)->fader, -6.0) << n;
        EXPECT_EQ(*m.model.channelName(audio, n), "Audio " + juce::String(n)) << "each keeps its name";
    }
}

TEST(MixerModelSelection, TheGroupsOfTheChannelsSwitchTogetherEachOnce)
{
    HeldMixer m;
    // Joined first: a group no channel belongs to is dropped as a channel joins another.
    m.model.setChannelsGroup({{audio, 1}}, 3);
    m.model.setChannelsGroup({{audio, 2}}, 4);
    m.model.setChannelsGroup({{group, 1}}, 5);
    m.model.addTrackGroup(3, "Drums");
    m.model.addTrackGroup(4, "Keys");
    m.model.addTrackGroup(5, "Horns");
    // One word for each group in the model's order, Drums, Keys, Horns, so a single text shows the
    // state of all three.
    const auto disabled = [&m]
    {
        juce::String text;
        for (const auto& g : m.model.trackGroups())
            text << (g.disabled ? "off " : "on ");
        return text.trim();
    };

    // No group was found, so there is no new state to report and nothing has switched.
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 3}}), std::nullopt) << "a channel in no group";
    EXPECT_EQ(disabled(), "on on on");
    // The result is the new disabled state, so true means the groups went off. Audio 3 has no
    // group and does not get in the way; Horns is not asked for and stays on throughout the test.
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 1}, {audio, 3}, {audio, 2}}), std::optional<bool>(true));
    EXPECT_EQ(disabled(), "off off on");
    // One of them on again: both go off, as any one on switches them all off.
    m.model.toggleGroupsOf({{audio, 2}});
    EXPECT_EQ(disabled(), "off on on");
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 1}, {audio, 2}}), std::optional<bool>(true));
    EXPECT_EQ(disabled(), "off off on");
    // Both are off here, so they come on together, and the result is false. The order in which the
    // channels are named makes no difference.
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 2}, {audio, 1}}), std::optional<bool>(false));
    EXPECT_EQ(disabled(), "on on on");
}

TEST(MixerModelSelection, TheNeighbourIsTheNextShownChannelOrFromTheLastTheOneBefore)
{
    HeldMixer m;
    auto links = *m.model.channelLinks(audio, 2);
    links.hidden = true;
    ASSERT_TRUE(m.model.setChannelLinks(audio, 2, links));
    using Next = std::optional<MixerModel::ChannelKey>;
    // The order is audio 1, audio 2 (hidden), audio 3, group 1, so the next one to the right that
    // is shown is audio 3.
    EXPECT_EQ(m.model.neighbourShownChannel({audio, 1}), Next({audio, 3})) << "the hidden one passed over";
    EXPECT_EQ(m.model.neighbourShownChannel({group, 1}), Next({audio, 3})) << "from the last, the one before";
    EXPECT_EQ(m.model.neighbourShownChannel({audio, 2}), std::nullopt) << "a hidden source";
    EXPECT_EQ(m.model.neighbourShownChannel({audio, 9}), std::nullopt) << "a missing source";
    // Leaves audio 1 and the hidden audio 2. A hidden channel does not count as a neighbour, so
    // audio 1 has none on either side.
    for (const MixerModel::ChannelKey gone : {MixerModel::ChannelKey{audio, 3}, {group, 1}})
        m.model.removeChannel(gone.first, gone.second);
    EXPECT_EQ(m.model.neighbourShownChannel({audio, 1}), std::nullopt) << "one channel shown";
}

TEST(MixerModelSelection, InsertsMoveOrCopyInOrderAndAnInstrumentKeepsItsInstrument)
{
    // Insert ids used by the cases; an id of 1 is an empty slot.
    constexpr int instrument = 1, compressor = 4, gate = 2, tone = 27;
    using Ids = std::array<int, 4>;
    struct Case
    {
        const char* what;
        int fromType;
        Ids from;
        int toType;
        Ids to;
        bool copy;
        // How many inserts reached the target, which is also what transferInserts returns.
        int arrived;
        Ids fromAfter, toAfter;
    };
    // In the first case the inserts sit in slots 1 and 3 and arrive in slots 0 and 2, still two
    // apart. In the second the target's own insert makes room and moves from slot 0 to 2. In the
    // third the target's slot 0 holds its instrument, so three slots are free: the fourth insert
    // stays with the source and moves up to its slot 0. In the last the source's slot 0 is not
    // carried along, so one insert arrives.
    const Case cases[] = {
        {"a move, keeping their distance",
         audio,
         {1, compressor, 1, gate},
         audio,
         {1, 1, 1, 1},
         false,
         2,
         {1, 1, 1, 1},
         {compressor, 1, gate, 1}},
        {"a copy, above the target's own",
         audio,
         {compressor, gate, 1, 1},
         audio,
         {tone, 1, 1, 1},
         true,
         2,
         {compressor, gate, 1, 1},
         {compressor, gate, tone, 1}},
        {"into an instrument, below its instrument; what does not fit stays",
         audio,
         {compressor, gate, tone, compressor},
         instrument,
         {tone, 1, 1, 1},
         false,
         3,
         {compressor, 1, 1, 1},
         {tone, compressor, gate, tone}},
        {"an instrument's instrument stays",
         instrument,
         {tone, gate, 1, 1},
         audio,
         {1, 1, 1, 1},
         false,
         1,
         {tone, 1, 1, 1},
         {gate, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new model for each case, so no insert is left over from the one before.
        MixerModel model;
        ChannelSettings from, to;
        from.insertId = c.from;
        to.insertId = c.to;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(c.fromType, 1, "From", from)));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(c.toType, 2, "To", to)));
        EXPECT_EQ(model.transferInserts({c.fromType, 1}, {c.toType, 2}, c.copy), c.arrived);
        // After a copy the source must be as it was; after a move it keeps just what did not go.
        EXPECT_EQ(model.channelSettings(c.fromType, 1)->insertId, c.fromAfter);
        EXPECT_EQ(model.channelSettings(c.toType, 2)->insertId, c.toAfter);
    }
}

TEST(MixerModelSelection, SendsGoWhereTheTargetsListOffersThemAndTheRestStay)
{
    // Sends are stored as ids, not as bus numbers, so the cases build them with the routing
    // helpers. An id of 1 is a slot without a send.
    const auto bus = [](int n) { return IoRouting::sendIdForBus(n); };
    const auto pair = [](int n) { return IoRouting::sendIdForOutputPair(n); };
    constexpr int master = 4, aux = 2;
    struct Case
    {
        const char* what;
        int toType;
        /** The target's input; its first send. */
        int toInput, toFirst;
        // The source's four sends, all offered to the target in each case.
        std::array<int, 4> from;
        int arrived;
        // The sends that are taken close up from slot 0: a master refuses bus 1 in the source's
        // slot 0, and pair 1 from slot 1 then lands in its slot 0.
        std::array<int, 4> toAfter;
    };
    // What a target takes depends on its type and on its own row. Bus 6 is taken in the second
    // case because the target's first slot already sends there, while bus 5 is refused. The group
    // takes bus 3 for the same reason and refuses bus 2. The aux reads bus 2, so that one would
    // come back to it, and it takes bus 1 alone.
    const Case cases[] = {
        {"the first user buses and the output pairs there are",
         audio,
         0,
         1,
         {bus(2), pair(4), pair(5), 1},
         2,
         {bus(2), pair(4), 1, 1}},
        {"a user bus past the fourth only in the row that uses it, which its own send leaves",
         audio,
         0,
         bus(6),
         {bus(6), bus(5), 1, 1},
         1,
         {bus(6), 1, 1, 1}},
        {"a master takes no bus", master, 0, 1, {bus(1), pair(1), 1, 1}, 1, {pair(1), 1, 1, 1}},
        {"a group only the bus its row sends to",
         group,
         0,
         bus(3),
         {bus(2), bus(3), 1, 1},
         1,
         {bus(3), 1, 1, 1}},
        {"no bus that would feed the target itself",
         aux,
         IoRouting::busSourceId(2),
         1,
         {bus(2), bus(1), 1, 1},
         1,
         {bus(1), 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerModel model;
        ChannelSettings from, to;
        for (size_t i = 0; i < 4; ++i)
        {
            from.sendId[i] = c.from[i];
            from.sendLevel[i] = -6.0 - (double) i;
        }
        from.sendPre[0] = true;
        // An input of 0 in a case means that the target keeps its default input.
        if (c.toInput != 0)
            to.inputId = c.toInput;
        to.sendId[0] = c.toFirst;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "From", from)));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(c.toType, 2, "To", to)));
        std::vector<int> slots{0, 1, 2, 3};
        // Asks for all four slots, starting at the target's slot 0, as a move. The result counts
        // the sends taken, not the slots asked for.
        EXPECT_EQ(model.transferSends({audio, 1}, {c.toType, 2}, 0, slots, false), c.arrived);
        const auto after = *model.channelSettings(c.toType, 2);
        EXPECT_EQ(after.sendId, c.toAfter);
        // What moved left the source; what the target did not take stays.
        const auto source = *model.channelSettings(audio, 1);
        // Counts the sends the source still has; ids above 1 are real sends. In the first case
        // three were given and two arrived, so one must be left.
        int left = 0;
        for (int id : source.sendId)
            left += id > 1 ? 1 : 0;
        int given = 0;
        for (int id : c.from)
            given += id > 1 ? 1 : 0;
        // Holds if a send is neither lost nor kept on both sides: those that left the source are
        // exactly those that arrived.
        EXPECT_EQ(left, given - c.arrived);
    }

    // A moved send keeps its level and its pre-fader switch.
    MixerModel model;
    ChannelSettings from;
    from.sendId[0] = bus(1);
    from.sendLevel[0] = -7.5;
    from.sendPre[0] = true;
    from.sendMuted[0] = true;
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "From", from)));
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "To")));
    // The last argument makes this a copy, so the source has to keep its send, while level,
    // pre-fader switch and mute go along with it.
    EXPECT_EQ(model.transferSends({audio, 1}, {audio, 2}, 0, {0}, true), 1);
    const auto to = *model.channelSettings(audio, 2);
    EXPECT_EQ(to.sendId[0], bus(1));
    EXPECT_DOUBLE_EQ(to.sendLevel[0], -7.5);
    EXPECT_TRUE(to.sendPre[0]);
    EXPECT_TRUE(to.sendMuted[0]);
    EXPECT_EQ(model.channelSettings(audio, 1)->sendId[0], bus(1)) << "a copy";
}

TEST(MixerModelSelection, AMoveOfInsertsAndSendsIsOneUndoStepForBothChannels)
{
    MixerModel model;
    // The undo controller is built on both the model and the snapshots, so they are declared first
    // and outlive it.
    ModelSnapshots snapshots{model};
    MixerUndoController undo{model, snapshots};
    ChannelSettings from;
    from.insertId = {4, 2, 1, 1};
    from.sendId[0] = IoRouting::sendIdForBus(1);
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "From", from)));
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "To")));
    // Starts the history after both records are in, so that the undo below returns to this state
    // and not to an empty mixer.
    undo.resetMixerHistory();
    // Both records in one text, so an undo that restored just one of the two channels would fail
    // the last check.
    const auto text = [&model]
    {
        return juce::JSON::toString(model.channelRecord(audio, 1)) +
               juce::JSON::toString(model.channelRecord(audio, 2));
    };
    const auto before = text();

    ASSERT_EQ(model.transferInserts({audio, 1}, {audio, 2}, false), 2);
    ASSERT_EQ(model.transferSends({audio, 1}, {audio, 2}, 0, {0}, false), 1);
    // Without a real change here, the comparison after the undo would pass even if the undo did
    // nothing.
    ASSERT_NE(text(), before);
    // Noted once, after both transfers, which is what makes them a single step: one undo takes
    // back the inserts and the send.
    undo.noteMixerChange();
    undo.undoMixer();
    EXPECT_EQ(text(), before);
}

// Guards against a range that could only start, end or pass over channels with a strip: it is the model's,
// over its order of the channels, and its anchor is a channel.
TEST(MixerModelSelection, ARangeTakesTheShownChannelsBetweenItsEndsInTheMixersOrder)
{
    HeldMixer m;
    for (int n : {4, 5})
        ASSERT_TRUE(m.model.setChannelRecord(channelRecord(audio, n, "Audio " + juce::String(n))));
    // The order is now audio 1, group 1, audio 2, audio 3, audio 4, audio 5, so a range from audio
    // 1 to audio 5 includes a channel of another type.
    ASSERT_TRUE(m.model.moveChannel({group, 1}, 1));
    auto links = *m.model.channelLinks(audio, 3);
    links.hidden = true;
    ASSERT_TRUE(m.model.setChannelLinks(audio, 3, links));
    // Decides about the channels between the ends. This one accepts the hidden audio 3; an empty
    // function, as in the other cases, leaves hidden ones out.
    const MixerModel::RangeTakes every = [](MixerModel::ChannelKey) { return true; };
    struct Case
    {
        const char* what;
        MixerModel::ChannelKey from, to;
        MixerModel::RangeTakes takes;
        // False when an end is not in the mixer; nothing is selected then, not even the end that
        // exists.
        bool done;
        Keys selected;
    };
    const Case cases[] = {
        {"rightwards, the hidden one out",
         {audio, 1},
         {audio, 5},
         {},
         true,
         {{audio, 1}, {group, 1}, {audio, 2}, {audio, 4}, {audio, 5}}},
        {"leftwards", {audio, 4}, {group, 1}, {}, true, {{group, 1}, {audio, 2}, {audio, 4}}},
        {"a hidden end comes in", {audio, 3}, {audio, 5}, {}, true, {{audio, 3}, {audio, 4}, {audio, 5}}},
        {"one channel", {audio, 2}, {audio, 2}, {}, true, {{audio, 2}}},
        {"the caller's choice between",
         {audio, 2},
         {audio, 4},
         every,
         true,
         {{audio, 2}, {audio, 3}, {audio, 4}}},
        {"an end the mixer lacks", {audio, 1}, {audio, 9}, {}, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A range adds to the selection, so the channels of the case before have to go first.
        m.model.deselectAll();
        EXPECT_EQ(m.model.selectChannelRange(c.from, c.to, c.takes), c.done);
        // Compared with the order kept: the leftward range from audio 4 to group 1 is still listed
        // from group 1 on.
        EXPECT_EQ(m.model.selectedChannels(), c.selected);
    }

    // What was selected before stays.
    m.model.deselectAll();
    m.model.setSelected(audio, 5, true);
    m.model.selectChannelRange({audio, 1}, {group, 1});
    // Audio 5, selected earlier, stays at the front although it is last in the mixer: the range is
    // put behind what was there, in the mixer's order within itself.
    EXPECT_EQ(m.model.selectedChannels(), (Keys{{audio, 5}, {audio, 1}, {group, 1}}));
}

TEST(MixerModelSelection, TheAnchorIsAChannelThatLastsWhileTheMixerHasIt)
{
    HeldMixer m;
    EXPECT_FALSE(m.model.selectionAnchor().has_value()) << "none at the start";
    // Set without selecting the channel: the anchor is kept apart from the selection, which the
    // next two calls fill and empty.
    m.model.setSelectionAnchor(MixerModel::ChannelKey{audio, 2});
    m.model.selectAllChannels();
    m.model.deselectAll();
    ASSERT_TRUE(m.model.selectionAnchor().has_value()) << "the selection's changes leave it";
    EXPECT_EQ(*m.model.selectionAnchor(), (MixerModel::ChannelKey{audio, 2}));
    ASSERT_TRUE(m.model.removeChannel(audio, 2));
    EXPECT_FALSE(m.model.selectionAnchor().has_value()) << "a channel that went is no anchor";
    // The call itself reports nothing; that the mixer has no audio 7 shows when the anchor is read
    // back.
    m.model.setSelectionAnchor(MixerModel::ChannelKey{audio, 7});
    EXPECT_FALSE(m.model.selectionAnchor().has_value()) << "nor one the mixer lacks";
}
