/*
 * Checks where a channel strip puts its sections and controls for given sizes, channel types and
 * model settings. Section order, visibility, extra sizes and the split between inserts and sends
 * live in the mixer's model, which its strips share, so each test sets up a StripLayoutGuard
 * before changing them. Expected rectangles are literal pixels, so a change to one default height
 * shifts the numbers of the sections below it. The later tests look at single controls, the
 * scrolling of sends and the meter overlay.
 */
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "app/SmoothViewport.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"
#include "support/JucePrinters.h"
#include "support/StripLayoutGuard.h"

namespace
{
using Type = ChannelType;
// Section ids as sectionRect, setSectionVisible and setSectionOrder take them. setSectionSize
// counts differently: there 3 is Preset and 5 is Filter.
constexpr int preset = 1, input = 0, filter = 2, insert = 3, sends = 4, latency = 5, output = 6, pan = 7,
              icon = 8, fader = 9, ms = 10;

/** Tops and heights of the sections; a height of 0 means the section is not shown. */
struct Span
{
    int id, y, h;
};

// The shared width goes to the model, width and height to the strip itself. setUp runs before the
// strip is sized, and sections that spans does not name go unchecked.
struct LayoutCase
{
    const char* what;
    Type type;
    int sharedWidth, width, height;
    std::function<void(ChannelStrip&)> setUp;
    std::vector<Span> spans;
};

// A shown section must fill the strip's width less 4 px on each side, which is 92 px at a width of
// 100. For a hidden one the span's y is ignored.
void expectSpans(ChannelStrip& strip, const std::vector<Span>& spans)
{
    for (const auto& s : spans)
    {
        const auto r = strip.sectionRect(s.id);
        if (s.h == 0)
            EXPECT_TRUE(r.isEmpty()) << "section " << s.id << " is hidden, got " << testing::PrintToString(r);
        else
            EXPECT_EQ(r, juce::Rectangle<int>(4, s.y, strip.getWidth() - 8, s.h)) << "section " << s.id;
    }
}
} // namespace

TEST(ChannelStripLayout, SectionsStackInTheSharedOrderForEveryTypeAndWidth)
{
    MixerStrips mixer;
    const auto none = [](ChannelStrip&) {};
    // Default order: Preset, Input, Filter, Insert, Sends, Icon, Output, M / S, Pan from the top, the group
    // band and Latency above the name row from the bottom, the fader between, 3 px gaps.
    const std::vector<Span> wide800 = {{preset, 4, 46},    {input, 53, 40},   {filter, 96, 50},
                                       {insert, 149, 116}, {sends, 268, 96},  {icon, 367, 25},
                                       {output, 395, 36},  {ms, 434, 46},     {pan, 483, 40},
                                       {fader, 526, 197},  {latency, 747, 22}};
    // Each top is the previous bottom plus 3: Preset 4 + 46 + 3 = 53, Input 53 + 40 + 3 = 96. The
    // fader takes the rest, so in the narrow aux it is 197 - 22 for the taller Input + 28 for the
    // missing icon + 25 for the missing Latency = 228. At 600 px the missing 200 come from Inserts
    // (66), Sends (56), the icon (5) and the fader (73). With faders as knobs the fader gives up
    // 101 px, 51 to Inserts and 50 to Sends.
    const LayoutCase cases[] = {
        {"wide audio", Type::audio, 100, 100, 800, none, wide800},
        {"wide group", Type::group, 100, 100, 800, none, wide800},
        {"wide master", Type::master, 100, 100, 800, none, wide800},
        {"wide instrument", Type::instrument, 100, 100, 800, none, wide800},
        {"narrow aux: Input 62, no icon, no latency",
         Type::aux,
         55,
         55,
         800,
         none,
         {{preset, 4, 46},
          {input, 53, 62},
          {filter, 118, 50},
          {insert, 171, 116},
          {sends, 290, 96},
          {icon, 0, 0},
          {output, 389, 36},
          {ms, 428, 46},
          {pan, 477, 40},
          {fader, 520, 228},
          {latency, 0, 0}}},
        {"medium audio keeps the icon",
         Type::audio,
         60,
         60,
         800,
         none,
         {{input, 53, 62},
          {icon, 389, 25},
          {output, 417, 36},
          {pan, 505, 40},
          {fader, 548, 200},
          {latency, 0, 0}}},
        {"a narrow stack head shows its latency row",
         Type::audio,
         55,
         55,
         800,
         [](ChannelStrip& s) { s.stackHead = true; },
         {{fader, 520, 203}, {latency, 747, 22}}},
        {"a medium instrument with output strips shows latency",
         Type::instrument,
         60,
         60,
         800,
         [](ChannelStrip& s) { s.instrumentOutputStrips = 2; },
         {{fader, 548, 175}, {latency, 747, 22}}},
        {"a short strip borrows from inserts and sends, then from the icon",
         Type::audio,
         100,
         100,
         600,
         none,
         {{insert, 149, 50},
          {sends, 202, 40},
          {icon, 245, 20},
          {output, 268, 36},
          {pan, 356, 40},
          {fader, 399, 124},
          {latency, 547, 22}}},
        {"a very short strip clips what comes last and never goes negative",
         Type::audio,
         100,
         100,
         200,
         none,
         {{preset, 4, 46},
          {input, 53, 21},
          {filter, 0, 0},
          {insert, 0, 0},
          {ms, 77, 46},
          {fader, 0, 0},
          {latency, 147, 22}}},
        {"faders as knobs balance the knob area to exactly 96",
         Type::audio,
         100,
         100,
         800,
         [](ChannelStrip& s) { s.mixerModel().setFadersAsKnobs(true); },
         {{insert, 149, 167}, {sends, 319, 146}, {fader, 627, 96}}},
        {"without inserts and sends the extras count for nothing",
         Type::audio,
         100,
         100,
         800,
         [](ChannelStrip& s)
         {
             // Preset keeps its 46 px although it is set 20 px smaller, because the extras do not
             // count when neither Inserts nor Sends is shown. Their 116 + 96 px and two gaps, 218
             // in all, go to the fader: 197 + 218 = 415.
             s.mixerModel().setSectionSize(0, 20);
             s.mixerModel().setSectionSize(3, -20);
             s.mixerModel().setSectionVisible(insert, false);
             s.mixerModel().setSectionVisible(sends, false);
         },
         {{preset, 4, 46},
          {insert, 0, 0},
          {sends, 0, 0},
          {icon, 149, 25},
          {pan, 265, 40},
          {fader, 308, 415}}},
        {"a hidden fader gives its space to inserts and sends",
         Type::audio,
         100,
         100,
         800,
         [](ChannelStrip& s) { s.mixerModel().setSectionVisible(fader, false); },
         {{insert, 149, 215}, {sends, 367, 194}, {fader, 0, 0}}},
        {"an order without the fader stacks everything from the top",
         Type::audio,
         100,
         100,
         800,
         [](ChannelStrip& s) {
             // The list lacks 9, the fader, so nothing stretches and Latency is no longer held at
             // the bottom: Pan ends at 523, and with an 18 px row and two gaps Latency starts at
             // 547 instead of 747.
             s.mixerModel().setSectionOrder({1, 0, 2, 3, 4, 8, 6, 10, 7, 100, 5});
         },
         {{pan, 483, 40}, {latency, 547, 22}, {fader, 0, 0}}},
        {"a VCA head keeps icon, fader, M / S and latency in place",
         Type::audio,
         100,
         100,
         800,
         [](ChannelStrip& s) { s.vcaHead = true; },
         {{preset, 0, 0},
          {input, 0, 0},
          {filter, 0, 0},
          {insert, 0, 0},
          {sends, 0, 0},
          {output, 0, 0},
          {pan, 0, 0},
          {icon, 367, 25},
          {ms, 434, 46},
          {fader, 526, 197},
          {latency, 747, 22}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The guard and the strip are made anew in each round, the guard first so that it outlives
        // the strip, since a case may change the shared model.
        StripLayoutGuard guard{mixer};
        mixer.model().setStripWidth(c.sharedWidth);
        ChannelStrip strip(mixer, c.type, 1);
        c.setUp(strip);
        strip.setSize(c.width, c.height);
        // setSize calls resized() only when the size changes, so the direct call makes sure that
        // what setUp altered enters the layout.
        strip.resized();
        expectSpans(strip, c.spans);
        // The name row is 24 px high and ends 4 px above the bottom edge: at a height of 800 it
        // starts at 772.
        EXPECT_EQ(strip.nameRowArea(), juce::Rectangle<int>(4, c.height - 28, c.width - 8, 24));
        EXPECT_EQ(strip.sectionRect(ChannelStrip::groupSection).getHeight(), ChannelStrip::groupBandHeight)
            << "the group band keeps its row";
    }
}

TEST(ChannelStripLayout, SectionAtFindsTheSectionUnderAPoint)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    // At this size Preset covers y 4 to 50, the fader 526 to 723 and the name row 772 to 796;
    // points between or beside the sections give -1.
    EXPECT_EQ(strip.sectionAt({50, 10}), preset);
    EXPECT_EQ(strip.sectionAt({50, 600}), fader);
    EXPECT_EQ(strip.sectionAt({50, 51}), -1) << "the gap below Preset";
    EXPECT_EQ(strip.sectionAt({2, 10}), -1) << "the 4 px margin";
    EXPECT_EQ(strip.sectionAt({50, 790}), -1) << "the name row is no section";
    EXPECT_TRUE(strip.sectionRect(42).isEmpty());
}

TEST(ChannelStripLayout, TheSharedSplitAndExtrasMoveInsertsAndSends)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    mixer.model().setInsertSendsSplit(-10);
    // The split moves 20 px from Inserts to Sends, and the pair still adds up to 212.
    EXPECT_EQ(strip.sectionRect(insert).getHeight(), 96);
    EXPECT_EQ(strip.sectionRect(sends).getHeight(), 116);
    // A smaller Preset gives its pixels to inserts and sends: d = 20, 10 each.
    mixer.model().setSectionSize(3, -20);
    EXPECT_EQ(strip.sectionRect(preset).getHeight(), 26);
    EXPECT_EQ(strip.insertSendsDelta(), 20);
    EXPECT_EQ(strip.sectionRect(insert).getHeight(), 106);
    EXPECT_EQ(strip.sectionRect(sends).getHeight(), 126);
    // Inserts and Sends take the 20 px that Preset gave up, 106 + 126 = 232, so the fader stays as
    // it was.
    EXPECT_EQ(strip.sectionRect(fader).getHeight(), 197);
}

TEST(ChannelStripPlacement, ControlsSitInTheirSectionsAtEachWidth)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2"};
    ChannelStrip wide(mixer, Type::audio, 1);
    wide.setSize(100, 800);
    const auto ms = wide.sectionRect(10);
    auto xOf = [&](ChannelStrip& s, ChannelStrip::Toggle t) { return s.toggle(t).getX() - ms.getX(); };
    EXPECT_EQ(xOf(wide, ChannelStrip::Toggle::mute), 4);
    EXPECT_EQ(xOf(wide, ChannelStrip::Toggle::solo), 34);
    EXPECT_EQ(xOf(wide, ChannelStrip::Toggle::arm), 64);
    EXPECT_EQ(wide.toggle(ChannelStrip::Toggle::mute).getBounds().getWidth(), 24);
    EXPECT_TRUE(wide.toggle(ChannelStrip::Toggle::arm).isVisible());
    EXPECT_FALSE(wide.toggle(ChannelStrip::Toggle::safe).isVisible());
    EXPECT_EQ(wide.sendKnob(0).getWidth(), 20);
    EXPECT_EQ((double) wide.faderSlider().getProperties()["faderHandleW"], 30.0);
    EXPECT_EQ((double) wide.faderSlider().getProperties()["faderHandleH"], 46.0);
    EXPECT_FALSE(wide.sendMuteButton(0).isVisible()) << "a send without destination has no mute button";

    // Every visible control lies inside its section.
    const std::pair<juce::Component*, int> owned[] = {
        {&wide.inputBox(), 0},    {&wide.gainKnob(), 0},        {&wide.highPassKnob(), 2},
        {&wide.lowPassKnob(), 2}, {&wide.insertsViewport(), 3}, {&wide.sendsViewport(), 4},
        {&wide.outputBox(), 6},   {&wide.faderSlider(), 9},     {&wide.faderValueBox(), 9}};
    for (const auto& [control, section] : owned)
    {
        EXPECT_TRUE(control->isVisible()) << control->getTitle();
        EXPECT_TRUE(wide.sectionRect(section).contains(control->getBounds()))
            << control->getTitle() << " " << testing::PrintToString(control->getBounds());
    }
    // The pan slider may reach into the gap below its section, never into the next one.
    EXPECT_TRUE(wide.panKnob().isVisible());
    // The Pan section ends at 523 and the fader starts at 526, so the slider may stick out by up
    // to 2 px.
    EXPECT_LT(wide.panKnob().getBottom(), wide.sectionRect(9).getY());
    const auto meter = wide.meterArea();
    EXPECT_EQ(meter.getRight(), wide.sectionRect(9).getRight() - 4);
    EXPECT_EQ(meter.getWidth(), 26);
    EXPECT_FALSE(meter.intersects(wide.faderSlider().getBounds()));

    mixer.model().setStripWidth(56);
    ChannelStrip narrow(mixer, Type::audio, 2);
    narrow.setSize(56, 800);
    EXPECT_TRUE(narrow.toggle(ChannelStrip::Toggle::mute).isVisible());
    EXPECT_FALSE(narrow.toggle(ChannelStrip::Toggle::arm).isVisible()) << "two M / S buttons";
    EXPECT_EQ(narrow.sendKnob(0).getWidth(), 16);
    EXPECT_EQ((double) narrow.faderSlider().getProperties()["faderHandleW"], 14.0);
    EXPECT_EQ((double) narrow.faderSlider().getProperties()["faderHandleH"], 22.0);
}

TEST(ChannelStripPlacement, SqueezedSectionsHideWhatWouldStickOut)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    ASSERT_TRUE(strip.highPassKnob().isVisible());
    mixer.model().setSectionSize(5, -34); // Filter 16 px: only its title fits.
    EXPECT_EQ(strip.sectionRect(2).getHeight(), 16);
    EXPECT_FALSE(strip.highPassKnob().isVisible());
    EXPECT_TRUE(strip.filterLabelArea(0).isEmpty());

    mixer.model().setSectionVisible(0, false);
    strip.resized();
    EXPECT_FALSE(strip.inputBox().isVisible());
    EXPECT_TRUE(strip.monoBadgeArea().isEmpty()) << "hiding Input hides the mono/stereo button";
    EXPECT_FALSE(strip.monoStereoButton().isVisible());
}

TEST(ChannelStripPlacement, MoreSendRowsThanFitScrollInTheirViewport)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2"};
    ChannelStrip strip(mixer, Type::audio, 1);
    for (int i = 0; i < 3; ++i)
    {
        // The bus is added to the list first, as a JUCE combo box reports only an id that its list
        // contains; the synchronous notification runs the change handlers before the call returns.
        strip.sendBox(i).addItem("Bus", IoRouting::sendIdForBus(1));
        strip.sendBox(i).setSelectedId(IoRouting::sendIdForBus(1), juce::sendNotificationSync);
    }
    // Recounts the rows from the sends just chosen: three in use and one more that is still empty.
    ChannelStrip::updateVisibleSendSlots(mixer);
    ASSERT_EQ(mixer.model().visibleSendRows(), 4);
    strip.setSize(100, 800);
    auto& view = strip.sendsViewport();
    const auto* content = view.getViewedComponent();
    EXPECT_EQ(content->getHeight(), 4 * 22 - 2);
    EXPECT_GT(content->getHeight(), view.getHeight());
    EXPECT_EQ(content->getWidth(), view.getWidth() - view.getScrollBarThickness());
    EXPECT_TRUE(strip.sendMuteButton(0).isVisible());
    EXPECT_EQ(ChannelStrip::scrollHints(view), 2);
    // Sets the sends back to id 1 and recounts, as the number of rows is kept in the shared model.
    for (int i = 0; i < 3; ++i)
        strip.sendBox(i).setSelectedId(1, juce::sendNotificationSync);
    ChannelStrip::updateVisibleSendSlots(mixer);
}

TEST(ChannelStripPlacement, TheMeterOverlayFollowsTheStripInItsParent)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    StripInArea rig(mixer, Type::audio);
    auto& strip = rig.strip;
    auto& area = rig.area;
    // The overlay is a child of the strip's parent, not of the strip, so JUCE does not carry the
    // strip's moves, hiding or change of parent over to it; each has to be passed on.
    auto& overlay = strip.meterOverlay();
    ASSERT_EQ(overlay.getParentComponent(), &area);
    EXPECT_EQ(overlay.getBounds(), strip.meterArea());
    EXPECT_TRUE(overlay.isVisible());

    strip.setTopLeftPosition(150, 0);
    // meterArea is in the strip's coordinates and the overlay's bounds are in the parent's, so the
    // strip's position has to be added; at 0, 0 the two agree.
    EXPECT_EQ(overlay.getBounds(), strip.meterArea() + juce::Point<int>(150, 0));
    strip.setVisible(false);
    EXPECT_FALSE(overlay.isVisible());
    strip.setVisible(true);
    EXPECT_TRUE(overlay.isVisible());

    juce::Component other;
    other.setSize(400, 800);
    // Adding the strip to another parent takes it out of the first one, and the overlay must
    // follow. other is destroyed before rig, and a JUCE parent lets go of its children without
    // deleting them.
    other.addAndMakeVisible(strip);
    EXPECT_EQ(overlay.getParentComponent(), &other);
    EXPECT_EQ(area.getIndexOfChildComponent(&overlay), -1);
    EXPECT_EQ(overlay.getBounds(), strip.meterArea() + strip.getPosition());
}
