// Routing choices as the mixer model's operations: which routings make a channel feed itself, and a
// choice of one channel spread to the selected and grouped channels in the mixer's order, with a view
// or without one.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/ChannelRouting.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/RunningChannelView.h"
#include "support/Signals.h"

namespace
{
using Key = MixerModel::ChannelKey;
using ChannelRouting::Part;
// The model keys channels by plain int types, so the enum values are cast once here and every key
// below can be written as a pair such as {audio, 1}.
constexpr int audio = (int) ChannelType::audio;
constexpr int instrument = (int) ChannelType::instrument;
constexpr int aux = (int) ChannelType::aux;
constexpr int group = (int) ChannelType::group;

/** A view that plays its channel and notes the routing the model has it show. */
struct RoutingView : RunningChannelView
{
    using RunningChannelView::RunningChannelView;
    // Notes one line for each call, in the order of the calls. For a send it reads slot 0
    // whichever slot was chosen, so a test that looks at the notes has to spread its send from
    // slot 0.
    void showRouting(Part part, const ChannelSettings& s) override
    {
        shown.push_back(part == Part::input    ? "input " + std::to_string(s.inputId)
                        : part == Part::output ? "output " + std::to_string(s.outputId)
                                               : "send " + std::to_string(s.sendId[0]));
    }
    void showMidiInput(const juce::String& port, int midiChannel) override
    {
        shown.push_back("midi " + port.toStdString() + " " + std::to_string(midiChannel));
    }
    void showFilterSc(int filter, const ChannelSettings::FilterSc& sc) override
    {
        shown.push_back("sc " + std::to_string(filter) + " " + std::to_string(sc.src));
    }
    // The notes pile up until RoutingDesk::shownBy takes them, so what a set-up step caused stays
    // in the list unless the test empties it first.
    std::vector<std::string> shown;
};

/** A mixer of channels shown by views and one or more held by the model alone, all selected from the
    last to the first, so the selection's order is not the mixer's. */
struct RoutingDesk
{
    // The steps build on one another: the records held alone go in first, then the views, then the
    // order, and the selection comes last because it walks the finished list of channels.
    RoutingDesk(std::vector<Key> shown, std::vector<Key> heldAlone)
    {
        for (const Key key : heldAlone)
            EXPECT_TRUE(model.setChannelRecord(channelRecord(key.first, key.second, "held")));
        for (const Key key : shown)
            views[key] = std::make_unique<RoutingView>(model, key, &rig.engine);
        // The mixer's order: the shown channels first, then those held alone.
        model.setChannelOrder(shown);
        // Walked backwards, so with a1, a2, x1, g1 and held in the mixer, held is selected first
        // and a1 last. A spread that followed the selection instead of the mixer's order would
        // then give different numbers.
        auto all = model.channelKeys();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            model.setSelected(it->first, it->second, true);
    }
    // Returns a copy, so changing the result does not touch the model; set() is the way to write.
    // The key has to name a channel the model has, as the result is dereferenced unchecked.
    ChannelSettings settingsOf(Key key) { return *model.channelSettings(key.first, key.second); }
    // The edit works on a copy of the present settings, so a lambda that writes one field keeps
    // the others. A channel with a view is changed through the values its view shows, and the
    // model is then told; one without a view has its settings replaced in the model directly.
    void set(Key key, const std::function<void(ChannelSettings&)>& edit)
    {
        auto settings = settingsOf(key);
        edit(settings);
        if (const auto view = views.find(key); view != views.end())
        {
            model.editShownValues(*view->second).settings = settings;
            model.viewRecordEdited(*view->second);
        }
        else
            ASSERT_TRUE(model.setChannelSettings(key.first, key.second, settings));
    }
    // Hands over the notes made since the last call and starts anew. The clear() is needed because
    // a moved-from vector may hold anything. The key must have a view: at() throws for a channel
    // held alone.
    std::vector<std::string> shownBy(Key key)
    {
        auto shown = std::move(views.at(key)->shown);
        views.at(key)->shown.clear();
        return shown;
    }

    // The order of these members matters. The views are built with a reference to the model and a
    // pointer to the rig's engine, and as members are destroyed last to first, the views go before
    // both.
    EngineRig rig;
    MixerModel model;
    std::map<Key, std::unique_ptr<RoutingView>> views;
};

// Builds the same wording that RoutingView::showRouting notes, so the two must change together.
std::string text(const char* what, int id)
{
    return std::string(what) + " " + std::to_string(id);
}
} // namespace

TEST(ChannelRoutingLoops, ARoutingThatWouldMakeAChannelFeedItselfIsFoundOverTheGraph)
{
    using namespace IoRouting;
    // Audio 1 sends to bus 1, which aux 1 reads and plays to bus 2, which audio 2 reads; audio 3 plays
    // to group 1.
    const auto nodeOf = [](ChannelType type, int number, int input, int output, int send1)
    {
        // The send goes into the second slot, which leaves slot 0 free for the sends the cases
        // try. The empty list at the end stands for no insert keys.
        ChannelSettings s;
        s.inputId = input;
        s.outputId = output;
        s.sendId[1] = send1;
        return ChannelRouting::nodeOf(type, number, s, {});
    };
    // The signal runs audio 1, bus 1, aux 1, bus 2, audio 2, master; apart from it, audio 3 runs
    // through group 1 to the master. A send of 1 means none.
    const std::vector<ChannelRouting::Node> graph{
        nodeOf(ChannelType::audio, 1, inputPairId(1), masterId(1), sendIdForBus(1)),
        nodeOf(ChannelType::aux, 1, busSourceId(1), busDestinationId(2), 1),
        nodeOf(ChannelType::audio, 2, busSourceId(2), masterId(1), 1),
        nodeOf(ChannelType::audio, 3, inputPairId(2), groupId(1), 1),
        nodeOf(ChannelType::group, 1, noInputId, masterId(1), 1),
    };
    // These are positions in the graph above, so a node added or moved there has to be matched
    // here.
    constexpr int a1 = 0, x1 = 1, a2 = 2, a3 = 3, g1 = 4;
    struct Case
    {
        const char* what;
        // The channel making the choice, as its position in the graph.
        int self;
        Part part;
        // The slot counts for sends. Slot 0 is empty in each node, so a send tried there joins the
        // one in slot 1 and does not replace it.
        int slot, id;
        // Loops may pass through several channels: audio 2 sending to bus 1 reaches aux 1, which
        // plays to bus 2, which audio 2 reads. Audio 1 reading bus 2 closes the same ring from the
        // other end.
        bool loops;
    } const cases[] = {
        {"an aux playing to the bus it reads", x1, Part::output, 0, busDestinationId(1), true},
        {"an aux playing to another bus", x1, Part::output, 0, busDestinationId(3), false},
        {"a send back to the bus that feeds the channel", a2, Part::send, 0, sendIdForBus(1), true},
        {"a send to the bus the channel reads", a2, Part::send, 0, sendIdForBus(2), true},
        {"a send to a bus nobody reads", a2, Part::send, 0, sendIdForBus(3), false},
        {"an input from the aux the channel sends to", a1, Part::input, 0, auxSourceId(1), true},
        {"an input from the bus that aux plays to", a1, Part::input, 0, busSourceId(2), true},
        {"an input from an idle bus", a1, Part::input, 0, busSourceId(3), false},
        {"a second send of a channel whose first one feeds the aux", a1, Part::send, 0, sendIdForBus(3),
         false},
        {"a group's channel playing to the master", g1, Part::output, 0, masterId(1), false},
        {"a group member taking the group's bus nowhere", a3, Part::output, 0, groupId(1), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The graph still holds the channel's old routing; the choice comes as a separate node, so
        // trying it leaves the graph unchanged for the next case.
        EXPECT_EQ(
            ChannelRouting::feedsItself(
                graph, c.self, ChannelRouting::withChoice(graph[(size_t) c.self], c.part, c.slot, c.id)),
            c.loops);
    }

    // Keys: audio 1 keyed by audio 2, which its send feeds, hears itself; a side chain with no amount
    // does not key at all.
    const int keyOfA2 = recordingChannelId(ChannelType::audio, 2);
    // The same routing as audio 1 has in the graph, so that whatever loop is found comes from the
    // key added to it: audio 1 reaches audio 2 by way of bus 1, aux 1 and bus 2, and the key leads
    // back.
    ChannelSettings keyed;
    keyed.inputId = inputPairId(1);
    keyed.sendId[1] = sendIdForBus(1);
    EXPECT_TRUE(ChannelRouting::feedsItself(graph, a1,
                                            ChannelRouting::nodeOf(ChannelType::audio, 1, keyed, {keyOfA2})))
        << "an insert effect's key";
    // The same source, now as the filter's; the list of insert keys is empty in this call, so the
    // filter alone can close the loop.
    keyed.hpfSc.src = keyOfA2;
    keyed.hpfSc.amount = 40.0;
    EXPECT_TRUE(
        ChannelRouting::feedsItself(graph, a1, ChannelRouting::nodeOf(ChannelType::audio, 1, keyed, {})))
        << "a filter's side chain";
    // The source stays set and just the amount drops to 0, which shows that the amount decides
    // whether the key counts.
    keyed.hpfSc.amount = 0.0;
    EXPECT_FALSE(
        ChannelRouting::feedsItself(graph, a1, ChannelRouting::nodeOf(ChannelType::audio, 1, keyed, {})));
    // A position of -1 names no channel in the graph, and the answer is then no loop.
    EXPECT_FALSE(ChannelRouting::feedsItself(graph, -1, graph[0]));
}

TEST(MixerModelRouting, AChoiceSpreadsInTheMixersOrderToTheChannelsThatTakeItWithAViewOrWithout)
{
    using namespace IoRouting;
    const Key a1{audio, 1}, a2{audio, 2}, x1{aux, 1}, g1{group, 1}, held{audio, 3};
    RoutingDesk desk({a1, a2, x1, g1}, {held});
    // The numbers expected below are counted along this order, so it is checked before anything is
    // spread.
    ASSERT_EQ(desk.model.channelKeys(), (std::vector<std::pair<int, int>>{a1, a2, x1, g1, held}));

    // Ascending from bus 1: the next channels in the mixer's order take the next buses; a group has no
    // input and uses up no number.
    desk.set(a1, [](ChannelSettings& s) { s.inputId = busSourceId(1); });
    // With the last argument true each taker gets the next bus: a2 bus 2, x1 bus 3, held bus 4.
    // Going by the selection, held would have come first and taken bus 2. An input spread gives
    // back no buses, hence the empty result.
    EXPECT_TRUE(desk.model.spreadRouting(audio, 1, Part::input, 0, true).empty());
    EXPECT_EQ(desk.settingsOf(a2).inputId, busSourceId(2));
    EXPECT_EQ(desk.settingsOf(x1).inputId, busSourceId(3));
    EXPECT_EQ(desk.settingsOf(held).inputId, busSourceId(4)) << "a channel without a view takes it too";
    EXPECT_EQ(desk.settingsOf(g1).inputId, ChannelSettings{}.inputId);
    // Exactly one note: the view is told once of its new input, and earlier steps left nothing in
    // the list.
    EXPECT_EQ(desk.shownBy(a2), std::vector<std::string>{text("input", busSourceId(2))});
    EXPECT_EQ(desk.shownBy(x1), std::vector<std::string>{text("input", busSourceId(3))});
    EXPECT_TRUE(desk.shownBy(g1).empty());
    EXPECT_TRUE(desk.shownBy(a1).empty()) << "the chooser is left to its own control";

    // A bus output reaches the channels that carry to buses, not the group's channel.
    desk.set(a1, [](ChannelSettings& s) { s.outputId = busDestinationId(5); });
    // Not ascending, so the takers all get bus 5 itself.
    desk.model.spreadRouting(audio, 1, Part::output, 0, false);
    for (const Key key : {a2, x1, held})
        EXPECT_EQ(desk.settingsOf(key).outputId, busDestinationId(5));
    // The group was selected as well, yet it keeps the master it had.
    EXPECT_EQ(desk.settingsOf(g1).outputId, masterId(1));

    // A send to bus 3 passes over the aux, which reads bus 3; the buses the sends reached come back.
    desk.set(a1, [](ChannelSettings& s) { s.sendId[0] = sendIdForBus(3); });
    // Three channels take the send, but the bus is listed once. Aux 1 has read bus 3 since the
    // ascending spread above, so this step depends on that one.
    EXPECT_EQ(desk.model.spreadRouting(audio, 1, Part::send, 0, false), std::vector<int>{3});
    for (const Key key : {a2, g1, held})
        EXPECT_EQ(desk.settingsOf(key).sendId[0], sendIdForBus(3));
    // 1 is the value of a slot without a send.
    EXPECT_EQ(desk.settingsOf(x1).sendId[0], 1) << "it would hear itself";

    // A click on a hardware pair adds it beside the output each target has, the group's too.
    desk.model.spreadOutputClick(audio, 1, outputPairId(2));
    for (const Key key : {a2, g1, held})
    {
        EXPECT_EQ(desk.settingsOf(key).outputExtra[0], outputPairId(2));
        EXPECT_NE(desk.settingsOf(key).outputId, outputPairId(2));
    }
    desk.model.spreadRouterUse(audio, 1, outputRouterId(1), true);
    // Slot 1, because the click above has already filled slot 0 with pair 2.
    EXPECT_EQ(desk.settingsOf(held).outputExtra[1], outputRouterId(1));
    // 0 is an extra slot with no output in it.
    EXPECT_EQ(desk.settingsOf(g1).outputExtra[1], 0) << "a group's channel uses no router output";

    // Nothing selected, no group: nothing spreads.
    desk.model.deselectAll();
    // Bus 9 appears nowhere else in this test, so it would show at once if it had spread; held
    // still has bus 4 from the first spread.
    desk.set(a1, [](ChannelSettings& s) { s.inputId = busSourceId(9); });
    desk.model.spreadRouting(audio, 1, Part::input, 0, false);
    EXPECT_EQ(desk.settingsOf(held).inputId, busSourceId(4));
}

TEST(MixerModelRouting, AnInputSpreadToAChannelIsWhatItsEnginePlays)
{
    using namespace IoRouting;
    // At 48000 samples a second a 750 Hz tone has a period of 64 samples, so half of the 8192
    // rendered samples holds 64 whole periods.
    constexpr double rate = 48000.0, toneHz = 750.0;
    constexpr float amplitude = 0.1f;
    constexpr int total = 8192;
    const Key a1{audio, 1}, a2{audio, 2};
    RoutingDesk desk({a1, a2}, {});
    // Audio 1 makes the choice but plays nowhere, so what is heard in the output has come through
    // audio 2.
    desk.set(a1, [](ChannelSettings& s) { s.outputId = noOutputId; });
    desk.set(a2,
             [](ChannelSettings& s)
             {
                 s.inputId = inputPairId(1);
                 s.outputId = masterId(1);
                 s.fader = 0.0;
             });
    const auto tone = Signals::sine(toneHz, rate, total, amplitude);
    const std::vector<float> silence(total, 0.0f);
    // Publishes both channels to the engine, renders anew and measures the tone in the first
    // output. The four inputs are two pairs: pair 1 is silent, pair 2 carries the tone. Measuring
    // the second half leaves out the start of the render.
    auto heard = [&]
    {
        for (auto& [key, view] : desk.views)
            desk.model.publishChannel(*view);
        desk.rig.order();
        const auto out = desk.rig.render({silence, silence, tone, tone}, total);
        return Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2);
    };
    ASSERT_LT(heard(), 1e-5) << "the tone is on input pair 2, which nothing plays yet";

    desk.set(a1, [](ChannelSettings& s) { s.inputId = inputPairId(2); });
    desk.model.spreadRouting(audio, 1, Part::input, 0, false);
    // This has to be checked before heard() runs again. The spread has changed the settings, but
    // the engine's channel keeps pair 1 until heard() publishes it.
    EXPECT_EQ(desk.views.at(a2)->running.engineChannel().inputId.load(), inputPairId(1))
        << "the engine takes it as the channel is published";
    // A loose bound, as the level on the way does not matter here: with a tone of 0.1 it asks for
    // more than about 0.032, far above the 0.00001 that counted as silence.
    EXPECT_GT(Signals::db(heard() / amplitude), -10.0) << "audio 2 now plays input pair 2";
    EXPECT_EQ(desk.views.at(a2)->running.engineChannel().inputId.load(), inputPairId(2));
}

TEST(MixerModelRouting, AFiltersSideChainSpreadsWhereItsSourceMakesNoLoopWithAViewOrWithout)
{
    using namespace IoRouting;
    const Key a1{audio, 1}, a2{audio, 2}, x1{aux, 1}, held{audio, 3};
    RoutingDesk desk({a1, a2, x1}, {held});
    // Audio 2 sends to bus 1, which aux 1 reads: keyed by aux 1 it would hear itself.
    desk.set(a2, [](ChannelSettings& s) { s.sendId[0] = sendIdForBus(1); });
    desk.set(x1, [](ChannelSettings& s) { s.inputId = busSourceId(1); });
    const int keyOfAux = recordingChannelId(ChannelType::aux, 1);
    // The ring is audio 2, bus 1, aux 1, and back to audio 2 through the key.
    EXPECT_TRUE(desk.model.filterKeyWouldLoop(audio, 2, keyOfAux));
    EXPECT_TRUE(desk.model.filterKeyWouldLoop(aux, 1, keyOfAux)) << "its own key";
    // Audio 3 sends nothing to the bus that aux 1 reads, so the same key is fine there.
    EXPECT_FALSE(desk.model.filterKeyWouldLoop(audio, 3, keyOfAux));

    ChannelSettings::FilterSc sc;
    sc.src = keyOfAux;
    sc.amount = 50.0;
    // The 0 picks the high-pass filter, as the checks on hpfSc and lpfSc show. The key is passed
    // in the call, so audio 1 need not have it in its own settings.
    desk.model.spreadFilterSc(audio, 1, 0, sc);
    EXPECT_EQ(desk.settingsOf(held).hpfSc.src, keyOfAux) << "a channel without a view takes it";
    EXPECT_EQ(desk.settingsOf(held).hpfSc.amount, 50.0);
    EXPECT_EQ(desk.settingsOf(a2).hpfSc.src, 0) << "it would key itself";
    EXPECT_EQ(desk.settingsOf(x1).hpfSc.src, 0);
    // A channel that is passed over gets no call to its view either.
    EXPECT_TRUE(desk.shownBy(a2).empty());
    EXPECT_EQ(desk.settingsOf(held).lpfSc.src, 0) << "the other filter is left alone";

    // Taken off again: a source of none reaches every target.
    desk.model.spreadFilterSc(audio, 1, 0, {});
    EXPECT_EQ(desk.settingsOf(held).hpfSc.src, 0);
}

TEST(MixerModelRouting, AMidiInputSpreadsToTheInstrumentsInTheMixersOrderStepByStepWhenAscending)
{
    const Key i1{instrument, 1}, i2{instrument, 2}, a1{audio, 1}, held{instrument, 3};
    // The audio channel sits between the two instruments on purpose: were it to use up a step, i2
    // would get the port or MIDI channel meant for the held instrument.
    RoutingDesk desk({i1, a1, i2}, {held});
    // Ascending steps follow this list: from dev-a, i2 gets dev-b and the held instrument dev-c.
    // From dev-c there is no next entry for either of them.
    const std::vector<juce::String> ports{"", "*", "dev-a", "dev-b", "dev-c"};
    struct Case
    {
        const char* what;
        juce::String port;
        int channel;
        // With byPort the port is spread, otherwise the MIDI channel. Ascending from MIDI channel
        // 14 gives 15 and 16; from 16 there is none left, and both end at 0.
        bool byPort, ascending;
        /** What i2 and the held instrument listen to afterwards. */
        std::pair<juce::String, int> second, third;
    } const cases[] = {
        {"a port, ascending", "dev-a", 0, true, true, {"dev-b", 0}, {"dev-c", 0}},
        {"the last port, ascending: the list runs out", "dev-c", 0, true, true, {"", 0}, {"", 0}},
        {"every port, ascending, does not step", "*", 0, true, true, {"*", 0}, {"*", 0}},
        {"a MIDI channel, ascending", "", 14, false, true, {"", 15}, {"", 16}},
        {"the last MIDI channels run out", "", 16, false, true, {"", 0}, {"", 0}},
        {"a MIDI channel, the same for all", "", 7, false, false, {"", 7}, {"", 7}},
        {"a port, the same for all", "dev-b", 0, true, false, {"dev-b", 0}, {"dev-b", 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the targets back to defaults, so that no case passes on what an earlier one left
        // behind. i1 needs no reset, as both its MIDI fields are written anew below.
        for (const Key key : {i2, held, a1})
            desk.set(key, [](ChannelSettings& s) { s = {}; });
        desk.set(i1,
                 [&c](ChannelSettings& s)
                 {
                     s.midiPort = c.port;
                     s.midiChannel = c.channel;
                 });
        // Throws away what the set-up made the view note, so the last check sees the spread's
        // notes alone.
        desk.shownBy(i2);
        desk.model.spreadMidiInput(instrument, 1, ports, c.byPort, c.ascending);
        EXPECT_EQ(desk.settingsOf(i2).midiPort, c.second.first);
        EXPECT_EQ(desk.settingsOf(i2).midiChannel, c.second.second);
        EXPECT_EQ(desk.settingsOf(held).midiPort, c.third.first);
        EXPECT_EQ(desk.settingsOf(held).midiChannel, c.third.second);
        EXPECT_EQ(desk.settingsOf(a1).midiPort, "") << "an audio channel has no MIDI input";
        // After the reset i2 already has these default values, so a case that ends on them changes
        // nothing, and its view must not be called.
        const bool changed = c.second != std::pair<juce::String, int>{"", 0};
        EXPECT_EQ(desk.shownBy(i2), changed
                                        ? std::vector<std::string>{"midi " + c.second.first.toStdString() +
                                                                   " " + std::to_string(c.second.second)}
                                        : std::vector<std::string>{});
    }
}

// Guards an output chosen for many channels that one of them had among its extra outputs: that one goes
// from the extra outputs, and those after it move up from the first slot, shown or held alike.
TEST(MixerModelRouting, AnOutputSpreadToAChannelThatHadItAsAnExtraOneMovesTheOthersUp)
{
    using namespace IoRouting;
    const Key a1{audio, 1}, a2{audio, 2}, held{audio, 3};
    RoutingDesk desk({a1, a2}, {held});
    // The held channel plays too, so that what its engine record takes is seen beside the shown one's.
    struct Playing
    {
        MixerModel& model;
        // Takes the engine from the model at the end of the test, also when an ASSERT leaves it
        // early. Declared after the desk, this object is destroyed first, while the desk's model
        // still exists.
        ~Playing() { model.useEngine(nullptr); }
    } playing{desk.model};
    // From here the held channel has an engine record as well, which findChannel returns below.
    desk.model.useEngine(&desk.rig.engine);
    const std::array<int, ChannelSettings::numExtraOutputs> before = {outputPairId(2), outputPairId(3),
                                                                      groupId(1)};
    for (const Key key : {a2, held})
        desk.set(key, [&before](ChannelSettings& s) { s.outputExtra = before; });

    desk.set(a1, [](ChannelSettings& s) { s.outputId = outputPairId(2); });
    desk.model.spreadRouting(audio, 1, Part::output, 0, false);

    // Pair 2 has become the main output and leaves the extra ones: pair 3 moves from slot 1 to 0
    // and group 1 from slot 2 to 1. The slots not written here are 0, that is, empty.
    const std::array<int, ChannelSettings::numExtraOutputs> after = {outputPairId(3), groupId(1)};
    for (const Key key : {a2, held})
    {
        SCOPED_TRACE(key == held ? "held" : "shown");
        EXPECT_EQ(desk.settingsOf(key).outputId, outputPairId(2));
        EXPECT_EQ(desk.settingsOf(key).outputExtra, after);
        const auto* running = desk.model.findChannel(key.first, key.second);
        ASSERT_NE(running, nullptr);
        // The ids in the engine are compared after both kinds of publishing, the model's own and
        // the one for each view, so that shown and held channels have both handed over their
        // settings.
        desk.model.publishChannels();
        for (const auto& view : desk.views)
            desk.model.publishChannel(*view.second);
        // Runs over the empty slots too, so that group 1 left behind in slot 2 would be caught.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(running->engineChannel().extraOutputIds[i].load(), after[i]) << "slot " << i;
    }
}
