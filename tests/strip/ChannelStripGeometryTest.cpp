/*
 * Checks where a ChannelStrip puts its controls for different channel types, widths and section
 * settings, and how its fader step buttons, send position menu and group band respond. A geometry
 * test changes the layout model, lays out a strip and compares pixel rectangles. Layout settings
 * go into the model before a strip is built, or are followed by resized(), so that the strip has
 * seen them when it is measured. Tests that read the engine channel call StripMixer::tick() first.
 * Small helpers turn strips and popup menus into plain lists that can be compared.
 */
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/TessaroLookAndFeel.h"
#include "setup/FaderMidi.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/JucePrinters.h"
#include "support/MouseEvents.h"
#include "support/StripLayoutGuard.h"
#include "support/StripMixer.h"
#include "support/X11Support.h"

#include <functional>
#include <map>
#include <vector>

namespace
{
using Type = ChannelType;
using R = juce::Rectangle<int>;
// These are the ids that sectionRect() takes. filterExtra is a different kind of number, the slot
// for setSectionSize(): the filter section is 2 but its size slot is 5, the same value as
// latencyId, so the two must not be swapped.
constexpr int inputId = 0, filterId = 2, panId = 7, faderId = 9, latencyId = 5;
constexpr int filterExtra = 5;

/** The bounds a shown control has; empty when it is hidden. */
R shownBounds(const juce::Component& c)
{
    // isVisible() reads the control's own flag, not whether it is on screen, so this works for
    // strips that are in no window. Bounds left over on a hidden control are ignored.
    return c.isVisible() ? c.getBounds() : R();
}

// One row of an expected layout. The control is a getter rather than a pointer, so the same named
// getters serve for every strip under test.
struct Placement
{
    const char* what;
    std::function<juce::Component&(ChannelStrip&)> control;
    R expected; // empty: hidden
};

// Uses EXPECT, so one run reports each misplaced control by its label instead of stopping at the
// first.
void expectPlacements(ChannelStrip& strip, const std::vector<Placement>& list)
{
    for (const auto& p : list)
        EXPECT_EQ(shownBounds(p.control(strip)), p.expected) << p.what;
}

// The explicit return type matters in these getters: plain auto would drop the reference and try
// to copy the control, and JUCE components cannot be copied.
auto inputPicker = [](ChannelStrip& s) -> juce::Component& { return s.inputBox(); };
auto gain = [](ChannelStrip& s) -> juce::Component& { return s.gainKnob(); };
auto inv = [](ChannelStrip& s) -> juce::Component& { return s.phaseButton(); };
auto app = [](ChannelStrip& s) -> juce::Component& { return s.appCaptureToggle(); };
auto midiChannel = [](ChannelStrip& s) -> juce::Component& { return s.midiChannelBox(); };
auto stereo = [](ChannelStrip& s) -> juce::Component& { return s.monoMonitorToggle(); };
} // namespace

// Each block builds fresh strips on one shared mixer, so a strip width set in one block stays in
// force until another call changes it.
TEST(StripGeometry, TheInputSectionShowsWhatEachChannelTypeNeedsWhereItBelongs)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2"};
    {
        // 100 px: Input (4, 53, 92, 40); APP and INV in the title band, one row below it.
        ChannelStrip audio(mixer, Type::audio, 1);
        audio.setSize(100, 800);
        // Asserted rather than expected, because the positions below are measured from this
        // section. At 100 px it is 100 - 2 * 4 = 92 wide and ends at x 96, so the knob's right
        // edge, 74 + 20 = 94, lies 2 px inside it.
        ASSERT_EQ(audio.sectionRect(inputId), R(4, 53, 92, 40));
        expectPlacements(audio, {{"APP", app, {8, 56, 22, 12}},
                                 {"INV", inv, {72, 56, 20, 12}},
                                 {"picker", inputPicker, {8, 70, 43, 18}},
                                 {"gain knob 2 px inside the right edge", gain, {74, 69, 20, 20}},
                                 {"MIDI channel", midiChannel, {}},
                                 {"STEREO", stereo, {}}});
        // The badge spans x 54 to 74 and the knob starts at 74, so they touch without overlapping.
        EXPECT_EQ(audio.monoBadgeArea(), R(54, 69, 20, 20)) << "the badge directly left of the knob";
        // The picker ends at 8 + 43 = 51 and the badge starts at 54, which leaves the 3 px.
        EXPECT_EQ(audio.monoBadgeArea().getX() - audio.inputBox().getRight(), 3);
    }
    {
        // Medium (60 px, Input 62 high): the picker across the inner width, badge and knob below;
        // APP and INV narrow down to leave the title 16 px between them.
        mixer.model().setStripWidth(60);
        ChannelStrip aux(mixer, Type::aux, 1);
        aux.setSize(60, 800);
        ASSERT_EQ(aux.sectionRect(inputId), R(4, 53, 52, 62));
        // The picker's row ends at 70 + 18 = 88 and the knob's row starts 2 px lower, at 90. In
        // the title band APP ends at 20 and INV starts at 36, which gives the title its 16 px.
        expectPlacements(aux, {{"picker", inputPicker, {8, 70, 44, 18}},
                               {"gain knob", gain, {32, 90, 20, 20}},
                               {"APP", app, {8, 56, 12, 12}},
                               {"INV", inv, {36, 56, 16, 12}}});
        // At this width the badge ends at 31, one pixel before the knob at 32.
        EXPECT_EQ(aux.monoBadgeArea(), R(11, 90, 20, 20));
    }
    {
        // Narrow (56 px): the badge gives way so it never covers the knob.
        mixer.model().setStripWidth(56);
        ChannelStrip audio(mixer, Type::audio, 1);
        audio.setSize(56, 800);
        EXPECT_EQ(shownBounds(audio.gainKnob()), R(28, 90, 20, 20));
        // The badge's exact rectangle is left open here. It must exist, keep clear of the knob and
        // stay in the knob's row.
        EXPECT_FALSE(audio.monoBadgeArea().isEmpty());
        EXPECT_FALSE(audio.monoBadgeArea().intersects(audio.gainKnob().getBounds()));
        EXPECT_EQ(audio.monoBadgeArea().getY(), 90);
        mixer.model().setStripWidth(100);
    }
    {
        // On a narrow strip the port would get no width beside the channel: each takes a row.
        mixer.model().setStripWidth(56);
        ChannelStrip instrument(mixer, Type::instrument, 1);
        instrument.setSize(56, 800);
        // Both boxes take the inner width, 56 - 2 * 8 = 40, in rows that start 20 px apart: 18 px
        // of box and 2 px of gap.
        EXPECT_EQ(shownBounds(instrument.midiPortBox()), R(8, 70, 40, 18));
        EXPECT_EQ(shownBounds(instrument.midiChannelBox()), R(8, 90, 40, 18));
        // Puts the shared width back to 100, since the strips built below are laid out and
        // measured at 100 px.
        mixer.model().setStripWidth(100);
    }
    {
        ChannelStrip instrument(mixer, Type::instrument, 1);
        instrument.setSize(100, 800);
        expectPlacements(instrument, {{"MIDI channel right-aligned", midiChannel, {54, 70, 38, 18}},
                                      {"picker", inputPicker, {}},
                                      {"gain", gain, {}},
                                      {"INV", inv, {}},
                                      {"APP", app, {}}});
        // The channel box starts at 54, so the port gets 54 - 8 - 2 = 44 px.
        EXPECT_EQ(shownBounds(instrument.midiPortBox()), R(8, 70, 44, 18))
            << "the port fills the rest less 2";
        EXPECT_TRUE(instrument.monoBadgeArea().isEmpty());
    }
    {
        ChannelStrip master(mixer, Type::master, 1), group(mixer, Type::group, 1);
        master.setSize(100, 800);
        group.setSize(100, 800);
        // STEREO is centred on the section: 12 + 76 / 2 = 50, and the section's middle is 4 + 92 /
        // 2 = 50.
        expectPlacements(master, {{"STEREO centred below the band", stereo, {12, 69, 76, 22}},
                                  {"picker", inputPicker, {}},
                                  {"gain", gain, {}}});
        for (auto* s : {&master, &group})
            EXPECT_TRUE(s->monoBadgeArea().isEmpty());
        expectPlacements(group, {{"STEREO", stereo, {}}, {"picker", inputPicker, {}}, {"INV", inv, {}}});
    }
}

// Runs the same checks over three combinations of strip width and section height, because both
// decide whether labels and chips find room.
TEST(StripGeometry, FilterLabelsKnobsAndChipsFollowTheSectionHeight)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    struct Case
    {
        // An empty rectangle means a hidden knob or chip, or, for hpLabel, that there is no label
        // row.
        const char* what;
        int stripWidth, extra;
        R hp, lp, hpChip, lpChip, hpLabel;
    };
    // The section starts at y 96. With labels, these take y 112 to 122 and the knobs start at 122.
    // With an extra of -14 the height is 50 - 14 = 36, the label row goes and the knobs move up to
    // 112. Each chip then sits 1 px right of its knob: 8 + 18 = 26, chip at 27.
    const Case cases[] = {
        {"default 50 px: labels, square knobs, no room for chips",
         100,
         0,
         {18, 122, 22, 22},
         {60, 122, 22, 22},
         {},
         {},
         {10, 112, 40, 10}},
        {"36 px: no label row, knobs right below the band with their chips beside them",
         100,
         -14,
         {8, 112, 18, 18},
         {50, 112, 18, 18},
         {27, 114, 22, 13},
         {69, 114, 22, 13},
         {}},
        {"a 180 px strip has chips beside square knobs",
         180,
         0,
         {17, 122, 22, 22},
         {99, 122, 22, 22},
         {54, 126, 30, 13},
         {136, 126, 30, 13},
         {10, 112, 80, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mixer.model().setStripWidth(c.stripWidth);
        // The extra is added to the default height, so 0 keeps the default and a negative value
        // shrinks the section.
        mixer.model().setSectionSize(filterExtra, c.extra);
        ChannelStrip strip(mixer, Type::audio, 1);
        strip.setSize(c.stripWidth, 800);
        const auto fl = strip.sectionRect(filterId);
        // The Input section above ends at 53 + 40 = 93 and a 3 px gap follows. If this moved, the
        // absolute y values in the table would no longer apply.
        ASSERT_EQ(fl.getY(), 96);
        EXPECT_EQ(shownBounds(strip.highPassKnob()), c.hp);
        EXPECT_EQ(shownBounds(strip.lowPassKnob()), c.lp);
        EXPECT_EQ(shownBounds(strip.scChip(0)), c.hpChip);
        EXPECT_EQ(shownBounds(strip.scChip(1)), c.lpChip);
        EXPECT_EQ(strip.filterLabelArea(0), c.hpLabel);
        // The casts give the braced list a single element type, which a range-for over it needs.
        for (auto* control :
             {(juce::Component*) &strip.highPassKnob(), (juce::Component*) &strip.lowPassKnob(),
              (juce::Component*) &strip.scChip(0), (juce::Component*) &strip.scChip(1)})
            if (control->isVisible())
                EXPECT_TRUE(fl.contains(control->getBounds()))
                    << testing::PrintToString(control->getBounds());
        // Visibility is tested first because a hidden chip may still hold bounds from somewhere
        // else.
        EXPECT_FALSE(strip.scChip(0).isVisible() && strip.scChip(0).getBounds().intersects(c.hp));
    }
}

TEST(StripGeometry, PanAndOutputSitBelowTheirTitles)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    const auto p = strip.sectionRect(panId);
    ASSERT_EQ(p, R(4, 483, 92, 40));
    EXPECT_EQ(strip.panKnob().getBounds(), R(10, 495, 80, 30)) << "a 30 px slider, 2 px below centre";
    EXPECT_EQ(strip.outputBox().getBounds(), R(8, 411, 84, 18));

    mixer.model().setPanAsSlider(false);
    // The strip's size has not changed, so JUCE has no size change to report. The direct call lays
    // the strip out again with the new pan mode.
    strip.resized();
    const auto knobPan = strip.sectionRect(panId);
    ASSERT_EQ(knobPan.getHeight(), 65);
    // The knob fills what is left under the 14 px title band: 65 - 14 = 51.
    EXPECT_EQ(strip.panKnob().getBounds(), R(10, knobPan.getY() + 14, 80, 51));
}

// The value box keeps its 44 px as long as it can. The step buttons give up width first, then
// disappear, and only after that does the box shrink.
TEST(StripGeometry, TheFaderSectionHasAValueBoxFlankedByStepButtonsWhileThereIsRoom)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    struct Case
    {
        int width, boxX, boxW, buttonW; // buttonW 0: both step buttons hidden
    };
    // The value row is the bottom 18 px inside the 4 px margin: the box and buttons 16 high in it.
    const Case cases[] = {{100, 28, 44, 18}, {90, 23, 44, 13}, {80, 18, 44, 0}, {56, 8, 40, 0}};
    // The parts add up to the width inside 8 px at each side. For 100 px that is 84 = 18 + 2 + 44
    // + 2 + 18, for 90 px 74 = 13 + 2 + 44 + 2 + 13. At 80 px only 8 px would be left for each
    // button, so both are hidden and the box is centred. At 56 px the box takes all 40 px.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        mixer.model().setStripWidth(c.width);
        ChannelStrip strip(mixer, Type::audio, 1);
        strip.setSize(c.width, 800);
        const auto f = strip.sectionRect(faderId);
        // The row runs from 22 to 4 px above the section's bottom. A 16 px box centred in those 18
        // px starts 1 px lower, hence 21.
        const int rowY = f.getBottom() - 21;
        EXPECT_EQ(shownBounds(strip.faderValueBox()), R(c.boxX, rowY, c.boxW, 16));
        // The argument picks the button: false is the down button left of the box, true the up
        // button right of it.
        EXPECT_EQ(shownBounds(strip.faderStepButton(false)),
                  c.buttonW > 0 ? R(c.boxX - 2 - c.buttonW, rowY, c.buttonW, 16) : R());
        EXPECT_EQ(shownBounds(strip.faderStepButton(true)),
                  c.buttonW > 0 ? R(c.boxX + c.boxW + 2, rowY, c.buttonW, 16) : R());
        const auto& fader = strip.faderSlider();
        EXPECT_EQ(fader.getY(), f.getY() + 16);
        EXPECT_EQ(fader.getBottom(), f.getBottom() - 22) << "as high as the space above the value row";
        EXPECT_FALSE(fader.getBounds().intersects(strip.meterArea()));
        EXPECT_EQ(strip.meterArea().getY(), fader.getY());
        EXPECT_EQ(strip.meterArea().getBottom(), fader.getBottom());
    }

    // The column widths hold the fader where the handle fits.
    mixer.model().setStripWidth(100);
    // The loop above left the model at 56 px, so the width was set again before this strip is
    // built.
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    // The meter ends at 66 + 26 = 92, the inner right edge. The fader ends at 32 + 30 = 62, which
    // leaves 4 px between them.
    EXPECT_EQ(strip.meterArea(), R(66, 542, 26, 159));
    EXPECT_EQ(strip.faderSlider().getBounds(), R(32, 542, 30, 159));

    // A VCA folder head shows its meter only.
    strip.vcaHead = strip.vcaFolder = true;
    // The flags take part in the layout, so the strip is laid out again before visibility is
    // checked.
    strip.resized();
    EXPECT_FALSE(strip.faderSlider().isVisible());
    EXPECT_FALSE(strip.faderValueBox().isVisible());
    EXPECT_FALSE(strip.faderStepButton(false).isVisible());
    EXPECT_FALSE(strip.faderStepButton(true).isVisible());
    EXPECT_FALSE(strip.meterArea().isEmpty());
}

// The same faderSlider() component serves as the knob, so its bounds are what must become square.
TEST(StripGeometry, FadersAsKnobsAreSquaresOf16To72Px)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    mixer.model().setFadersAsKnobs(true);
    // The side does not simply follow the strip width: 52 px gives the smallest allowed side, 16,
    // while going from 100 to 180 px adds only 8.
    for (const auto& [width, side] : {std::pair{100, 50}, std::pair{180, 58}, std::pair{52, 16}})
    {
        SCOPED_TRACE(width);
        mixer.model().setStripWidth(width);
        ChannelStrip strip(mixer, Type::audio, 1);
        strip.setSize(width, 800);
        const auto b = strip.faderSlider().getBounds();
        EXPECT_EQ(b.getWidth(), b.getHeight());
        EXPECT_EQ(b.getWidth(), side);
        EXPECT_GE(b.getWidth(), 16);
        EXPECT_LE(b.getWidth(), 72);
        EXPECT_TRUE(strip.sectionRect(faderId).contains(b));
    }
}

// Calls the onClick handlers directly, so each step has finished when the next line reads the
// level.
TEST(StripGeometry, TheStepButtonsMoveTheFaderByATenthWithinItsRange)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    auto& up = strip.faderStepButton(true);
    auto& down = strip.faderStepButton(false);
    EXPECT_EQ(up.getTitle(), Lang::tr("Fader up 0.1 dB"));
    EXPECT_EQ(down.getTooltip(), Lang::tr("Fader down 0.1 dB"));

    // The synchronous notification makes the slider's listeners run before setValue() returns.
    // Starting off the 0.1 grid shows the rounding: -3.04 + 0.1 = -2.94, which becomes -2.9, and
    // two steps down then give -3.1.
    strip.faderSlider().setValue(-3.04, juce::sendNotificationSync);
    up.onClick();
    EXPECT_NEAR(strip.faderLevelDb(), -2.9, 1e-9) << "rounded to a tenth after the step";
    down.onClick();
    down.onClick();
    EXPECT_NEAR(strip.faderLevelDb(), -3.1, 1e-9);

    // One step from 5.95 would reach 6.05, so the first click already meets the upper limit and
    // the second must stay there.
    strip.faderSlider().setValue(5.95, juce::sendNotificationSync);
    up.onClick();
    up.onClick();
    EXPECT_DOUBLE_EQ(strip.faderLevelDb(), 6.0) << "never above +6 dB";
    // -96 dB is the lower end of the range, so a step down has no effect.
    strip.faderSlider().setValue(-96.0, juce::sendNotificationSync);
    down.onClick();
    EXPECT_DOUBLE_EQ(strip.faderLevelDb(), -96.0);

    // The level reaches the engine.
    strip.faderSlider().setValue(-10.0, juce::sendNotificationSync);
    up.onClick();
    // The tick comes before the read because the check looks at the engine's own gain. That gain
    // is linear, so it is converted back to dB, with a tolerance well below one 0.1 dB step.
    mix.tick({&strip});
    EXPECT_NEAR(juce::Decibels::gainToDecibels(strip.engineChannel().faderGain.load()), -9.9, 0.01);
}

// The band is placed like any other section, so it must answer to sectionRect(), sectionAt() and
// the menu lookup alike.
TEST(StripGeometry, TheGroupBandHasItsOwnRowWhereTheOrderPutsIt)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    ChannelStrip strip(mixer, Type::audio, 1);
    strip.setSize(100, 800);
    const auto band = strip.sectionRect(ChannelStrip::groupSection);
    EXPECT_EQ(band, R(4, 726, 92, ChannelStrip::groupBandHeight)) << "between fader and latency";
    // Sections are 3 px apart, and this gap shows that latency is the band's direct neighbour
    // below.
    EXPECT_EQ(band.getBottom() + 3, strip.sectionRect(latencyId).getY());
    EXPECT_EQ(strip.sectionAt(band.getCentre()), ChannelStrip::groupSection);
    EXPECT_EQ(strip.menuAt(band.getCentre()).menu, ChannelStrip::StripMenu::group);

    // Moved to the top of the order, it is the first row.
    mixer.model().setSectionOrder({100, 1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 5});
    // The new order begins with 100, the band's id, followed by section 1. The band therefore
    // starts at the 4 px margin and section 1 a band height and a 3 px gap below it.
    strip.resized();
    EXPECT_EQ(strip.sectionRect(ChannelStrip::groupSection), R(4, 4, 92, ChannelStrip::groupBandHeight));
    EXPECT_EQ(strip.sectionRect(1).getY(), 4 + ChannelStrip::groupBandHeight + 3);
}

namespace
{
// The parts of a menu item that the tests compare, copied so that they outlive the menu.
struct MenuItemInfo
{
    juce::String text;
    bool ticked = false, header = false;
};

// Returns the top-level items by id. Entries with id 0, such as separators and section headers,
// cannot be chosen and stay out of the map, so header texts are collected separately when the
// caller asks for them.
std::map<int, MenuItemInfo> itemsOf(const juce::PopupMenu& menu, juce::StringArray* headers = nullptr)
{
    std::map<int, MenuItemInfo> items;
    // next() has to succeed before getItem() may be called, so it stands as the loop condition.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader && headers != nullptr)
            headers->add(item.text);
        if (item.itemID != 0)
            items[item.itemID] = {item.text, item.isTicked, item.isSectionHeader};
    }
    return items;
}
} // namespace

// Strips a, b and c are selected, while alone has the same starting state but stays outside the
// selection to show where the change stops.
TEST(SendPositionMenu, PreAndPostFaderGoToTheSameSendOfEverySelectedStripAndReachTheEngine)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, Type::audio, 1), b(model, Type::audio, 2), c(model, Type::aux, 1),
        alone(model, Type::audio, 3);
    for (auto* s : {&a, &b, &c, &alone})
    {
        mixer.addAndMakeVisible(*s);
        s->prePostButton(1).setToggleState(true, juce::sendNotificationSync);
    }
    for (auto* s : {&a, &b, &c})
        s->setSelected(true);
    // The counters are installed after the setup has switched the buttons on, so those
    // notifications are not counted. They also replace the buttons' own click handlers.
    int clicks = 0;
    for (auto* s : {&a, &b, &c, &alone})
        s->prePostButton(1).onClick = [&clicks] { ++clicks; };

    juce::StringArray headers;
    auto items = itemsOf(a.sendPositionMenu(1), &headers);
    EXPECT_TRUE(headers.contains(Lang::tr("Send position")));
    // Indexing the map with a missing id yields a blank entry, so a missing item shows up as a
    // wrong text.
    EXPECT_EQ(items[ChannelStrip::sendPreItem].text, Lang::tr("Pre Fader"));
    EXPECT_TRUE(items[ChannelStrip::sendPreItem].ticked);
    EXPECT_EQ(items[ChannelStrip::sendPostItem].text, Lang::tr("Post Fader"));
    EXPECT_FALSE(items[ChannelStrip::sendPostItem].ticked);
    // count() is used because indexing would itself create the entry.
    EXPECT_EQ(items.count(ChannelStrip::sendLearnBase), 1u) << "the learn item of the send";

    // Passes the choice straight to the result handler, so no popup has to be open.
    a.sendPositionMenuResult(1, ChannelStrip::sendPostItem);
    mix.tick({&a, &b, &c, &alone});
    for (auto* s : {&a, &b, &c})
    {
        EXPECT_FALSE(s->prePostButton(1).getToggleState()) << s->getName();
        EXPECT_FALSE(s->engineChannel().sendPre[1].load()) << s->getName();
        // Send 0 must still agree with its own button, whatever was chosen for send 1.
        EXPECT_TRUE(s->engineChannel().sendPre[0].load() == s->prePostButton(0).getToggleState());
    }
    EXPECT_TRUE(alone.prePostButton(1).getToggleState()) << "a strip outside the selection keeps its send";
    EXPECT_TRUE(alone.engineChannel().sendPre[1].load());
    EXPECT_EQ(clicks, 0) << "the buttons' click handlers never run for a menu choice";
    // The map is a copy of an earlier menu, so the menu is built again to see the new tick.
    items = itemsOf(a.sendPositionMenu(1));
    EXPECT_FALSE(items[ChannelStrip::sendPreItem].ticked);
    EXPECT_TRUE(items[ChannelStrip::sendPostItem].ticked);

    // The choice is now made on b, which shows that it spreads from another member of the
    // selection too.
    b.sendPositionMenuResult(1, ChannelStrip::sendPreItem);
    mix.tick({&a, &b, &c});
    for (auto* s : {&a, &b, &c})
        EXPECT_TRUE(s->engineChannel().sendPre[1].load()) << s->getName();

    // The learn item starts learning for this send and leaves its position alone.
    a.sendPositionMenuResult(1, ChannelStrip::sendLearnBase);
    EXPECT_EQ(FaderMidi::learningTarget(a.mixerScreen().commands()), a.learnTargetId("send1"));
    EXPECT_TRUE(a.prePostButton(1).getToggleState());
    a.sendPositionMenuResult(1, ChannelStrip::sendLearnBase);
    EXPECT_TRUE(FaderMidi::learningTarget(a.mixerScreen().commands()).isEmpty()) << "chosen again it cancels";
    // Expectations do not stop the test, so this ends the learning even if the cancel above did
    // not work.
    FaderMidi::endLearn(a.mixerScreen().commands());
    // JUCE reports 0 when a popup is closed without a choice.
    a.sendPositionMenuResult(1, 0);
    EXPECT_TRUE(a.prePostButton(1).getToggleState()) << "a dismissed menu changes nothing";
}

TEST(SendPositionMenu, ARightClickOnASendKnobOpensIt)
{
    MixerStrips model;
    X11Support::tolerateXErrors();
    StripLayoutGuard guard{model};
    juce::Component mixer;
    ChannelStrip strip(model, Type::audio, 1);
    strip.setSize(100, 800);
    mixer.setSize(100, 800);
    mixer.addAndMakeVisible(strip);
    auto& knob = strip.sendKnob(0);
    // Closes menus left open earlier, so that the check at the end can only succeed through this
    // click.
    juce::PopupMenu::dismissAllActiveMenus();
    knob.mouseDown(
        mouseEventOn(knob, {5.0f, 5.0f}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    // The return value tells whether a menu was active, and the same call closes it again.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "a menu was open";
}

namespace
{
/** The strip's own controls with their bounds while shown, and the mono badge. */
std::vector<std::pair<juce::String, R>> shownControls(ChannelStrip& s)
{
    using T = ChannelStrip::Toggle;
    const std::pair<const char*, juce::Component*> all[] = {
        {"input", &s.inputBox()},
        {"gain", &s.gainKnob()},
        {"INV", &s.phaseButton()},
        {"APP", &s.appCaptureToggle()},
        {"MIDI port", &s.midiPortBox()},
        {"MIDI channel", &s.midiChannelBox()},
        {"STEREO", &s.monoMonitorToggle()},
        {"HPF", &s.highPassKnob()},
        {"LPF", &s.lowPassKnob()},
        {"HPF chip", &s.scChip(0)},
        {"LPF chip", &s.scChip(1)},
        {"inserts", &s.insertsViewport()},
        {"sends", &s.sendsViewport()},
        {"output", &s.outputBox()},
        {"fader", &s.faderSlider()},
        {"value box", &s.faderValueBox()},
        {"down", &s.faderStepButton(false)},
        {"up", &s.faderStepButton(true)},
        {"mute", &s.toggle(T::mute)},
        {"solo", &s.toggle(T::solo)},
        {"arm", &s.toggle(T::arm)},
    };
    std::vector<std::pair<juce::String, R>> shown;
    // Controls without an area are left out as well, since they cannot cover anything.
    for (const auto& [name, c] : all)
        if (c->isVisible() && !c->getBounds().isEmpty())
            shown.emplace_back(name, c->getBounds());
    // The badge is an area of the strip and not a component, so an empty rectangle is its only
    // sign of being absent.
    if (!s.monoBadgeArea().isEmpty())
        shown.emplace_back("mono badge", s.monoBadgeArea());
    return shown;
}
} // namespace

// Checks 3 widths by 2 heights by 5 channel types, 30 strips in all, with a rule instead of fixed
// positions: every listed control lies inside its strip and no two overlap.
TEST(StripGeometry, StripsOfEveryTypeAndWidthShowTheirControlsWithoutOverlaps)
{
    MixerStrips mixer;
    StripLayoutGuard guard{mixer};
    StripMixer mix{mixer};
    const Type types[] = {Type::audio, Type::instrument, Type::aux, Type::group, Type::master};
    for (int width : {100, 60, 52})
        for (int height : {800, 640})
        {
            mixer.model().setStripWidth(width);
            TessaroLookAndFeel lf;
            juce::Component row;
            row.setLookAndFeel(&lf);
            // The look and feel must be detached before it is destroyed. Locals go in reverse
            // order, so the strips go first, then this guard runs, then row and finally lf are
            // destroyed.
            const juce::ScopeGuard noLook{[&row] { row.setLookAndFeel(nullptr); }};
            row.setSize(width * 5, height);
            std::vector<std::unique_ptr<ChannelStrip>> strips;
            int x = 0;
            for (auto type : types)
            {
                auto strip = std::make_unique<ChannelStrip>(mixer, type, 1);
                if (type == Type::audio || type == Type::aux)
                    strip->applySettings(StripMixer::onPairOne());
                strip->setName(Lang::tr(type == Type::audio        ? "Vocal"
                                        : type == Type::instrument ? "Keys"
                                        : type == Type::aux        ? "Reverb"
                                        : type == Type::group      ? "Drums"
                                                                   : "Main"));
                strip->setBounds(x, 0, width, height);
                x += width;
                row.addAndMakeVisible(*strip);
                strips.push_back(std::move(strip));
            }
            // The indices follow the order of types: 0 is the audio strip and 3 the group strip.
            ChannelStrip::setTrackGroup({strips[0].get(), strips[3].get()}, 1);
            mixer.model().setTrackGroups({{1, "Band", ChannelStrip::trackGroupColour(1), false}});
            for (auto& s : strips)
            {
                SCOPED_TRACE(juce::String(width) + " x " + juce::String(height) + " type " +
                             juce::String((int) s->getType()));
                const auto shown = shownControls(*s);
                for (size_t i = 0; i < shown.size(); ++i)
                {
                    EXPECT_TRUE(s->getLocalBounds().contains(shown[i].second)) << shown[i].first;
                    // Starting at i + 1 compares each pair once and no control with itself.
                    // Rectangles that only share an edge do not intersect, so touching controls
                    // pass.
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                            << shown[i].first << " " << testing::PrintToString(shown[i].second) << " and "
                            << shown[j].first << " " << testing::PrintToString(shown[j].second);
                }
                // This holds for the strips outside the group too: the band keeps its row without
                // a group.
                EXPECT_FALSE(s->sectionRect(ChannelStrip::groupSection).isEmpty());
            }
            saveArtefact(row.createComponentSnapshot(row.getLocalBounds(), true, 1.0f),
                         "strip-geometry-" + juce::String(width) + "x" + juce::String(height));
            // One enlarged picture per width is enough. At 100 px its range, y 40 to 160, takes in
            // Input from 53 and the filter section down to 146.
            if (height == 800)
                saveArtefact(row.createComponentSnapshot({0, 40, row.getWidth(), 120}, true, 3.0f),
                             "strip-geometry-" + juce::String(width) + "-input-and-filter-zoomed");
            // The mixer outlives each round, so the groups are reset before the next set of strips
            // is built.
            mixer.model().trackGroupsFromVar({});
        }
}

// Checks the band's colour from rendered pixels, then its menu from mouse events sent straight to
// the strip.
TEST(StripGeometry, TheGroupBandShowsTheGroupAndAPressOnItOpensTheGroupMenu)
{
    MixerStrips model;
    StripLayoutGuard guard{model};
    juce::Component mixer;
    ChannelStrip grouped(model, Type::audio, 1), loose(model, Type::audio, 2);
    mixer.setSize(200, 800);
    for (auto* s : {&grouped, &loose})
        mixer.addAndMakeVisible(*s);
    grouped.setBounds(0, 0, 100, 800);
    loose.setBounds(100, 0, 100, 800);
    ChannelStrip::setTrackGroup({&grouped}, 3);
    model.model().setTrackGroups({{3, "Drums", ChannelStrip::trackGroupColour(3), false}});
    const juce::Colour groupColour(ChannelStrip::trackGroupColour(3));
    const auto band = grouped.sectionRect(ChannelStrip::groupSection);
    // Rendering at scale 1 makes pixel positions equal to strip coordinates, so a point from
    // sectionRect() can be looked up directly.
    auto shot = [](ChannelStrip& s) { return s.createComponentSnapshot(s.getLocalBounds(), true, 1.0f); };

    // The band is filled with the group colour; a strip without a group shows a plain band.
    const juce::Point<int> corner(band.getX() + 3, band.getY() + 3);
    // Both strips have the same size, so one corner point serves for both bands. The grouped strip
    // must match within 6, while the loose one must miss even with the wide tolerance of 40.
    EXPECT_TRUE(coloursNear(shot(grouped).getPixelAt(corner.x, corner.y), groupColour, 6));
    EXPECT_FALSE(coloursNear(shot(loose).getPixelAt(corner.x, corner.y), groupColour, 40));
    // Switched off, it is dimmed.
    model.model().toggleTrackGroups({model.model().trackGroups()[0].id});
    const auto dim = shot(grouped).getPixelAt(corner.x, corner.y);
    EXPECT_LT(dim.getPerceivedBrightness(), groupColour.getPerceivedBrightness() - 0.1f);
    // Toggling a second time switches the group back on before the mouse checks.
    model.model().toggleTrackGroups({model.model().trackGroups()[0].id});

    // A left press released in place, and a right-click, open the group menu.
    std::vector<ChannelStrip::StripMenu> opened;
    // The hook records which menu was asked for, and the setter puts the old hook back at the end
    // of the scope. opened is declared first because the lambda holds a reference to it and must
    // not outlive it.
    const juce::ScopedValueSetter<
        std::function<void(ChannelStrip&, ChannelStrip::MenuChoice, juce::Point<int>)>>
        hook(grouped.menuHook, [&opened](ChannelStrip&, ChannelStrip::MenuChoice choice, juce::Point<int>)
             { opened.push_back(choice.menu); });
    const auto p = band.getCentre().toFloat();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // Press and release use the same point, so this counts as a click and not a drag.
    grouped.mouseDown(mouseEventOn(grouped, p, left, 1, p));
    grouped.mouseUp(mouseEventOn(grouped, p, {}, 1, p));
    grouped.mouseDown(
        mouseEventOn(grouped, p, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 1, p));
    grouped.mouseUp(mouseEventOn(grouped, p, {}, 1, p));
    // Comparing the whole list also proves that each click opens the menu exactly once, and not on
    // both press and release.
    EXPECT_EQ(opened, (std::vector<ChannelStrip::StripMenu>{ChannelStrip::StripMenu::group,
                                                            ChannelStrip::StripMenu::group}));
    model.model().trackGroupsFromVar({});
}
