// Stacks, VCAs and folders made by a mixer with no window: from a selection of channel keys, shown or held
// without a strip, the model makes the head, sets every link and output and the engine plays the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/ChannelDefaults.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/LinkedMixer.h"
#include "support/Signals.h"

namespace
{
using Key = MixerModel::ChannelKey;
using Keys = std::vector<Key>;
using Outcome = MixerModel::MadeHead::Outcome;
using IoRouting::firstSumBus;
// A channel key is a pair of plain ints, type then number, so the enum values are cast once here
// and the keys below can be written as {audio, 1}.
constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument,
              aux = (int) ChannelType::aux, group = (int) ChannelType::group,
              master = (int) ChannelType::master;

using Channel = LinkedChannel;
using Mixer = LinkedMixer;

// Tells whether a key is in a list; an empty list gives false, which the fold cases with nothing
// folded away rely on.
bool listed(const Keys& keys, Key key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Links of a channel in the VCA and folder tree. `of` is the number of the head it lies under, 0
// for none; `heads` is the number it leads itself and also sets the head flag, so 0 makes a plain
// member. For example vcaLinks(1) is a member of number 1, and vcaLinks(0, 4, true) is the head of
// folder 4 at the top level.
ChannelLinks vcaLinks(int of, int heads = 0, bool folder = false)
{
    ChannelLinks links;
    links.vcaOf = of;
    links.vcaHead = heads > 0;
    links.vcaNum = heads;
    links.vcaFolder = folder;
    return links;
}

// Links of a channel in a stack. Unlike with VCAs, the head and its members carry the same bus
// number in `stackOf`, and only the head flag tells them apart. `parent` is the bus of the stack
// around this one, 0 at the top.
ChannelLinks stackLinks(int of, bool head = false, int parent = 0)
{
    ChannelLinks links;
    links.stackOf = of;
    links.stackHead = head;
    links.stackParent = parent;
    return links;
}

// Number 1 of one type and number 1 of another are different channels, so a key is compared with
// both parts.
const Key a1{audio, 1}, a2{audio, 2}, a3{audio, 3}, i1{instrument, 1}, x1{aux, 1}, x2{aux, 2}, x3{aux, 3},
    g1{group, 1}, m1{master, 1};
} // namespace

// Each case builds a mixer, makes a stack from the selection and checks the outcome, then the
// head, the order of the channels, and last the links, outputs and engines of the members.
TEST(MixerModelOrganise, AStackIsMadeOverTheModelsChannelsShownOrHeldAlone)
{
    // Cases that begin with a channel on a stack's bus put it on this one, the first. A new stack
    // there must take the next bus, outer + 1, while a mixer without stacks gives the first bus
    // itself.
    const int outer = firstSumBus;
    struct Case
    {
        const char* what;
        // Values stand in the order key, output, extra output, links, whether a view shows it, and
        // input; what a case leaves out keeps its default.
        std::vector<Channel> channels;
        // Often listed out of the mixer's order on purpose: {a3, a1} must still give the members
        // a1, a3, so the order comes from the mixer and not from the selection.
        Keys selection;
        Outcome outcome;
        /** The members in their new order after the head; the head's key, bus, output and outer stack. */
        Keys members;
        // The fields from here on keep their defaults in cases that make nothing, where they are
        // not read.
        Key head{};
        int bus = 0, headOutput = 0;
        // Set only when the new stack lies inside another one; the checks below also derive the
        // head's name and its parent bus from it.
        std::optional<Key> outerHead;
    };
    // The last case shows that buses and names are counted apart: a1 already plays into the first
    // bus but no channel heads it, so the new stack takes bus outer + 1 and is still called "Sum
    // 1".
    const std::vector<Case> cases = {
        {"two held channels, an Aux held without a strip already",
         {{a1}, {x1}, {a2}, {a3, IoRouting::masterId(1), IoRouting::outputMonoId(3)}},
         {a3, a1},
         Outcome::made,
         {a1, a3},
         x2,
         firstSumBus,
         IoRouting::masterId(1)},
        {"a shown and a held channel, instrument and Aux",
         {{a1, IoRouting::masterId(1), 0, {}, true}, {i1}, {x1, IoRouting::masterId(1), 0, {}, true}, {m1}},
         {x1, a1, i1},
         Outcome::made,
         {a1, i1, x1},
         x2,
         firstSumBus,
         IoRouting::masterId(1)},
        {"a group and the Master are left out",
         {{a1}, {a2}, {g1}, {m1}},
         {a1, g1, m1, a2},
         Outcome::made,
         {a1, a2},
         x1,
         firstSumBus,
         IoRouting::masterId(1)},
        {"a group and the Master alone are too few", {{a1}, {g1}, {m1}}, {a1, g1, m1}, Outcome::tooFew},
        {"a member comes along with its selected head, leaving one",
         {{x1, IoRouting::masterId(1), 0, stackLinks(outer, true), false, IoRouting::busSourceId(outer)},
          {a1, IoRouting::busDestinationId(outer), 0, stackLinks(outer)},
          {a2, IoRouting::busDestinationId(outer), 0, stackLinks(outer)}},
         {x1, a1},
         Outcome::tooFew},
        {"members of one stack make a stack inside it, its head held without a strip",
         {{x1, IoRouting::masterId(1), 0, stackLinks(outer, true), false, IoRouting::busSourceId(outer)},
          {a1, IoRouting::busDestinationId(outer), 0, stackLinks(outer), true},
          {a2, IoRouting::busDestinationId(outer), 0, stackLinks(outer)}},
         {a1, a2},
         Outcome::made,
         {a1, a2},
         x2,
         outer + 1,
         IoRouting::busDestinationId(outer),
         x1},
        {"the head plays where the first member played, unless that is a Sum bus",
         {{a1, IoRouting::busDestinationId(outer), 0, stackLinks(outer)}, {a2}},
         {a1, a2},
         Outcome::made,
         {a1, a2},
         x1,
         outer + 1,
         ChannelSettings().outputId},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A mixer of its own for each case, so numbers, buses and names start afresh and no case
        // depends on the one before.
        Mixer m(c.channels);
        // Taken before the stack is made, as both the refused cases and the head's expected place
        // are measured against it.
        const auto keysBefore = m.model.channelKeys();
        const auto made = m.model.makeStack(c.selection, "Sum ");
        EXPECT_EQ(made.outcome, c.outcome);
        if (c.outcome != Outcome::made)
        {
            EXPECT_EQ(m.model.channelKeys(), keysBefore) << "nothing is made";
            continue;
        }
        // Stops the test on a wrong key, since everything below looks up the head by it.
        ASSERT_EQ(made.head, c.head);
        // Counts the channels that really became members: {a1, g1, m1, a2} gives 2, because the
        // group and the Master drop out.
        EXPECT_EQ(made.chosen, (int) c.members.size());
        EXPECT_EQ(made.outerHead, c.outerHead);
        EXPECT_EQ(m.model.findView(c.head.first, c.head.second), nullptr) << "held until a view shows it";
        const auto name = m.model.channelName(c.head.first, c.head.second);
        // The number counts stack heads already there: a case with an outer head has one, so the
        // new name ends in 2, otherwise in 1.
        EXPECT_EQ(name, juce::String("Sum ") + (c.outerHead ? "2" : "1"));
        const auto head = m.links(c.head);
        EXPECT_TRUE(head.stackHead);
        EXPECT_EQ(head.stackOf, c.bus);
        // A nested stack records the bus of the stack around it, not the key of that stack's head;
        // 0 means it lies at the top.
        EXPECT_EQ(head.stackParent, c.outerHead ? outer : 0);
        EXPECT_EQ(m.model.stackHeadOf(c.bus), c.head);
        // The bus links the two sides: members play into its destination id and the head takes its
        // source id as input. If these two named different buses, the stack would be silent.
        EXPECT_EQ(m.settings(c.head).inputId, IoRouting::busSourceId(c.bus));
        // In the nested case this is the outer bus, so the inner sum still passes through the
        // outer head. In the last case the first member's bus has no head, so the default output
        // is expected instead.
        EXPECT_EQ(m.settings(c.head).outputId, c.headOutput);

        // The head stands where the first member stood, its members right after it; it is the selection.
        const auto keys = m.model.channelKeys();
        // With a1 x1 a2 a3 and the selection {a3, a1}, the head x2 comes to index 0, where a1
        // stood, and a1 a3 follow at 1 and 2, so a3 is pulled forward past x1 and a2.
        const auto at = std::find(keys.begin(), keys.end(), c.head) - keys.begin();
        const auto firstBefore = std::find(keysBefore.begin(), keysBefore.end(), c.members.front());
        EXPECT_EQ(at, firstBefore - keysBefore.begin());
        // Must hold before the next line builds a range of that length, which would otherwise run
        // past the end of the keys.
        ASSERT_LE(at + 1 + (long) c.members.size(), (long) keys.size());
        EXPECT_EQ(Keys(keys.begin() + at + 1, keys.begin() + at + 1 + (long) c.members.size()), c.members);
        EXPECT_EQ(m.model.selectedChannels(), Keys{c.head});

        // The engine values below are read after publishing, which brings the model's settings to
        // the running channels.
        m.model.publishChannels();
        EXPECT_EQ(m.engineOf(c.head).inputId.load(), IoRouting::busSourceId(c.bus));
        for (const auto& member : c.members)
        {
            SCOPED_TRACE(member.second);
            // Finds the member as the case described it, to compare with its state before the
            // stack. It is dereferenced without a check, so each member listed in a case must also
            // be among its channels.
            const auto before = std::find_if(c.channels.begin(), c.channels.end(),
                                             [&](const Channel& ch) { return ch.key == member; });
            const auto links = m.links(member);
            // In the nested case this moves from the outer bus to the inner one; the outer stack
            // is then reached through the head's parent.
            EXPECT_EQ(links.stackOf, c.bus);
            EXPECT_EQ(links.stackPrevOut, before->output);
            // Extra outputs are remembered unless the member played into a stack already.
            const bool fromStack = IoRouting::busOfDestination(before->output) >= firstSumBus;
            // In the first case a3 also played to mono output 3, and that id must be kept here,
            // since the extra output itself is cleared below.
            EXPECT_EQ(links.stackPrevExtra[0], fromStack ? 0 : before->extraOutput);
            EXPECT_EQ(m.settings(member).outputId, IoRouting::busDestinationId(c.bus));
            // An extra output left in place would let the member be heard beside the stack, past
            // the head's fader.
            EXPECT_EQ(m.settings(member).outputExtra[0], 0);
            EXPECT_EQ(m.engineOf(member).outputId.load(), IoRouting::busDestinationId(c.bus));
        }
    }
}

// The head a window then shows looks as a strip made by Add Channel does.
TEST(MixerModelOrganise, ANewHeadHasTheLookOfANewAuxChannel)
{
    Mixer m({{a1}, {a2}});
    // The callback that notes a change is optional and is left out here.
    const auto made = m.model.makeVcaHead({a1, a2}, false, "VCA ");
    ASSERT_EQ(made.outcome, Outcome::made);
    const auto record = m.model.channelRecord(made.head.first, made.head.second);
    // The record keeps the colour as hexadecimal text. getHexValue32 returns a signed int, so a
    // value from 80000000 up would come out negative; the cast makes it comparable with the
    // default colour.
    EXPECT_EQ((juce::uint32) record["colour"].toString().getHexValue32(),
              ChannelDefaults::colour(ChannelType::aux));
    EXPECT_EQ((int) record["icon"], ChannelDefaults::icon(ChannelType::aux));
}

// The sound follows: two tones played into a new stack are heard through its head's fader.
TEST(MixerModelOrganise, TonesSummedIntoANewStackAreHeardThroughItsHead)
{
    // At 48000 Hz these tones have periods of 64 and 32 samples, so the 4096 samples measured hold
    // exactly 64 and 128 cycles and neither tone leaks into the other's level.
    constexpr double rate = 48000.0, tones[] = {750.0, 1500.0};
    // The two tones together peak at 0.2 at most, well below full scale.
    constexpr float amplitude = 0.1f;
    constexpr int total = 8192;
    // Each channel listens to its own input, 1 or 2, matching the two signals given to render, so
    // each tone tells which member it came through. One channel is held and one shown, as both
    // must sound alike.
    Mixer m({{a1, IoRouting::masterId(1), 0, {}, false, IoRouting::inputMonoId(1)},
             {a2, IoRouting::masterId(1), 0, {}, true, IoRouting::inputMonoId(2)}});
    // Set explicitly, so that the -3 dB expected below does not hang on a default.
    m.rig.engine.effectSwitches().panLawDb.store(-3.0f);
    // Renders the mixer as it stands and returns the level of each tone in decibels relative to
    // its input, 0 meaning unchanged.
    const auto heard = [&]
    {
        // Publishing and ordering are repeated on each call, because the stack made between the
        // two calls adds a channel and changes the routing.
        m.model.publishChannels();
        m.rig.order();
        const auto out = m.rig.render({Signals::sine(tones[0], rate, total, amplitude),
                                       Signals::sine(tones[1], rate, total, amplitude)},
                                      total);
        // Only the first output channel is measured, and only its second half, so the start of the
        // render does not count.
        std::vector<double> levels;
        for (const double tone : tones)
            levels.push_back(
                Signals::db(Signals::amplitudeAt(out[0], tone, rate, total / 2, total / 2) / amplitude));
        return levels;
    };
    // Must be measured before the stack is made, as the reference for the summed level.
    const auto alone = heard();
    const auto made = m.model.makeStack({a1, a2}, "Sum ");
    ASSERT_EQ(made.outcome, Outcome::made);
    ASSERT_TRUE(m.model.setChannelFader(made.head.first, made.head.second, -6.0));
    const auto summed = heard();
    for (size_t n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_NEAR(alone[n], -3.0, 0.05) << "the pan law at the centre";
        // About -3 - 6 = -9 dB. The head must not apply the pan law a second time, which would
        // give -12, and a member still heard directly would make the tone louder than -9.
        EXPECT_NEAR(summed[n], alone[n] - 6.0, 0.05) << "through the head's fader";
    }
}

// Follows the same steps as the stack test, but VCAs and folders change only links and order, not
// outputs, and channels can come along under a selected head without becoming its direct members.
TEST(MixerModelOrganise, AVcaOrFolderIsMadeOverTheModelsChannelsShownOrHeldAlone)
{
    struct Case
    {
        const char* what;
        std::vector<Channel> channels;
        Keys selection;
        bool asFolder;
        Outcome outcome;
        /** The channels that follow the new head directly, in the mixer's order, and those that come
            along under them; the head's key, number, parent and name. */
        Keys members, along;
        Key head{};
        // VCAs and folders share one row of numbers; `parent` is the number of the head around the
        // new one, 0 at the top.
        int num = 0, parent = 0;
        const char* name = "";
    };
    // Numbers go past the highest in use, names count heads of one kind: beside folder 4 and VCA 2
    // the new head gets number 5 and the name "VCA 2", as one VCA exists. A folder around the
    // members becomes the parent of a new VCA, while a VCA around them does not and gives parent
    // 0.
    const std::vector<Case> cases = {
        {"a VCA of a shown and a held channel, the Master left out",
         {{a1, IoRouting::masterId(1), 0, {}, true}, {m1}, {a2}},
         {m1, a2, a1},
         false,
         Outcome::made,
         {a1, a2},
         {},
         x1,
         1,
         0,
         "VCA 1"},
        {"the Master alone", {{a1}, {m1}}, {m1}, false, Outcome::tooFew},
        {"numbers count past heads held without a strip, names count the kind",
         {{a1},
          {x1, IoRouting::masterId(1), 0, vcaLinks(0, 4, true)},
          {x2, IoRouting::masterId(1), 0, vcaLinks(0, 2)}},
         {a1},
         false,
         Outcome::made,
         {a1},
         {},
         x3,
         5,
         0,
         "VCA 2"},
        {"a member comes along with its selected held head, which alone joins the folder",
         {{x1, IoRouting::masterId(1), 0, vcaLinks(0, 1)},
          {a1, IoRouting::masterId(1), 0, vcaLinks(1)},
          {a2}},
         {a1, x1},
         true,
         Outcome::made,
         {x1},
         {a1},
         x2,
         2,
         0,
         "Folder 1"},
        {"a folder of channels under different VCAs is refused",
         {{x1, IoRouting::masterId(1), 0, vcaLinks(0, 1)},
          {a1, IoRouting::masterId(1), 0, vcaLinks(1)},
          {a2},
          {x2, IoRouting::masterId(1), 0, vcaLinks(0, 2)},
          {a3, IoRouting::masterId(1), 0, vcaLinks(2)}},
         {a1, a3},
         true,
         Outcome::differentVcas},
        {"a VCA of channels in one folder lies in that folder",
         {{x1, IoRouting::masterId(1), 0, vcaLinks(0, 1, true)},
          {a1, IoRouting::masterId(1), 0, vcaLinks(1)},
          {a2, IoRouting::masterId(1), 0, vcaLinks(1)}},
         {a2, a1},
         false,
         Outcome::made,
         {a1, a2},
         {},
         x2,
         2,
         1,
         "VCA 1"},
        {"a VCA of channels under one VCA is at the top",
         {{x1, IoRouting::masterId(1), 0, vcaLinks(0, 1)},
          {a1, IoRouting::masterId(1), 0, vcaLinks(1)},
          {a2, IoRouting::masterId(1), 0, vcaLinks(1)}},
         {a1, a2},
         false,
         Outcome::made,
         {a1, a2},
         {},
         x2,
         2,
         0,
         "VCA 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mixer m(c.channels);
        const auto keysBefore = m.model.channelKeys();
        // Counts the calls of the callback, which is expected once for a head that is made and not
        // at all for a refusal.
        int changesNoted = 0;
        const auto made = m.model.makeVcaHead(c.selection, c.asFolder, c.asFolder ? "Folder " : "VCA ",
                                              [&] { ++changesNoted; });
        EXPECT_EQ(made.outcome, c.outcome);
        if (c.outcome != Outcome::made)
        {
            EXPECT_EQ(changesNoted, 0);
            EXPECT_EQ(m.model.channelKeys(), keysBefore) << "nothing is made";
            // A refusal must leave the links alone too, not just the list of channels; a3 still
            // under VCA 2 shows that no channel was moved before the conflict was found.
            for (const auto& ch : c.channels)
                EXPECT_EQ(m.links(ch.key), ch.links) << ch.key.second;
            continue;
        }
        EXPECT_EQ(changesNoted, 1);
        ASSERT_EQ(made.head, c.head);
        // Channels that come along are not counted: the selection {a1, x1} with a1 under x1 gives
        // 1.
        EXPECT_EQ(made.chosen, (int) c.members.size());
        EXPECT_EQ(m.model.channelName(c.head.first, c.head.second), juce::String(c.name));
        const auto head = m.links(c.head);
        EXPECT_TRUE(head.vcaHead);
        EXPECT_EQ(head.vcaFolder, c.asFolder);
        EXPECT_EQ(head.vcaNum, c.num);
        EXPECT_EQ(head.vcaOf, c.parent);
        // Only direct members: a1 stays linked to x1 and is reached through it, so the new folder
        // lists x1 alone.
        EXPECT_EQ(m.model.vcaMembersOf(c.head), c.members);

        // The head stands where the first of its group stood, the group after it in its order.
        auto group = c.members;
        // The block after the head holds direct members and those under them, put in the mixer's
        // present order because the two lists are kept apart in the case. For the folder over x1
        // the order x1 a1 a2 becomes x2 x1 a1 a2.
        group.insert(group.end(), c.along.begin(), c.along.end());
        std::sort(group.begin(), group.end(),
                  [&](Key p, Key q) { return m.model.channelIndex(p) < m.model.channelIndex(q); });
        const auto keys = m.model.channelKeys();
        const auto at = std::find(keys.begin(), keys.end(), c.head) - keys.begin();
        // Starts one past the last index, so the first real position found replaces it.
        long first = (long) keysBefore.size();
        for (const auto& g : group)
            first = std::min(
                first, (long) (std::find(keysBefore.begin(), keysBefore.end(), g) - keysBefore.begin()));
        EXPECT_EQ(at, first);
        // Guards the range built on the next line, which must not pass the end.
        ASSERT_LE(at + 1 + (long) group.size(), (long) keys.size());
        EXPECT_EQ(Keys(keys.begin() + at + 1, keys.begin() + at + 1 + (long) group.size()), group);
        EXPECT_EQ(m.model.selectedChannels(), Keys{c.head});

        // The members' engines hear the new head's fader, a VCA's only.
        ASSERT_TRUE(m.model.setChannelFader(c.head.first, c.head.second, -6.0));
        m.model.publishChannels();
        // The members' own faders stand at 0 dB, so the expected gain is that of the head alone:
        // -6 dB under a VCA, unchanged in a folder, which only groups.
        for (const auto& member : c.members)
            EXPECT_NEAR(m.engineOf(member).faderGain.load(),
                        ChannelEngine::faderGain(c.asFolder ? 0.0 : -6.0), 1e-6f)
                << member.second;
    }
}

// toggleFolded answers with the new state, or with nothing when the channel heads nothing of the
// asked kind; the three answers true, false and none are told apart below.
TEST(MixerModelOrganise, AFoldIsTheHeadsFlagAndFoldsItsMembersAwayShownOrHeldAlone)
{
    // The input id of x3 is built from these as base + 128 + 2 = 0x60000082, which makes it one of
    // the outputs of Instrument 1 and so foldable under i1.
    constexpr int outputsBase = 0x60000000, perInstrument = 128;
    const int bus = firstSumBus;
    using Fold = MixerModel::Fold;
    struct Case
    {
        const char* what;
        Key channel;
        Fold fold;
        /** Nothing: the channel heads nothing of that kind and nothing changes. */
        std::optional<bool> folded;
        // The channels hidden by the fold. The head is not among them, as it must stay visible to
        // be opened again.
        Keys foldedAway;
    };
    // The last two cases use channels that are in a stack but ask for a role they don't have:
    // being a member, or heading another kind, is not enough.
    const std::vector<Case> cases = {
        {"a stack head", x1, Fold::stack, true, {a1, a2}},
        {"a VCA head", x2, Fold::vca, true, {a3}},
        {"an instrument's outputs", i1, Fold::outputs, true, {x3}},
        {"a member heads no stack", a1, Fold::stack, std::nullopt, {}},
        {"a stack head is no VCA head", x1, Fold::vca, std::nullopt, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All three kinds of head stand in one mixer, so folding one also shows that the members
        // of the others stay in view.
        Mixer m({{x1, IoRouting::masterId(1), 0, stackLinks(bus, true), false, IoRouting::busSourceId(bus)},
                 {a1, IoRouting::busDestinationId(bus), 0, stackLinks(bus), true},
                 {a2, IoRouting::busDestinationId(bus), 0, stackLinks(bus)},
                 {x2, IoRouting::masterId(1), 0, vcaLinks(0, 1)},
                 {a3, IoRouting::masterId(1), 0, vcaLinks(1), true},
                 {i1},
                 {x3, IoRouting::masterId(1), 0, {}, false, outputsBase + perInstrument + 2}});
        const auto keys = m.model.channelKeys();
        // Kept by position beside `keys`, for the cases where the call must change nothing.
        std::vector<ChannelLinks> before;
        for (const auto& key : keys)
            before.push_back(m.links(key));
        ASSERT_EQ(m.model.toggleFolded(c.channel, c.fold), c.folded);
        for (const auto& key : keys)
        {
            SCOPED_TRACE(key.second);
            const bool away = listed(c.foldedAway, key);
            // Checked for each channel, so one hidden by mistake fails as well as one left in
            // view.
            EXPECT_EQ(m.model.channelFolded(key), away);
        }
        if (!c.folded.has_value())
        {
            // Compares whole links rather than the fold flag alone, so a change elsewhere in them
            // is noticed.
            for (size_t n = 0; n < keys.size(); ++n)
                EXPECT_EQ(m.links(keys[n]), before[n]) << "nothing changed";
            continue;
        }
        // Compares an optional with false, which holds only when it contains false; an empty
        // answer would fail here.
        EXPECT_EQ(m.model.toggleFolded(c.channel, c.fold), false) << "and back";
        for (const auto& key : keys)
            EXPECT_FALSE(m.model.channelFolded(key));
    }
}

// settleDropInFolders is given the moved channels and the neighbours of the place they were
// dropped at, changes their folder link if needed and returns what changed, or nothing.
TEST(MixerModelOrganise, ADropJoinsOrLeavesFoldersByTheModelsLinks)
{
    // Folder 1 (Aux 1, held without a strip) holds Audio 1 and 2; VCA 2 (Aux 2) leads Audio 3.
    const std::vector<Channel> channels = {{x1, IoRouting::masterId(1), 0, vcaLinks(0, 1, true)},
                                           {a1, IoRouting::masterId(1), 0, vcaLinks(1), true},
                                           {a2, IoRouting::masterId(1), 0, vcaLinks(1)},
                                           {x2, IoRouting::masterId(1), 0, vcaLinks(0, 2)},
                                           {a3, IoRouting::masterId(1), 0, vcaLinks(2)},
                                           {g1},
                                           {m1}};
    struct Case
    {
        const char* what;
        Keys moved;
        // The neighbours at the drop place: the channel before it and the one after it.
        std::optional<Key> before, after;
        bool collapsed;
        /** The `vcaOf` of each moved channel afterwards, and what is said. */
        std::vector<int> vcaOf;
        // Nothing when no channel joined or left a folder, as with a move inside the same one.
        std::optional<MixerModel::FolderMove> said;
    };
    // The same neighbours x1 and a1 mean two things: in an open folder the place between them is
    // inside, but when it is collapsed a1 is hidden and the drop lands after the folder, so g1
    // keeps 0. For {x2, a3} only the head x2 joins folder 1, while a3 stays under VCA 2.
    const std::vector<Case> cases = {
        {"right after the open folder head", {g1}, x1, a1, false, {1}, MixerModel::FolderMove{g1, x1, true}},
        {"right after the collapsed folder head", {g1}, x1, a1, true, {0}, std::nullopt},
        {"between two channels of the folder",
         {g1},
         a1,
         a2,
         false,
         {1},
         MixerModel::FolderMove{g1, x1, true}},
        {"out of the folder", {a2}, g1, m1, false, {0}, MixerModel::FolderMove{a2, x1, false}},
        {"within the folder", {a2}, x1, a1, false, {1}, std::nullopt},
        {"a channel under a VCA joins no folder", {a3}, x1, a1, false, {2}, std::nullopt},
        {"a member moved with its head keeps its link",
         {x2, a3},
         x1,
         a1,
         false,
         {1, 2},
         MixerModel::FolderMove{x2, x1, true}},
        {"a Master never joins", {m1}, x1, a1, false, {0}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The channels are not reordered here, so the result must come from the given neighbours
        // and the links, not from where the moved channels stand.
        Mixer m(channels);
        if (c.collapsed)
            ASSERT_EQ(m.model.toggleFolded(x1, MixerModel::Fold::vca), true);
        const auto said = m.model.settleDropInFolders(c.moved, c.before, c.after);
        // `vcaOf` runs parallel to `moved` and needs an entry for each channel in it.
        for (size_t n = 0; n < c.moved.size(); ++n)
            EXPECT_EQ(m.links(c.moved[n]).vcaOf, c.vcaOf[n]) << c.moved[n].second;
        // Both sides must agree before the block below reads the case's expected move, which is
        // empty when nothing is said.
        ASSERT_EQ(said.has_value(), c.said.has_value());
        if (said.has_value())
        {
            // One move is reported even when several channels are dropped: for {x2, a3} it names
            // x2, the channel whose link changed.
            EXPECT_EQ(said->channel, c.said->channel);
            EXPECT_EQ(said->folder, c.said->folder);
            EXPECT_EQ(said->into, c.said->into);
        }
    }
}
