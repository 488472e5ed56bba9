// Stack and VCA links that stored data or a hand-made routing change broke are repaired by the mixer model
// with no window, over its channels shown or held alone: the window's upkeep asks it for the same repairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "support/LinkedMixer.h"

namespace
{
using Key = MixerModel::ChannelKey;
using IoRouting::busDestinationId;
using IoRouting::busSourceId;
constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument,
              aux = (int) ChannelType::aux;
// Two different buses, so that one stack can sit inside another: a head of `inner` with `outer` as
// its parent is the nested arrangement most cases start from.
constexpr int outer = IoRouting::firstSumBus, inner = outer + 1;
const int masterOut = IoRouting::masterId(1);

using Channel = LinkedChannel;
using Mixer = LinkedMixer;

/** A head of the Sum bus, listening to it and playing into `output`; inside the stack of `parent`. */
Channel head(Key key, int bus, int output = masterOut, int parent = 0, bool shown = false)
{
    Channel c{key, output};
    // The input and `stackOf` come from the same `bus`, so a head built here agrees with itself. A
    // case breaks it through `output`, `parent` or the channels placed beside it.
    c.input = busSourceId(bus);
    c.links.stackHead = true;
    c.links.stackOf = bus;
    c.links.stackParent = parent;
    c.shown = shown;
    return c;
}

/** A member playing into the Sum bus `link` names, from `output`; remembered to have played to Master 1
    with an extra output to Master 2. */
Channel member(Key key, int link, int output, bool shown = false)
{
    Channel c{key, output};
    c.links.stackOf = link;
    // Both remembered routes are filled in, so a repair that drops the membership but leaves one
    // of them behind shows up as a difference.
    c.links.stackPrevOut = IoRouting::masterOneId;
    c.links.stackPrevExtra[0] = IoRouting::masterId(2);
    c.shown = shown;
    return c;
}

/** The links, readable in a failure. */
std::string describe(const ChannelLinks& l)
{
    // The tests compare links through this text and not field by field, so a difference in a link
    // counts only if it is written here. Of the extra outputs only the first appears, the one
    // `member` fills.
    return "stackOf " + std::to_string(l.stackOf) + (l.stackHead ? " head" : "") + " parent " +
           std::to_string(l.stackParent) + (l.stackCollapsed ? " collapsed" : "") + " prevOut " +
           std::to_string(l.stackPrevOut) + " prevExtra " + std::to_string(l.stackPrevExtra[0]) +
           (l.vstiCollapsed ? " outputs folded" : "") + " vcaOf " + std::to_string(l.vcaOf) +
           (l.vcaHead ? " vcaHead " + std::to_string(l.vcaNum) : "");
}

/** A channel's links as a case expects them after the repair. */
struct Expected
{
    Key key;
    ChannelLinks links;
};

// One mixer with stored links and the links expected once the repair has run. The order of
// `channels` matters where two heads compete, as the first one listed is expected to win.
struct Case
{
    const char* what;
    std::vector<Channel> channels;
    /** The channels whose links the repair changes, and how; every other channel keeps its own. */
    std::vector<Expected> repaired;
};

// The links of a channel taken out of the stack it was in. A member loses `stackOf`. A head loses
// only `stackParent` and goes on heading its own bus: parent `outer` with `stackOf` `inner`
// becomes parent 0 with `stackOf` `inner`. What was remembered of its earlier outputs goes too, in
// both cases.
ChannelLinks cleared(ChannelLinks links)
{
    (links.stackHead ? links.stackParent : links.stackOf) = 0;
    links.stackPrevOut = 0;
    links.stackPrevExtra.fill(0);
    return links;
}

/** Runs each case through `repair`, which gets the broken mixer and hands back the model to read. */
template <typename Repair> void checkRepairs(const std::vector<Case>& cases, Repair repair)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mixer broken(c.channels);
        // The reference may point into `broken`, as it does for the callers here, so it is read
        // only within this turn of the loop.
        auto& model = repair(broken);
        for (const auto& channel : c.channels)
        {
            // The expectation starts from the links the channel was given, so a channel without an
            // entry in `repaired` is checked to be untouched. A case with an empty list therefore
            // demands that the repair changes nothing.
            auto want = channel.links;
            for (const auto& r : c.repaired)
                if (r.key == channel.key)
                    want = r.links;
            const auto got = model.channelLinks(channel.key.first, channel.key.second);
            // A missing channel ends the whole function, with the cases after it, because `got` is
            // dereferenced next.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(describe(*got), describe(want)) << channel.key.first << ":" << channel.key.second;
        }
    }
}

const Key a1{audio, 1}, a2{audio, 2}, i1{instrument, 1}, x1{aux, 1}, x2{aux, 2};

std::vector<Case> stackCases()
{
    const auto gone = member(a1, outer, busDestinationId(outer));
    // The link still names `outer` while the output is Master 1. That mismatch is all that marks
    // the member as routed away by hand.
    const auto byHand = member(a1, outer, masterOut);
    const auto byHandShown = member(a1, outer, masterOut, true);
    // This head plays into the very bus it sums and names it as its parent, so the loop has one
    // link.
    const auto selfParent = head(x1, outer, busDestinationId(outer), outer);
    // With the next head this makes a loop of two: `outer` plays into `inner` and `inner` plays
    // back into `outer`. Taking the parent from one of them is enough to open it.
    const auto loopOuter = head(x1, outer, busDestinationId(inner), inner);
    const auto loopInner = head(x2, inner, busDestinationId(outer), outer);
    auto emptyInner = head(x2, inner, busDestinationId(outer), outer);
    // A remembered output is set here to show that it survives when the head becomes a plain
    // member, unlike in `cleared`, which drops it.
    emptyInner.links.stackPrevOut = IoRouting::masterOneId;
    emptyInner.links.stackCollapsed = true;
    auto emptyTop = head(x1, outer, masterOut, 0, true);
    emptyTop.links.stackCollapsed = true;
    auto demotedInner = emptyInner.links;
    demotedInner.stackHead = demotedInner.stackCollapsed = false;
    // The head stays in the stack around it: its former parent `outer` becomes the bus it is a
    // member of, and the parent field is emptied.
    demotedInner.stackOf = outer;
    demotedInner.stackParent = 0;
    auto demotedTop = emptyTop.links;
    demotedTop.stackHead = demotedTop.stackCollapsed = false;
    // There is no stack around this head, so it ends up in none.
    demotedTop.stackOf = 0;
    Channel folded{i1};
    folded.links.vstiCollapsed = true;
    auto unfolded = folded.links;
    unfolded.vstiCollapsed = false;
    Channel output{x1};
    // The first number is the instrument's: this Aux takes an output of `i1` and keeps it folded,
    // while the next Aux listens to instrument 2 and cannot.
    output.input = IoRouting::instrumentOutputId(1, 1, true);
    Channel otherOutput{x1};
    otherOutput.input = IoRouting::instrumentOutputId(2, 1, true);
    // Two heads of one bus: the first in the mixer's order sums it, the second heads nothing.
    const auto second = head(x2, outer);
    auto secondDemoted = second.links;
    secondDemoted.stackHead = false;
    secondDemoted.stackOf = 0;

    // Most cases hold a further member on each bus that should keep its head. Without one the head
    // would be demoted for being empty, and the case would no longer show only the break it is
    // named after.
    return {
        {"a member whose head is gone, held",
         {gone, member(a2, outer, busDestinationId(outer))},
         {{a1, cleared(gone.links)}, {a2, cleared(gone.links)}}},
        {"a member routed elsewhere by hand, held",
         {head(x1, outer), byHand, member(a2, outer, busDestinationId(outer))},
         {{a1, cleared(byHand.links)}}},
        {"a member routed elsewhere by hand, shown",
         {head(x1, outer, masterOut, 0, true), byHandShown, member(a2, outer, busDestinationId(outer))},
         {{a1, cleared(byHandShown.links)}}},
        {"a head inside its own stack",
         {selfParent, member(a1, outer, busDestinationId(outer))},
         {{x1, cleared(selfParent.links)}}},
        {"two heads each inside the other: the first met leaves",
         {loopOuter, loopInner, member(a1, outer, busDestinationId(outer)),
          member(a2, inner, busDestinationId(inner))},
         {{x1,
           [&]
           {
               // Only the first head is changed. Once `outer` has no parent, the second head's
               // place inside `outer` is a sound nesting, and it keeps its links.
               auto l = loopOuter.links;
               l.stackParent = l.stackPrevOut = 0;
               return l;
           }()}}},
        {"an inner head with no member left plays on in the outer stack",
         {head(x1, outer), member(a1, outer, busDestinationId(outer)), emptyInner},
         {{x2, demotedInner}}},
        {"a shown head with no member heads nothing",
         {emptyTop, member(a1, 0, masterOut)},
         {{x1, demotedTop}}},
        {"a second head of a bus heads nothing",
         {head(x1, outer), second, member(a1, outer, busDestinationId(outer))},
         {{x2, secondDemoted}}},
        {"an instrument none of whose outputs an Aux takes unfolds", {folded, otherOutput}, {{i1, unfolded}}},
        {"an instrument whose output an Aux takes stays folded", {folded, output}, {}},
        {"a sound stack inside a stack stays as it is",
         {head(x1, outer, masterOut, 0, true), member(a1, outer, busDestinationId(outer), true),
          head(x2, inner, busDestinationId(outer), outer), member(a2, inner, busDestinationId(inner))},
         {}},
    };
}
} // namespace

TEST(MixerModelLinkRepair, BrokenStackLinksAreRepairedOverEveryChannelShownOrHeldAlone)
{
    checkRepairs(stackCases(),
                 [](Mixer& m) -> MixerModel&
                 {
                     m.model.repairStackLinks();
                     return m.model;
                 });
}

// A VCA link is a number that some head must carry. Whether the head or the follower has a view
// makes no difference, and a head's own number does not count for itself.
TEST(MixerModelLinkRepair, AVcaLinkNamingNoHeadIsDroppedShownOrHeldAlone)
{
    const auto follows = [](Key key, int of, bool shown = false)
    {
        Channel c{key};
        c.links.vcaOf = of;
        c.shown = shown;
        return c;
    };
    const auto heads = [](Key key, int number, bool shown = false)
    {
        Channel c{key};
        c.links.vcaHead = true;
        c.links.vcaNum = number;
        c.shown = shown;
        return c;
    };
    // A follower's only link is `vcaOf`, so once that is dropped it equals links that were never
    // set.
    ChannelLinks none;
    const std::vector<Case> cases = {
        {"held, a number no head has", {follows(a1, 4), heads(x1, 2)}, {{a1, none}}},
        {"shown, a number no head has", {follows(a1, 4, true), heads(x1, 2)}, {{a1, none}}},
        {"a head held alone keeps a shown member", {follows(a1, 2, true), heads(x1, 2)}, {}},
        {"a head that follows itself follows nothing",
         {heads(x1, 2),
          [&]
          {
              // The head has number 3 and follows 3. Afterwards it is still head 3 but follows
              // nothing.
              auto c = heads(x2, 3);
              c.links.vcaOf = 3;
              return c;
          }()},
         {{x2, heads(x2, 3).links}}},
    };
    checkRepairs(cases,
                 [](Mixer& m) -> MixerModel&
                 {
                     m.model.repairVcaLinks();
                     return m.model;
                 });
}

namespace
{
/** A model operation on a mixer whose links are sound, and what it leaves of them. */
struct OperationCase
{
    const char* what;
    std::vector<Channel> channels;
    // The operation is run without any call to a repair after it, so the links must already be
    // right when it returns.
    std::function<void(MixerModel&)> operation;
    /** The channels that are no longer the mixer's after it. */
    std::vector<Key> gone;
    /** The channels whose links differ after it, and how; every other channel that stays keeps its own. */
    std::vector<Expected> after;
};

// `number` is what followers name, and `follows` is the number of the VCA this head is itself
// under, 0 for none.
Channel vcaHead(Key key, int number, int follows = 0, bool folder = false)
{
    Channel c{key};
    c.links.vcaHead = true;
    c.links.vcaNum = number;
    c.links.vcaOf = follows;
    c.links.vcaFolder = folder;
    return c;
}

Channel following(Key key, int number, bool shown = false)
{
    Channel c{key};
    c.links.vcaOf = number;
    c.shown = shown;
    return c;
}

ChannelLinks withVca(ChannelLinks links, int follows)
{
    links.vcaOf = follows;
    return links;
}

/** A head with no member left: a plain channel of the stack around it. */
ChannelLinks demoted(ChannelLinks links)
{
    // The parent has to be copied into `stackOf` before it is emptied. With `stackOf` `inner` and
    // parent `outer` the result is a member of `outer`; with parent 0 it is in no stack. The
    // remembered outputs stay.
    links.stackHead = links.stackCollapsed = false;
    links.stackOf = links.stackParent;
    links.stackParent = 0;
    return links;
}

const Key a3{audio, 3}, x3{aux, 3}, x4{aux, 4};

std::function<void(MixerModel&)> removing(std::vector<Key> keys)
{
    // The keys are captured by copy, since the returned function runs long after the argument is
    // gone.
    return [keys](MixerModel& model) { model.removeChannels(keys); };
}

std::vector<OperationCase> operationCases()
{
    const auto outerHead = head(x1, outer);
    // This head is the only channel inside `outer`, and that is enough to keep `outerHead` a head.
    // Removing it therefore touches both sides: its member loses its stack, and the outer head has
    // nothing left to sum.
    const auto innerHead = head(x2, inner, busDestinationId(outer), outer);
    const auto innerMember = member(a1, inner, busDestinationId(inner));
    const auto lastMember = member(a1, outer, busDestinationId(outer));
    auto foldedInstrument = Channel{i1};
    foldedInstrument.links.vstiCollapsed = true;
    auto instrumentOutput = member(x2, outer, busDestinationId(outer));
    // The Aux is tied to two things at once, an output of instrument 1 and the stack on `outer`.
    // Removing it together with the instrument must still leave the stack's head demoted.
    instrumentOutput.input = IoRouting::instrumentOutputId(1, 3, true);
    auto unfolded = foldedInstrument.links;
    unfolded.vstiCollapsed = false;
    // Folder 2 holds VCA 1, which a channel shown by a view and VCA 3 follow; a channel follows VCA 3.
    const auto folder = vcaHead(x1, 2, 0, true);
    const auto vca = vcaHead(x2, 1, 2);
    const auto innerVca = vcaHead(x3, 3, 1);
    const auto shownMember = following(a1, 1, true);
    // It follows VCA 3, not the removed VCA 1, so it keeps its link. Only direct followers of VCA
    // 1 are let go, and they go to 0, not up to folder 2.
    const auto deepMember = following(a2, 3);
    const auto routedAway = member(a1, outer, busDestinationId(outer));
    auto selectingTwo = [](MixerModel& model)
    {
        // Both channels are selected before the spread, which starts from Audio 3 and reaches
        // Audio 1 through the selection. Audio 2 is left unselected, so the stack keeps a member
        // and its head.
        model.setSelected(audio, 3, true);
        model.setSelected(audio, 1, true);
        // Audio 3 plays to Master 1, and so does the selected member from now on.
        model.spreadRouting(audio, 3, ChannelRouting::Part::output, 0, false);
    };
    // The mixer's own state is captured with its links as the case built them and opened again, so
    // any change seen afterwards comes from the opening.
    const auto opening = [](MixerModel& model) { model.openState(model.captureState()); };
    auto stored = head(x1, outer);
    stored.links.stackCollapsed = true;

    return {
        {"a head removed from the only stack it was in leaves that stack without members",
         {outerHead, innerHead, innerMember},
         removing({x2}),
         {x2},
         {{a1, cleared(innerMember.links)}, {x1, demoted(outerHead.links)}}},
        {"the last member of a stack removed",
         {outerHead, lastMember},
         removing({a1}),
         {a1},
         {{x1, demoted(outerHead.links)}}},
        {"an instrument removed with its output Aux, the only member of a stack",
         {outerHead, foldedInstrument, instrumentOutput},
         removing({i1, x2}),
         {i1, x2},
         {{x1, demoted(outerHead.links)}}},
        {"the last output Aux of a folded instrument removed",
         {foldedInstrument,
          []
          {
              Channel c{x2};
              c.input = IoRouting::instrumentOutputId(1, 3, true);
              return c;
          }()},
         removing({x2}),
         {x2},
         {{i1, unfolded}}},
        {"a VCA removed under a member shown by a view and a VCA with its own member",
         {folder, vca, shownMember, innerVca, deepMember},
         removing({x2}),
         {x2},
         {{a1, withVca(shownMember.links, 0)}, {x3, withVca(innerVca.links, 0)}}},
        {"a held member routed away from its Sum bus by a spread",
         {outerHead, routedAway, member(a2, outer, busDestinationId(outer)), Channel{a3}},
         selectingTwo,
         {},
         {{a1, cleared(routedAway.links)}}},
        {"a stored state whose stack has no member opened",
         {stored, Channel{a1}, following(a2, 6)},
         opening,
         {},
         {{x1, demoted(stored.links)}, {a2, ChannelLinks{}}}},
        {"a sound stored state opened",
         {folder, vca, shownMember, innerVca, deepMember, head(x4, outer),
          member(a3, outer, busDestinationId(outer))},
         opening,
         {},
         {}},
    };
}
} // namespace

TEST(MixerModelLinkRepair, AModelOperationThatBreaksALinkLeavesItRepairedWithoutAWindow)
{
    // Each case gets a mixer of its own, so nothing an operation selects, removes or opens carries
    // over to the next.
    for (const auto& c : operationCases())
    {
        SCOPED_TRACE(c.what);
        Mixer mixer(c.channels);
        c.operation(mixer.model);
        for (const auto& channel : c.channels)
        {
            const auto got = mixer.model.channelLinks(channel.key.first, channel.key.second);
            const bool gone = std::find(c.gone.begin(), c.gone.end(), channel.key) != c.gone.end();
            // This checks both directions: a channel in `gone` must have no links to read, and
            // every other one must still have them. Past the `continue` below, `got` is known to
            // hold a value.
            ASSERT_EQ(got.has_value(), !gone) << channel.key.first << ":" << channel.key.second;
            if (gone)
                continue;
            auto want = channel.links;
            for (const auto& e : c.after)
                if (e.key == channel.key)
                    want = e.links;
            EXPECT_EQ(describe(*got), describe(want)) << channel.key.first << ":" << channel.key.second;
        }
    }
}
