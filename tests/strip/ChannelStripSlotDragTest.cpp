/*
 * Exercises moving, copying, bypassing, muting and selecting the insert and send slots of channel
 * strips, and checks both the giving and the taking side. Settings go in through withSends or a
 * channel record, and sendsOf, idsOf and bypassOf read the strips back in comparable form. Some
 * tests play mouse gestures through a window, which is laid out before the mouse is used; others
 * call the strip's transfer, sweep and command functions directly. Channels that have no strip are
 * set up and read through the mixer model instead. Throughout, the id 1 marks an empty slot.
 */
#include <gtest/gtest.h>

#include "app/SmoothViewport.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripWindow.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Three distinct effect ids, none of them 1, so a filled slot is never mistaken for an empty one
// and a swapped order shows.
constexpr int gateType = 2;
constexpr int compressorType = 4;
constexpr int testToneType = 27;

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
// Carries no mouse button, as fits a release, when the button is already up. Drags add the
// modifier to the left button with withFlags instead.
const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
const auto alt = juce::ModifierKeys(juce::ModifierKeys::altModifier);
const auto shiftLeft =
    juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);

using Ids = std::array<int, 4>;

int bus(int n)
{
    return IoRouting::sendIdForBus(n);
}

// The defaults describe an empty slot: id 1, -96 dB, post and not muted. Comparing with Send{}
// therefore also checks that a slot which gave its send away lost its level and flags, not just
// its destination.
struct Send
{
    int id = 1;
    double level = -96.0;
    bool pre = false, muted = false;
    // Compares levels exactly. The tests use whole numbers, which survive the way through a float
    // knob unchanged.
    bool operator==(const Send&) const = default;
};

// Found by GoogleTest through the argument's type, so a failed comparison prints readable text; an
// empty send reads "send 1 at -96 post".
void PrintTo(const Send& s, std::ostream* os)
{
    *os << "send " << s.id << " at " << s.level << (s.pre ? " pre" : " post") << (s.muted ? " muted" : "");
}

// Entries left out of the list become empty sends, so withSends({}) clears all four, and without a
// second argument the inserts are empty as well.
ChannelStrip::Settings withSends(std::array<Send, 4> sends, Ids inserts = {1, 1, 1, 1})
{
    ChannelStrip::Settings s;
    s.inputId = IoRouting::inputPairId(1);
    s.outputId = IoRouting::masterId(1);
    s.insertId = inserts;
    for (size_t i = 0; i < 4; ++i)
    {
        s.sendId[i] = sends[i].id;
        s.sendLevel[i] = sends[i].level;
        s.sendPre[i] = sends[i].pre;
        s.sendMuted[i] = sends[i].muted;
    }
    return s;
}

// Reads the strip's own boxes, knobs and buttons rather than the model, so a transfer that reached
// only the record would not pass. The mute comes from the strip's flag.
std::array<Send, 4> sendsOf(ChannelStrip& strip)
{
    std::array<Send, 4> sends;
    for (int i = 0; i < 4; ++i)
        sends[(size_t) i] = {strip.sendBox(i).getSelectedId(), (double) strip.sendKnob(i).getValue(),
                             strip.prePostButton(i).getToggleState(), strip.sendMutedFlag(i)};
    return sends;
}

Ids idsOf(ChannelStrip& strip)
{
    return {strip.insertId(0), strip.insertId(1), strip.insertId(2), strip.insertId(3)};
}

std::array<bool, 4> bypassOf(ChannelStrip& strip)
{
    return {strip.bypassButton(0).getToggleState(), strip.bypassButton(1).getToggleState(),
            strip.bypassButton(2).getToggleState(), strip.bypassButton(3).getToggleState()};
}

// Gives a point in the component's own coordinates, ten pixels left of its centre. For a drag that
// began on another component the caller has to convert it with getLocalPoint.
juce::Point<float> inBox(juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat() - juce::Point<float>(10.0f, 0.0f);
}

} // namespace

TEST(SlotDrag, TwoSelectedSendsDroppedOnRowTwoOfAFullStripTakeItsLastTwoRowsWithTheirSettings)
{
    MixerStrips mixer;
    ScreenReaderRunning reader;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    reader.listensTo(window);
    auto& a = window[0];
    auto& b = window[1];
    // The two sends differ in bus, level, pre and mute, so a swap or a lost setting would be seen
    // on the target.
    const Send s1{bus(1), -10.0, true, false}, s3{bus(3), -4.0, false, true};
    a.applySettings(withSends({Send{bus(2), -20.0}, s1, Send{}, s3}));
    b.applySettings(
        withSends({Send{bus(4), -1.0}, Send{bus(5), -2.0}, Send{bus(6), -3.0}, Send{bus(7), -5.0}}));
    // The boxes need their final bounds before the mouse helper aims at them.
    window.relayout();
    PeerMouse mouse(window);
    // The second Shift-click adds to the selection and does not replace it: both slots are
    // selected afterwards.
    for (int slot : {1, 3})
        mouse.click(a.sendBox(slot), inBox(a.sendBox(slot)), shiftLeft);
    EXPECT_TRUE(a.sendSlotSelected[1] && a.sendSlotSelected[3]);

    auto& from = a.sendBox(1);
    mouse.press(from, inBox(from), left);
    // A short move inside the box comes first, then the jump to the other strip, as a real drag
    // would pass through both.
    mouse.drag(from, inBox(from) + juce::Point<float>(0.0f, 8.0f), left);
    // Mouse events keep going to the component that was pressed, so the drop point on b is
    // expressed in the coordinates of a's box.
    const auto onto = from.getLocalPoint(&b.sendBox(2), inBox(b.sendBox(2)));
    mouse.drag(from, onto, left);
    mouse.release(from, onto);

    const auto target = sendsOf(b);
    EXPECT_EQ(target[0], (Send{bus(4), -1.0}));
    EXPECT_EQ(target[1], (Send{bus(5), -2.0}));
    // Index 2 is the third row. The two sends fill indexes 2 and 3 in their source order, and the
    // empty slot between them in the source is not carried over.
    EXPECT_EQ(target[2], s1);
    EXPECT_EQ(target[3], s3) << "the target's old sends 3 and 4 are gone";
    const auto source = sendsOf(a);
    EXPECT_EQ(source[0], (Send{bus(2), -20.0})) << "the send that was not selected stays";
    EXPECT_EQ(source[1], Send{});
    EXPECT_EQ(source[3], Send{});
    EXPECT_FALSE(a.sendSlotSelected[1]);
    EXPECT_TRUE(reader.heard("2 sends moved"));
    // The mixer's shared note of the drag's source is cleared on release, so it does not outlive
    // the gesture.
    EXPECT_EQ(mixer.sendDragSource().strip.getComponent(), nullptr);
}

TEST(SlotDrag, SendsTheTargetCannotTakeStayWhereTheyWere)
{
    MixerStrips mixer;
    ScreenReaderRunning reader;
    EngineRig engine;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    reader.listensTo(a);
    reader.listensTo(b);
    a.applySettings(withSends({Send{bus(1), -6.0}, Send{bus(1), -8.0, true}, Send{}, Send{}}));
    // b listens to bus 1: a send from b to bus 1 would feed b itself.
    auto onBus = withSends({});
    onBus.inputId = IoRouting::busSourceId(1);
    b.applySettings(onBus);
    // The strip's send list has to reflect the new input before the transfer. The assertion that
    // follows makes sure bus 1 really is refused; otherwise the zero below would prove nothing.
    b.rebuildRoutingLists(true);
    ASSERT_FALSE(b.sendBox(0).isItemEnabled(bus(1)));

    // The third argument picks the kind of slot, 1 for inserts and 2 for sends; the last is true
    // for a copy and false for a move. The result is the number of slots that were transferred.
    EXPECT_EQ(ChannelStrip::copyOrMoveSlots(a, b, 2, false), 0);
    EXPECT_EQ(sendsOf(a)[0], (Send{bus(1), -6.0}));
    EXPECT_EQ(sendsOf(a)[1], (Send{bus(1), -8.0, true}));
    for (const auto& s : sendsOf(b))
        EXPECT_EQ(s, Send{});
    EXPECT_TRUE(reader.heard("Nothing to move"));

    // With a third send the target can take, only that one moves, to the top of the target.
    a.sendBox(2).setSelectedId(bus(2), juce::sendNotificationSync);
    a.sendKnob(2).setValue(-3.0f);
    // Three sends are offered and two are refused, so the count is 1. The send from index 2 lands
    // at index 0 of the target, while the refused ones keep their places in the source.
    EXPECT_EQ(ChannelStrip::copyOrMoveSlots(a, b, 2, false), 1);
    EXPECT_EQ(sendsOf(b)[0], (Send{bus(2), -3.0}));
    EXPECT_EQ(sendsOf(a)[0], (Send{bus(1), -6.0}));
    EXPECT_EQ(sendsOf(a)[2], Send{});
    EXPECT_TRUE(reader.heard("1 sends moved to Audio 2"));
}

// A copied send is the source's as its model holds it, also where its controls do not show it yet.
TEST(SlotDrag, ACopiedSendIsTheSourcesAsItsModelHoldsIt)
{
    MixerStrips mixer;
    EngineRig engine;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    a.applySettings(withSends({}));
    b.applySettings(withSends({}));
    // A reference into the model's values for a: the writes below go there without touching a's
    // boxes and knobs, and viewRecordEdited then reports the edit.
    auto& held = mixer.model().editShownValues(a).settings;
    held.sendId[0] = bus(2);
    held.sendLevel[0] = -7.0;
    held.sendPre[0] = true;
    mixer.model().viewRecordEdited(a);

    EXPECT_EQ(ChannelStrip::copyOrMoveSlots(a, b, 2, true), 1);
    EXPECT_EQ(sendsOf(b)[0], (Send{bus(2), -7.0, true}));
    // Number 2 is b's channel. The copy must have reached its record in the model and not only its
    // controls.
    const auto copied = mixer.model().channelSettings((int) ChannelType::audio, 2);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->sendId[0], bus(2));
    EXPECT_DOUBLE_EQ(copied->sendLevel[0], -7.0);
}

TEST(SlotDrag, AllInsertsGoToTheTargetsFirstFreeSlotsAroundAnInstrumentAndKeepTheirGaps)
{
    MixerStrips mixer;
    EngineRig engine;
    // Source and expected list all four slots of each strip; count is what the transfer should
    // return.
    struct Case
    {
        ChannelType from, to;
        Ids source, expected;
        int count;
    };
    // An instrument strip takes inserts from index 1 on, an audio strip from index 0. The block of
    // inserts shifts to that first slot as a whole: {1, compressor, gate, 1} becomes {compressor,
    // gate, 1, 1}, while in {compressor, 1, gate, 1} the empty slot between the two stays.
    const Case cases[] = {
        {ChannelType::instrument,
         ChannelType::audio,
         {1, compressorType, gateType, 1},
         {compressorType, gateType, 1, 1},
         2},
        {ChannelType::audio,
         ChannelType::instrument,
         {compressorType, gateType, 1, 1},
         {1, compressorType, gateType, 1},
         2},
        {ChannelType::audio,
         ChannelType::audio,
         {compressorType, 1, gateType, 1},
         {compressorType, 1, gateType, 1},
         2},
        // The fourth insert of an audio strip finds no room after an instrument's first slot.
        {ChannelType::audio,
         ChannelType::instrument,
         {compressorType, gateType, testToneType, compressorType},
         {1, compressorType, gateType, testToneType},
         3},
    };
    for (const auto& k : cases)
    {
        // The strips live for one pass only, so the channel numbers 1 and 2 can be used again by
        // the next case.
        ChannelStrip a(mixer, k.from, 1), b(mixer, k.to, 2);
        ChannelStrip::Settings s;
        s.insertId = k.source;
        a.applySettings(s);
        SCOPED_TRACE(testing::Message() << (int) k.from << " to " << (int) k.to);
        // The count covers the inserts that found a slot, not those offered: four offered to an
        // instrument give 3.
        const int count = ChannelStrip::copyOrMoveSlots(a, b, 1, true);
        EXPECT_EQ(idsOf(b), k.expected);
        EXPECT_EQ(idsOf(a), k.source) << "a copy leaves the source alone";
        EXPECT_EQ(count, k.count);
    }

    // Moving from a strip with four inserts into an instrument: the one that found no room stays.
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::instrument, 2);
    ChannelStrip::Settings s;
    s.insertId = {compressorType, gateType, testToneType, gateType};
    a.applySettings(s);
    EXPECT_EQ(ChannelStrip::copyOrMoveSlots(a, b, 1, false), 3);
    // The gate that stayed behind does not keep its old place: it moves up from index 3 to index 0
    // of the source.
    EXPECT_EQ(idsOf(a), (Ids{gateType, 1, 1, 1}));
}

TEST(SlotDrag, ASweepOverTheBypassButtonsGivesSlotsLeftBehindTheirOwnStateBack)
{
    MixerStrips mixer;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    auto& a = window[0];
    auto& b = window[1];
    // All four slots are filled, so an untouched slot stays on because the sweep left it alone,
    // not because it was empty.
    const Ids four = {compressorType, gateType, testToneType, compressorType};
    a.applySettings(withSends({}, four));
    b.applySettings(withSends({}, four));
    // A channel without a strip, selected with the first strip, holds the same effects.
    constexpr int audio = (int) ChannelType::audio;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audio, 3, "held", withSends({}, four))));
    a.setSelected(true);
    ASSERT_TRUE(mixer.model().setSelected(audio, 3, true));
    window.relayout();
    PeerMouse mouse(window);
    auto& start = a.insertBox(1);
    // The Control-press turns slot 1 off at once and starts the sweep. This box receives the rest
    // of the gesture, so later points are converted to its coordinates, even those over the next
    // strip.
    mouse.press(start, inBox(start), left.withFlags(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(bypassOf(a), (std::array<bool, 4>{false, true, false, false}));
    // The pointer goes to row 3 and then back to row 2. Row 2 ends up bypassed, while row 3, which
    // was left behind, returns to the state it had before the sweep.
    for (int row : {3, 2})
        mouse.drag(start, start.getLocalPoint(&a.insertBox(row), inBox(a.insertBox(row))),
                   left.withFlags(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(bypassOf(a), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_TRUE(a.slotOffSweep().active);

    // On into the next strip, over its third row.
    mouse.drag(start, start.getLocalPoint(&b.insertBox(2), inBox(b.insertBox(2))),
               left.withFlags(juce::ModifierKeys::ctrlModifier));
    mouse.release(start, start.getLocalPoint(&b.insertBox(2), inBox(b.insertBox(2))), ctrl);
    // Only the row under the pointer is bypassed in the second strip; the rows above it are not
    // filled in from the start of the sweep.
    EXPECT_EQ(bypassOf(b), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_FALSE(a.slotOffSweep().active);
    // The engine's flags are separate from the buttons, so the channels are published and the
    // strip updated before they are read.
    mixer.model().publishChannels();
    a.periodicUpdate();
    EXPECT_TRUE(a.engineChannel().insertBypassed[2].load()) << "the engine follows on the next update";
    // The model swept the channel without a strip along with the first strip.
    const auto held = mixer.model().channelSettings(audio, 3);
    ASSERT_TRUE(held.has_value());
    // Channel 3 matches the first strip row by row, including row 3, which was given back. The
    // second strip was not selected.
    EXPECT_EQ(held->insertBypassed, (std::array<bool, 4>{false, true, true, false}));
    const auto& played = mixer.model().findChannel(audio, 3)->engineChannel();
    EXPECT_TRUE(played.insertBypassed[1].load() && played.insertBypassed[2].load());
    EXPECT_FALSE(played.insertBypassed[3].load()) << "a slot left behind has its own state back";
    mixer.model().deselectAll();
}

TEST(SlotDrag, PressesOnMuteButtonsAndTheSelectionOfSlots)
{
    MixerStrips mixer;
    ScreenReaderRunning reader;
    EngineRig engine;
    ChannelStrip a(mixer, ChannelType::audio, 1);
    reader.listensTo(a);
    a.applySettings(withSends({Send{bus(1), -6.0}, Send{bus(2), -6.0}, Send{}, Send{bus(3), -6.0}},
                              {compressorType, 1, 1, 1}));

    // The first argument is true for sends and false for inserts, followed by the slot index.
    a.toggleSlotOff(true, 2, mouseEventOn(a.sendBox(2), {5.0f, 5.0f}, ctrl));
    EXPECT_FALSE(a.slotOffSweep().active) << "an empty slot starts no sweep";
    EXPECT_FALSE(a.sendMutedFlag(2));

    a.toggleSlotOff(true, 1, mouseEventOn(a.sendBox(1), {5.0f, 5.0f}, ctrl, 1));
    EXPECT_TRUE(a.sendMutedFlag(1));
    EXPECT_TRUE(reader.heard("Send 2 muted"));
    // The last number of the event is its click count. A second click acts on all filled sends,
    // and slot 1, muted by the first click, stays muted instead of being toggled back.
    a.toggleSlotOff(true, 1, mouseEventOn(a.sendBox(1), {5.0f, 5.0f}, ctrl, 2));
    for (int i : {0, 1, 3})
        EXPECT_TRUE(a.sendMutedFlag(i)) << i;
    EXPECT_FALSE(a.sendMutedFlag(2)) << "an empty send is left alone";
    EXPECT_TRUE(a.sendMuteButton(3).getToggleState());
    EXPECT_TRUE(reader.heard("All sends muted"));

    // Selects insert 0. A strip holds selected slots of one kind at a time, so selecting a send
    // next has to drop this one.
    a.toggleSlotSelected(false, 0);
    EXPECT_TRUE(a.insertSlotSelected[0]);
    a.toggleSlotSelected(true, 3);
    EXPECT_FALSE(a.insertSlotSelected[0]) << "selecting a send clears the selected inserts";
    // The selection is kept twice, as a flag of the strip and as a property of the box, and both
    // must change together. A property that was never set also reads as false.
    EXPECT_FALSE((bool) a.insertBox(0).getProperties()["slotSel"]);
    EXPECT_TRUE((bool) a.sendBox(3).getProperties()["slotSel"]);
    EXPECT_TRUE(reader.heard("Send 4 selected"));
    a.clearSlotSelection();
    EXPECT_FALSE((bool) a.sendBox(3).getProperties()["slotSel"]);
}

TEST(SlotDrag, TheBypassOfAnInsertReachesSelectedStripsHoldingTheSameEffect)
{
    MixerStrips model;
    EngineRig engine;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2),
        c(model, ChannelType::audio, 3);
    a.applySettings(withSends({}, {compressorType, 1, 1, 1}));
    b.applySettings(withSends({}, {compressorType, 1, 1, 1}));
    c.applySettings(withSends({}, {gateType, 1, 1, 1}));
    // Side by side in one mixer, so that they are each other's action targets.
    juce::Component mixer;
    // The parent component only holds the strips as children and does not own them. All three are
    // selected, so what keeps c out below is its effect alone.
    for (auto* s : {&a, &b, &c})
    {
        mixer.addAndMakeVisible(*s);
        s->setSelected(true);
    }
    // Slot 0 holds a compressor in a and b but a gate in c, so the bypass made through a reaches b
    // and stops short of c.
    a.setInsertBypass(0, true);
    EXPECT_TRUE(b.bypassButton(0).getToggleState());
    EXPECT_FALSE(c.bypassButton(0).getToggleState()) << "a different effect keeps its own bypass";
    model.model().deselectAll();
}

// Guards against a bypass through a strip the model does not show the channel through (a second strip
// of it, as while the first is on its way out): its switch, slot menu and Control-press wrote that
// strip's own values, which nothing plays, and a bypass through the first strip left the second one
// showing the slot as it was.
TEST(SlotDrag, ABypassThroughEitherStripOfAChannelIsTheModelsAndEveryStripOfItShowsIt)
{
    constexpr int audio = (int) ChannelType::audio;
    struct Gesture
    {
        const char* what;
        std::function<void(ChannelStrip&)> bypass;
    };
    const Gesture gestures[] = {
        {"the switch's click",
         [](ChannelStrip& s)
         {
             auto& bypass = s.bypassButton(0);
             // Changing the state without a notification does not run the click handler, so it is
             // called by hand afterwards, when the button already shows the new state as after a
             // real click.
             bypass.setToggleState(true, juce::dontSendNotification);
             bypass.onClick();
         }},
        {"the slot menu's item", [](ChannelStrip& s) { s.insertSlotMenuResult(0, 1); }},
        {"a Control-press on the slot",
         [](ChannelStrip& s)
         {
             // The press opens a sweep, which has to be ended here because no mouse release
             // follows.
             s.toggleSlotOff(false, 0, mouseEventOn(s.insertBox(0), {5.0f, 5.0f}, ctrl));
             s.endSlotOffSweep();
         }},
    };
    // Three gestures through two strips give six passes. Each builds its own mixer, so a bypass
    // from one pass cannot satisfy the next.
    for (const auto& gesture : gestures)
        for (const bool throughSecond : {false, true})
        {
            SCOPED_TRACE(juce::String(gesture.what) +
                         (throughSecond ? " of the second strip" : " of the first"));
            MixerStrips mixer;
            EngineRig engine;
            auto& model = mixer.model();
            ChannelStrip first(mixer, ChannelType::audio, 1);
            first.applySettings(withSends({}, {compressorType, 1, 1, 1}));
            // Made after the first strip has its settings. The model keeps showing the channel
            // through the earlier strip, which the assertion below confirms.
            ChannelStrip second(mixer, ChannelType::audio, 1);
            ASSERT_EQ(model.findView(audio, 1), &first) << "the model shows the channel through the first";
            // A copy of the second strip's own values from before the gesture. Its button must
            // turn on later while these stay the same, which shows that the button follows the
            // channel and not the strip's own values.
            const auto secondOwn = model.shownValues(second).settings.insertBypassed;
            const auto secondChanges = model.channelChangeCount(second);

            gesture.bypass(throughSecond ? second : first);

            const auto held = model.channelInsert(audio, 1, 0);
            ASSERT_TRUE(held.has_value());
            EXPECT_EQ(held->id, compressorType);
            EXPECT_TRUE(held->bypassed) << "the channel's record holds the bypass";
            EXPECT_TRUE(model.findChannel(audio, 1)->engineChannel().insertBypassed[0].load())
                << "the channel's compressor is left out";
            EXPECT_TRUE(first.bypassButton(0).getToggleState()) << "the first strip shows it";
            EXPECT_TRUE(second.bypassButton(0).getToggleState()) << "the second strip shows it";
            EXPECT_EQ(model.shownValues(second).settings.insertBypassed, secondOwn)
                << "the second strip wrote nothing of its own";
            EXPECT_EQ(model.channelChangeCount(second), secondChanges);
        }
}

TEST(SlotDrag, DraggingTheInsertHeaderOrTheIconOntoAnotherStripCopiesWithAltAndMovesWithout)
{
    MixerStrips mixer;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio, ChannelType::audio});
    auto& a = window[0];
    auto& b = window[1];
    auto& c = window[2];
    a.applySettings(withSends({}, {compressorType, gateType, 1, 1}));
    window.relayout();
    PeerMouse mouse(window);

    auto header =
        a.sectionRect(ChannelStrip::insertElement).getTopLeft().toFloat() + juce::Point<float>(30, 6);
    // Makes sure the chosen point hits the insert header, so that a changed layout fails here and
    // not later as a puzzling drop.
    ASSERT_EQ(a.partAt(header.toInt()), 1);
    mouse.press(a, header, left);
    mouse.drag(a, header + juce::Point<float>(6, 0), left);
    auto onto = a.getLocalPoint(&b, b.sectionRect(ChannelStrip::insertElement).getCentre().toFloat());
    // Alt was not held at the press. It is enough that it is down during the drag and at the
    // release for the drop to copy.
    mouse.drag(a, onto, left.withFlags(juce::ModifierKeys::altModifier));
    mouse.release(a, onto, alt);
    EXPECT_EQ(idsOf(b), (Ids{compressorType, gateType, 1, 1}));
    EXPECT_EQ(idsOf(a), (Ids{compressorType, gateType, 1, 1})) << "Alt copies";

    // The icon goes in before the new layout, and its rectangle is read only after that, so the
    // press aims at where the icon now sits.
    a.setIcon(12);
    window.relayout();
    const auto icon = a.sectionRect(8).getCentre().toFloat();
    ASSERT_EQ(a.partAt(icon.toInt()), 3);
    mouse.press(a, icon, left);
    mouse.drag(a, icon + juce::Point<float>(0, 6), left);
    onto = a.getLocalPoint(&c, c.getLocalBounds().getCentre().toFloat());
    mouse.drag(a, onto, left);
    // The strip under the pointer is marked as the target while the button is still down, and the
    // mark is gone after the release.
    EXPECT_EQ(mixer.iconDropTarget().getComponent(), &c);
    mouse.release(a, onto);
    EXPECT_EQ(c.getIcon(), 12);
    EXPECT_EQ(a.getIcon(), 0) << "without Alt or Control the icon moves";
    EXPECT_EQ(mixer.iconDropTarget().getComponent(), nullptr);
}

TEST(SlotDrag, TheMoveCommandOnTheLastStripMovesToTheStripBeforeIt)
{
    MixerStrips mixer;
    EngineRig engine;
    juce::Component window;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        c(mixer, ChannelType::audio, 3);
    c.applySettings(withSends({}, {compressorType, 1, 1, 1}));
    // Shows exactly the listed strips and hides the rest. The order of the list has no effect, so
    // {c, a} is the same as {a, c}.
    const auto show = [&](std::vector<ChannelStrip*> shown)
    {
        for (auto* s : {&a, &b, &c})
            s->setVisible(std::find(shown.begin(), shown.end(), s) != shown.end());
    };
    show({&a, &b, &c});
    EXPECT_FALSE(ChannelStrip::runSlotTransferCommand(mixer, "channel.moveInserts", window))
        << "nothing selected";
    c.setSelected(true);
    // With only the selected strip visible there is no neighbour to take the inserts, so the
    // command reports false.
    show({&c});
    EXPECT_FALSE(ChannelStrip::runSlotTransferCommand(mixer, "channel.moveInserts", window));
    show({&a, &b, &c});
    EXPECT_TRUE(ChannelStrip::runSlotTransferCommand(mixer, "channel.moveInserts", window));
    EXPECT_EQ(idsOf(b), (Ids{compressorType, 1, 1, 1}));
    EXPECT_EQ(idsOf(c), (Ids{1, 1, 1, 1}));
    // With b hidden, the strip before c is a.
    show({&c, &a});
    // The command still returns true although no insert is copied, because c was emptied by the
    // move above. The result therefore does not tell how many slots went over.
    EXPECT_TRUE(ChannelStrip::runSlotTransferCommand(mixer, "channel.copyInserts", window));
    EXPECT_EQ(idsOf(a), (Ids{1, 1, 1, 1})) << "c has nothing left to copy";
    mixer.model().deselectAll();
}

// Guards against the transfer commands on the selected strips alone: the next channel was the next strip,
// and a selected channel without a strip gave nothing and took nothing.
TEST(SlotDrag, TheTransferCommandsReachTheNextChannelInTheMixersOrderWithAStripOrWithout)
{
    constexpr int audio = (int) ChannelType::audio;
    MixerStrips mixer;
    EngineRig engine;
    juce::Component window;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    for (auto* s : {&a, &b})
        s->setVisible(true);
    b.applySettings(withSends({}, {compressorType, gateType, 1, 1}));
    auto held = withSends({Send{bus(2), -6.0, true, false}, Send{bus(1), -12.0}});
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audio, 7, "Held", held)));
    // Channel 7 directly follows channel 2 in the mixer's order, although the numbers between them
    // are not in use.
    ASSERT_EQ(mixer.model().channelKeys(),
              (std::vector<MixerModel::ChannelKey>{{audio, 1}, {audio, 2}, {audio, 7}}));
    // Channel 7 has no strip to read from, so its slots come from the model. The settings are
    // fetched anew at each call and show the state after the latest command.
    const auto heldInserts = [&mixer]
    {
        const auto settings = *mixer.model().channelSettings(audio, 7);
        return Ids{settings.insertId[0], settings.insertId[1], settings.insertId[2], settings.insertId[3]};
    };
    const auto heldSends = [&mixer]
    {
        const auto settings = *mixer.model().channelSettings(audio, 7);
        std::array<Send, 4> sends;
        for (size_t i = 0; i < 4; ++i)
            sends[i] = {settings.sendId[i], settings.sendLevel[i], settings.sendPre[i],
                        settings.sendMuted[i]};
        return sends;
    };

    // The strip before the held channel moves its inserts into it, one step of the mixer.
    b.setSelected(true);
    EXPECT_TRUE(ChannelStrip::runSlotTransferCommand(mixer, "channel.moveInserts", window));
    EXPECT_EQ(heldInserts(), (Ids{compressorType, gateType, 1, 1}));
    EXPECT_EQ(idsOf(b), (Ids{1, 1, 1, 1}));
    EXPECT_EQ(idsOf(a), (Ids{1, 1, 1, 1})) << "not the strip before it";
    ASSERT_NE(mixer.model().runningInsertEffect(audio, 7, 0), nullptr) << "the moved effect runs there";

    // The held channel, the last one, copies its sends into the strip before it.
    mixer.model().deselectAll();
    // Channel 2 was deselected just before, which leaves channel 7 as the only source of the next
    // commands.
    mixer.model().setSelected(audio, 7, true);
    EXPECT_TRUE(ChannelStrip::runSlotTransferCommand(mixer, "channel.copySends", window));
    // Channel 7 is the last one, so the copy goes back to channel 2, whose sends were empty; the
    // two sends keep the indexes 0 and 1.
    EXPECT_EQ(sendsOf(b),
              (std::array<Send, 4>{Send{bus(2), -6.0, true, false}, Send{bus(1), -12.0}, Send{}, Send{}}));
    EXPECT_EQ(heldSends()[0], (Send{bus(2), -6.0, true, false})) << "a copy leaves the source as it was";
    // Channel 7 is still selected, so this brings back the inserts it received first, into the
    // slots that the earlier move emptied.
    EXPECT_TRUE(ChannelStrip::runSlotTransferCommand(mixer, "channel.moveInserts", window));
    EXPECT_EQ(idsOf(b), (Ids{compressorType, gateType, 1, 1}));
    EXPECT_EQ(heldInserts(), (Ids{1, 1, 1, 1}));
    mixer.model().deselectAll();
}
