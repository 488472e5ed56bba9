/*
 * Tests the editor that builds itself from an effect's parameter table: which control a parameter
 * gets, how sections are laid out, and how values travel both ways. TableEffect supplies tables
 * made for one case, while createEffect() brings in real effects. Values set behind the editor's
 * back show after syncControls(), meters move with tick(), and writes through EffectEdit show at
 * once when the effect is placed in an edit session. Two tests also look at rendered pixels or run
 * audio on a second thread.
 */
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/dynamics-eq/FeedbackKiller.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/TableEffect.h"
#include "support/ThemeGuard.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using Kind = GenericEffectEditor::Kind;
using P = TableEffect::Param;

namespace
{
// The minimum and default stay as Param has them; the step of 1 keeps the value on whole choice
// numbers.
P choice(const char* name, const char* choices, float max, const char* group = "G")
{
    P p;
    p.name = name;
    p.max = max;
    p.choices = choices;
    p.step = 1.0f;
    p.group = group;
    return p;
}

// Has no choices, so the value is shown as a number with one decimal.
P number(const char* name, float min, float max, float def, const char* group = "G")
{
    P p;
    p.name = name;
    p.min = min;
    p.max = max;
    p.defaultValue = def;
    p.group = group;
    p.decimals = 1;
    return p;
}

/** The component that shows the parameter's control. */
juce::Component* shownControl(GenericEffectEditor& editor, int i)
{
    auto& k = editor.control(i);
    switch (k.kind)
    {
        case Kind::knobKind:
            return &k.knob;
        case Kind::toggleKind:
        case Kind::cycleKind:
            return &k.button;
        case Kind::keySourceKind:
            return &k.combo;
        // Only the first pill stands for the whole row; a row without any gives null, which the
        // caller's assertion catches.
        default:
            return k.pills.isEmpty() ? nullptr : k.pills[0];
    }
}
} // namespace

TEST(GenericEffectEditor, KindFollowsChoicesAndRange)
{
    struct Case
    {
        int type;
        P param;
        int kind;
    };
    // The rules sit side by side here. "Off|On" in that order is a toggle, while the same words
    // reversed make a cycle button. Three names for a maximum of 3 leave the fourth value unnamed,
    // so that one falls back to a knob. "Live Mode" gets pills with two choices, but a knob with
    // 22 or with only one. The "@key" marker selects the source combo, whatever the range.
    const Case cases[] = {
        {1, choice("Listen", "Off|On", 1), Kind::toggleKind},
        {1, choice("Listen", "On|Off", 1), Kind::cycleKind},
        {1, choice("Room", "Room|Hall|Plate", 2), Kind::cycleKind},
        {1, choice("Room", "Room|Hall|Plate", 3), Kind::knobKind},
        {1, choice("Live Mode", "Follow|Always on", 1), Kind::pillsKind},
        {1, choice("Live Mode", "A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V", 21), Kind::knobKind},
        {1, choice("Live Mode", "Only", 0), Kind::knobKind},
        {39, choice("Shape", "Gated|Decaying|Reverse", 2), Kind::pillsKind},
        {1, choice("Key Source", "@key", 6000), Kind::keySourceKind},
        {1, number("Gain", -24.0f, 24.0f, 0.0f), Kind::knobKind},
        {1, choice("Slope", "6|12|18|24|30", 4), Kind::knobKind},
    };
    for (const auto& c : cases)
    {
        TableEffect effect(c.type, "Test", {c.param});
        // The kind depends on the effect type as well as the table entry, so both are passed.
        EXPECT_EQ(GenericEffectEditor::kindOf(c.type, effect.paramInfo(0)), c.kind)
            << c.param.name << " " << c.param.choices;
    }
}

TEST(GenericEffectEditor, EmptyEffectSizeAndDisplayPlacement)
{
    // With no parameters there is still the height of one row: 100 - 3 + 8 = 105.
    TableEffect empty(1, "Test", {});
    GenericEffectEditor editor(empty);
    EXPECT_EQ(editor.getWidth(), 560);
    EXPECT_EQ(editor.getHeight(), 105);
    EXPECT_TRUE(editor.getSections().empty());

    // The arguments are the section widths, whether there is a display, the number of gain
    // reduction meters and the editor's width. A display on top makes the same empty editor 193 px
    // taller.
    const auto withDisplay = GenericEffectEditor::planFor({}, true, 0, 560);
    EXPECT_TRUE(withDisplay.visualOnTop);
    EXPECT_EQ(withDisplay.height, 298);

    struct Case
    {
        int width;
        bool onTop;
        int visualWidth;
    };
    // Below 880 px the display goes on top and takes no width. Beside the controls, 1200 px give
    // it 312, which is 26 percent. At that share 880 and 2400 would give about 229 and 624, but
    // the results stop at 230 and 520.
    const Case cases[] = {{879, true, 0}, {880, false, 230}, {1200, false, 312}, {2400, false, 520}};
    for (const auto& c : cases)
    {
        const auto plan = GenericEffectEditor::planFor({200, 200}, true, 1, c.width);
        EXPECT_EQ(plan.visualOnTop, c.onTop) << c.width;
        EXPECT_EQ(plan.visualWidth, c.visualWidth) << c.width;
    }
}

TEST(GenericEffectEditor, SectionsFlowIntoRowsAndNeverSplit)
{
    // Row width at 600 px without display or meters: 600 - 75 = 525.
    const auto plan = GenericEffectEditor::planFor({300, 200, 600, 100}, false, 0, 600);
    EXPECT_EQ(plan.sectionRow, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(plan.rows, 3);
    // Each row takes 100 px, less 3 after the last one, plus 8 for the edges: 305 in all.
    EXPECT_EQ(plan.height, 3 * 100 - 3 + 8);
    // Two meters reserve 79 px, 3 more than the 76 px wide box itself.
    EXPECT_EQ(GenericEffectEditor::planFor({300}, false, 2, 600).grW, 79);
}

TEST(GenericEffectEditor, GroupsThatComeBackMakeNewSections)
{
    // A section is a run of neighbours with the same group. The order A, B, A, A therefore gives
    // three sections, and the two called "A" are not merged, which keeps the parameters in table
    // order.
    TableEffect effect(1, "Test",
                       {number("a1", 0, 1, 0, "A"), number("b1", 0, 1, 0, "B"), number("a2", 0, 1, 0, "A"),
                        number("a3", 0, 1, 0, "A")});
    GenericEffectEditor editor(effect);
    const auto& s = editor.getSections();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].name, "A");
    EXPECT_EQ(s[2].name, "A");
    EXPECT_EQ(s[2].first, 2);
    EXPECT_EQ(s[2].count, 2);
    // The wider of the two wins: two controls of 62 px plus 8 make 132, or the title with 6 px to
    // spare.
    EXPECT_EQ(s[2].width, juce::jmax(2 * 62 + 8, sectionTitleWidth("A") + 6));
}

TEST(GenericEffectEditor, EveryParameterOfTheDynamicsAndEqEffectsGetsItsControl)
{
    // Real effects are used here, so a parameter added to one of them is checked without any
    // change to this test.
    for (int type : {2, 3, 4})
    {
        auto effect = createEffect(type);
        ASSERT_NE(effect, nullptr) << type;
        GenericEffectEditor editor(*effect);
        editor.setSize(editor.getWidth(), editor.getHeight());
        const auto area = editor.getLocalBounds();
        ASSERT_EQ(editor.numControls(), effect->numParams());
        for (int i = 0; i < effect->numParams(); ++i)
        {
            auto* c = shownControl(editor, i);
            ASSERT_NE(c, nullptr) << type << "/" << i;
            EXPECT_TRUE(c->isVisible()) << type << "/" << i;
            EXPECT_FALSE(c->getBounds().isEmpty()) << type << "/" << i;
            // Bounds are relative to the parent; the comparison works because the controls lie
            // directly in the editor.
            EXPECT_TRUE(area.contains(c->getBounds()))
                << type << "/" << i << " " << c->getBounds().toString();
            EXPECT_FALSE(c->getBounds().intersects(editor.getOutArea())) << type << "/" << i;
        }
    }
}

TEST(GenericEffectEditor, ControlsWriteTheEffectAndFollowItOnTheNextSync)
{
    auto gate = createEffect(2); // Threshold knob, Key Listen toggle, Live Mode pills
    ASSERT_NE(gate, nullptr);
    GenericEffectEditor editor(*gate);

    auto& threshold = editor.control(0);
    ASSERT_EQ(threshold.kind, Kind::knobKind);
    // With the synchronous notification the write has happened by the time the next line reads it.
    threshold.knob.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_EQ(gate->getParam(0), -12.0f);
    EXPECT_EQ(threshold.valueLabel.getText(), "-12.0 dB");

    // Set on the effect itself, which this editor learns of only at its next sync.
    gate->setParam(0, -33.0f);
    editor.syncControls();
    EXPECT_EQ(threshold.knob.getValue(), -33.0);
    EXPECT_EQ(threshold.valueLabel.getText(), "-33.0 dB");

    auto& listen = editor.control(9);
    ASSERT_EQ(listen.kind, Kind::toggleKind);
    EXPECT_EQ(listen.button.getButtonText(), "KEY LISTEN");
    listen.button.triggerClick();
    // triggerClick() only posts the click, so messages must run until it arrives. The wait's
    // result is not used; the check below reports a click that never came.
    pumpMessagesUntil([&] { return gate->getParam(9) == 1.0f; }, 10000);
    EXPECT_EQ(gate->getParam(9), 1.0f);
    gate->setParam(9, 0.0f);
    editor.syncControls();
    EXPECT_FALSE(listen.button.getToggleState());

    auto& live = editor.control(11);
    ASSERT_EQ(live.kind, Kind::pillsKind);
    ASSERT_EQ(live.pills.size(), 2);
    EXPECT_TRUE(live.pills[0]->getToggleState());
    live.pills[1]->setToggleState(true, juce::sendNotificationSync);
    live.pills[1]->onClick();
    EXPECT_EQ(gate->getParam(11), 1.0f);
    // Going back to the first choice must both light its pill and put out the other one.
    gate->setParam(11, 0.0f);
    editor.syncControls();
    EXPECT_TRUE(live.pills[0]->getToggleState());
    EXPECT_FALSE(live.pills[1]->getToggleState());
}

TEST(GenericEffectEditor, CycleWrapsAndAPillAlreadyOnChangesNothing)
{
    TableEffect effect(2, "Test",
                       {choice("Room", "Room|Hall|Plate", 2), choice("Live Mode", "Follow|Always on", 1)});
    GenericEffectEditor editor(effect);
    auto& room = editor.control(0);
    ASSERT_EQ(room.kind, Kind::cycleKind);
    EXPECT_EQ(room.button.getButtonText(), "ROOM");
    // Three clicks go once round the list, and the last wraps from index 2 to 0.
    for (const char* expected : {"HALL", "PLATE", "ROOM"})
    {
        room.button.onClick();
        EXPECT_EQ(room.button.getButtonText(), expected);
    }
    EXPECT_EQ(effect.getParam(0), 0.0f);

    // Clicking the pill that is already on writes nothing: a value set elsewhere in the meantime stays.
    auto& live = editor.control(1);
    ASSERT_TRUE(live.pills[0]->getToggleState());
    // 0.4 is a value no pill would write, so if the click wrote anything, the parameter would
    // become 0.
    effect.setParam(1, 0.4f);
    live.pills[0]->onClick();
    EXPECT_EQ(effect.getParam(1), 0.4f);
}

TEST(GenericEffectEditor, GatedParametersAreDimmedUntilTheirGateOpens)
{
    P base = choice("Base", "ms|Tempo", 1);
    // Open only while parameter 0 is 0; the note below has the opposite condition, so exactly one
    // of the two is usable at either setting.
    P time = number("Time", 1, 2000, 250);
    time.enableParam = 0;
    time.enableValue = 0;
    P note = choice("Note", "1/4|1/8|1/16", 2);
    note.enableParam = 0;
    note.enableValue = 1;
    TableEffect effect(6, "Delay", {base, time, note});
    GenericEffectEditor editor(effect);

    EXPECT_TRUE(editor.control(1).knob.isEnabled());
    EXPECT_FALSE(editor.control(2).button.isEnabled());
    // The name fades together with its control. The tolerance is needed as JUCE keeps the alpha in
    // 8 bits: 0.35 becomes 89 / 255, about 0.349.
    EXPECT_NEAR(editor.control(2).button.getAlpha(), 0.35f, 0.01f);
    EXPECT_NEAR(editor.control(2).nameLabel.getAlpha(), 0.35f, 0.01f);

    effect.setParam(0, 1.0f); // changed in another editor
    editor.syncControls();
    EXPECT_FALSE(editor.control(1).knob.isEnabled());
    EXPECT_TRUE(editor.control(2).button.isEnabled());
    EXPECT_FLOAT_EQ(editor.control(2).button.getAlpha(), 1.0f);
}

TEST(GenericEffectEditor, GainReductionRisesByOneAndAHalfDecibelsPerTick)
{
    // The last two arguments are the index of the key source parameter, -1 for none, and the
    // number of gain reduction meters.
    TableEffect effect(4, "Compressor", {number("Ratio", 1, 20, 4)}, -1, 1);
    GenericEffectEditor editor(effect);
    effect.gainReductionDb.store(-12.0f);
    // More reduction is shown in full on the first tick; only the way back is slowed.
    editor.tick();
    EXPECT_EQ(editor.shownGainReduction(0), -12.0f);
    effect.gainReductionDb.store(0.0f);
    // The way back takes eight ticks: 1.5 dB each makes -10.5 after the first and 0 after the
    // eighth.
    for (int t = 1; t <= 8; ++t)
    {
        editor.tick();
        EXPECT_NEAR(editor.shownGainReduction(0), -12.0f + 1.5f * t, 1e-4f) << t;
    }
    // One tick more must stay at 0 and not climb above it.
    editor.tick();
    EXPECT_EQ(editor.shownGainReduction(0), 0.0f);

    // A meter that reports a non-number shows no reduction instead of sticking.
    effect.gainReductionDb.store(std::numeric_limits<float>::quiet_NaN());
    // Comparisons with NaN are false, so a value let through here could hold the meter for good.
    editor.tick();
    EXPECT_EQ(editor.shownGainReduction(0), 0.0f);
}

TEST(GenericEffectEditor, MeterBoxesSitAtTheRightEdgeAndOnlyTheOutputTopResetsThePeak)
{
    TableEffect compander(10, "Compander", {number("Ratio", 1, 20, 4)}, -1, 2);
    GenericEffectEditor editor(compander);
    EXPECT_EQ(editor.getGrArea().getWidth(), 76);
    EXPECT_EQ(editor.getOutArea().getRight(), editor.getWidth() - 4);

    TableEffect plain(1, "Test", {number("Gain", -24, 24, 0)});
    // An effect without gain reduction gets an empty box, which leaves no gap beside the output
    // meter.
    GenericEffectEditor noGr(plain);
    EXPECT_TRUE(noGr.getGrArea().isEmpty());

    const auto out = editor.getOutArea();
    const auto gr = editor.getGrArea();
    struct Case
    {
        juce::Point<float> at;
        bool resets;
    };
    // The two middle points differ by one pixel: offset 35 from the box's top still resets and 36
    // does not. The third shows that the gain reduction box has no such zone.
    const Case cases[] = {{{(float) out.getX() + 5, (float) out.getY() + 35}, true},
                          {{(float) out.getX() + 5, (float) out.getY() + 36}, false},
                          {{(float) gr.getX() + 5, (float) gr.getY() + 5}, false}};
    for (const auto& c : cases)
    {
        // The peak is stored anew for each case, so a reset in one does not decide the next. A
        // level of 0.5 is -6.02 dB, shown as "-6.0".
        compander.outPeakHoldLeft.store(0.5f);
        editor.tick();
        ASSERT_EQ(editor.outputMeter().peakText, "-6.0");
        editor.mouseDown(mouseEventOn(editor, c.at));
        EXPECT_EQ(editor.outputMeter().peakText == "-inf", c.resets) << c.at.toString();
    }
}

TEST(GenericEffectEditor, KeySourceComboShowsInternalAndTheCurrentSource)
{
    TableEffect effect(4, "Compressor", {choice("Key Source", "@key", 6000)}, 0);
    GenericEffectEditor editor(effect);
    auto& key = editor.control(0);
    ASSERT_EQ(key.kind, Kind::keySourceKind);
    EXPECT_EQ(key.combo.getNumItems(), 1);
    // Item ids are the source id plus one, because a JUCE combo box uses 0 for "nothing selected";
    // source 0 is therefore item 1.
    EXPECT_EQ(key.combo.getItemId(0), 1);
    EXPECT_EQ(key.combo.getItemText(0), "Internal") << "the short list's own input";
    EXPECT_EQ(key.combo.getSelectedId(), 1);

    effect.keySourceName = [](int id) { return id == 5 ? juce::String("Vocal 2") : juce::String(); };
    effect.setParam(0, 5.0f);
    // The last argument asks for the full list. Without it the combo holds just the own input and
    // the current source, here source 5 as item 6.
    editor.fillKeyCombo(key, 0, false);
    ASSERT_EQ(key.combo.getNumItems(), 2);
    EXPECT_EQ(key.combo.getItemText(1), "Vocal 2");
    EXPECT_EQ(key.combo.getSelectedId(), 6);

    effect.keyOptions = [] {
        return std::vector<KeyOption>{{0, "Own input", true}, {3, "Bass", false}, {12, "Pad", true}};
    };
    // The full list does not offer source 5, but the parameter still points to it. The combo keeps
    // item 6 selected and marks it, rather than seeming to have switched to another source.
    editor.fillKeyCombo(key, 0, true);
    EXPECT_EQ(key.combo.getItemText(0), "Internal") << "the own input reads alike in every list";
    EXPECT_EQ(key.combo.getSelectedId(), 6);
    EXPECT_EQ(key.combo.getText(), "(not available)");
    EXPECT_FALSE(key.combo.isItemEnabled(4)) << "a source that may not be chosen is dimmed";
    EXPECT_TRUE(key.combo.isItemEnabled(13));

    // Back from item to source: 13 - 1 = 12, and item 1 gives 0 for the effect's own input.
    key.combo.setSelectedId(13, juce::sendNotificationSync);
    EXPECT_EQ(effect.getParam(0), 12.0f);
    key.combo.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(effect.getParam(0), 0.0f);

    // The light refresh names a source from the last full list when the name hook is gone.
    effect.keySourceName = nullptr;
    effect.setParam(0, 12.0f);
    editor.fillKeyCombo(key, 0, false);
    EXPECT_EQ(key.combo.getText(), "Pad");
}

TEST(GenericEffectEditor, ExtraSourceButtonCountsTheSetSources)
{
    TableEffect effect(4, "Compressor", {choice("Key Source", "@key", 6000)}, 0);
    GenericEffectEditor editor(effect);
    auto& key = editor.control(0);
    EXPECT_EQ(key.extraButton.getButtonText(), "+");
    // The slots are written directly, so the button has to be told to count again.
    effect.extraKeySources[0].store(7);
    effect.extraKeySources[1].store(9);
    editor.updateExtraButton(key);
    EXPECT_EQ(key.extraButton.getButtonText(), "+2");
    // 0x59 is 89 of 255, an alpha of about 35 percent, so the tint marks the button without
    // covering what is behind it.
    EXPECT_EQ(key.extraButton.findColour(juce::TextButton::buttonColourId).getAlpha(), 0x59);

    // This pick clears the extra sources, and the count goes from the button with them.
    KeySearch::applyExtraPick(effect, 1);
    editor.updateExtraButton(key);
    EXPECT_EQ(key.extraButton.getButtonText(), "+");
}

// Regression: the help text promised eight sources whatever the effect sums. A source left in a slot
// beyond the effect's limit is not heard, so the button does not count it either.
TEST(GenericEffectEditor, ExtraSourceButtonCountsTheOfferedSlotsAndNamesTheEffectsLimit)
{
    TableEffect effect(4, "Compressor", {choice("Key Source", "@key", 6000)}, 0);
    GenericEffectEditor editor(effect);
    auto& key = editor.control(0);
    EXPECT_EQ(key.extraButton.getTooltip(),
              "Add more key sources (up to 3 in total). All selected sources are summed.");
    // Slot 5 lies beyond the effect's limit, so the button stays at "+" although the slot is
    // filled; slot 1 below is within it and counts.
    effect.extraKeySources[5].store(7);
    editor.updateExtraButton(key);
    EXPECT_EQ(key.extraButton.getButtonText(), "+");
    effect.extraKeySources[1].store(9);
    editor.updateExtraButton(key);
    EXPECT_EQ(key.extraButton.getButtonText(), "+1");
}

namespace
{
/** The tallest run of meter-well pixels in one column of the band left of the output meter. */
int tallestWellLeftOfOut(const juce::Image& image, juce::Rectangle<int> out)
{
    const juce::Colour well(0xff101014);
    int tallest = 0;
    // Looks at the 80 px beside the output meter. The lower bound keeps x from going negative when
    // that meter is near the left edge.
    for (int x = juce::jmax(0, out.getX() - 80); x < out.getX(); ++x)
    {
        int run = 0;
        for (int y = out.getY(); y < out.getBottom(); ++y)
        {
            const auto p = image.getPixelAt(x, y);
            // Adds up the differences of the three channels; a sum under 6 still counts, which
            // allows for slight rounding in the drawing.
            const bool isWell = std::abs(p.getRed() - well.getRed()) +
                                    std::abs(p.getGreen() - well.getGreen()) +
                                    std::abs(p.getBlue() - well.getBlue()) <
                                6;
            // Any other pixel ends the run. Scattered dark pixels, such as those in text,
            // therefore do not add up to something that looks like a meter.
            run = isWell ? run + 1 : 0;
            tallest = juce::jmax(tallest, run);
        }
    }
    return tallest;
}
} // namespace

TEST(GenericEffectEditor, AnEqShowsNoEmptyGainReductionBoxInAnyTheme)
{
    // Lives outside the loop, and each theme is applied before the editors drawn in it are made.
    ThemedLookAndFeel themes;
    for (const auto& theme : Theme::builtInPresets())
    {
        SCOPED_TRACE(theme.name.toStdString());
        themes.apply(theme.values);
        // Type 2 is the counterexample: it must show a meter, which proves that the pixel search
        // finds one in this theme. Without it, the checks on the other two could pass because the
        // well's colour had changed.
        for (int type : {2, 3, 33})
        {
            auto effect = createEffect(type);
            GenericEffectEditor editor(*effect);
            editor.tick();
            const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
            if (type != 2)
                saveArtefact(image, "eq-without-gr-" + effect->name().replaceCharacter(' ', '_') + "-" +
                                        theme.name.replaceCharacter(' ', '_'));
            // Half the output box's height parts the two cases: a real meter is taller, and stray
            // dark shapes stay below it.
            const int tallest = tallestWellLeftOfOut(image, editor.getOutArea());
            if (type == 2)
                EXPECT_GT(tallest, editor.getOutArea().getHeight() / 2) << "the Gate keeps its GR meter";
            else
            {
                EXPECT_TRUE(editor.getGrArea().isEmpty()) << effect->name();
                EXPECT_LT(tallest, editor.getOutArea().getHeight() / 2) << effect->name();
            }
        }
    }
}

TEST(GenericEffectEditor, AChoiceStoredOutOfRangeStillShowsItsNearestChoice)
{
    // Regression: pills lit only the choice equal to the stored value, so a value past either end lit
    // none, and a cycle button stepped from the raw value instead of the choice it showed.
    TableEffect effect(2, "Test",
                       {choice("Room", "Room|Hall|Plate", 2), choice("Live Mode", "Follow|Always on", 1)});
    GenericEffectEditor editor(effect);
    auto& live = editor.control(1);
    ASSERT_EQ(live.kind, Kind::pillsKind);
    // With two choices, 7 is shown as the last one and -3 as the first. NaN has no nearest choice
    // and falls to the first.
    for (const auto& [stored, shown] :
         {std::pair{7.0f, 1}, std::pair{-3.0f, 0}, std::pair{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        // Stored straight into the parameter, past setParam(), so that the odd value is really
        // there when the editor reads it.
        effect.params[1].store(stored);
        editor.syncControls();
        EXPECT_EQ(live.pills[shown]->getToggleState(), true) << stored;
        // Exactly one pill may be lit, so the other is checked as well.
        EXPECT_EQ(live.pills[1 - shown]->getToggleState(), false) << stored;
    }
    auto& room = editor.control(0);
    // 5 is shown as PLATE, index 2, so a click wraps to index 0. Further down, -4 is shown as
    // ROOM, index 0, and a click gives HALL, index 1.
    effect.params[0].store(5.0f);
    editor.syncControls();
    EXPECT_EQ(room.button.getButtonText(), "PLATE");
    room.button.onClick();
    EXPECT_EQ(room.button.getButtonText(), "ROOM") << "the next choice after the one shown";
    effect.params[0].store(-4.0f);
    editor.syncControls();
    EXPECT_EQ(room.button.getButtonText(), "ROOM");
    room.button.onClick();
    EXPECT_EQ(room.button.getButtonText(), "HALL");
}

TEST(GenericEffectEditor, AValueWrittenElsewhereShowsInItsControlWithoutATick)
{
    // The web remote, learned MIDI, a preset, a scene or another editor: each writes through the one path,
    // and the open editor shows it as it is made, with no timer tick in between.
    P base = choice("Base", "ms|Tempo", 1);
    P time = number("Time", 1, 2000, 250);
    // The index counts in the effect's table below, where Base is the third entry.
    time.enableParam = 2;
    time.enableValue = 0;
    // Declared first so that it outlives the effect and the editor. Placing the effect in it is
    // what lets the write path find the open editor.
    EditSession session;
    TableEffect effect(2, "Test",
                       {number("Gain", -24, 24, 0), choice("Listen", "Off|On", 1), base, time,
                        choice("Room", "Room|Hall|Plate", 2), choice("Live Mode", "Follow|Always on", 1)});
    GenericEffectEditor editor(session.place(effect));
    ASSERT_EQ(editor.control(0).kind, Kind::knobKind);
    ASSERT_EQ(editor.control(1).kind, Kind::toggleKind);
    ASSERT_EQ(editor.control(4).kind, Kind::cycleKind);
    ASSERT_EQ(editor.control(5).kind, Kind::pillsKind);
    const auto source = EffectEdit::Source::remote;

    // No syncControls() or tick() appears after any write here, so each check passes only if the
    // write itself updated the control.
    EffectEdit::write(effect, 0, -7.5f, source);
    EXPECT_EQ(editor.control(0).knob.getValue(), -7.5);
    EXPECT_EQ(editor.control(0).valueLabel.getText(), "-7.5");

    // Each of these writes names a different source, as the editor must follow every one of them
    // and not just the remote.
    EffectEdit::write(effect, 1, 1.0f, EffectEdit::Source::learn);
    EXPECT_TRUE(editor.control(1).button.getToggleState());

    EffectEdit::write(effect, 4, 2.0f, EffectEdit::Source::preset);
    EXPECT_EQ(editor.control(4).button.getButtonText(), "PLATE");

    EffectEdit::write(effect, 5, 1.0f, EffectEdit::Source::restore);
    EXPECT_FALSE(editor.control(5).pills[0]->getToggleState());
    EXPECT_TRUE(editor.control(5).pills[1]->getToggleState());

    ASSERT_TRUE(editor.control(3).knob.isEnabled());
    // This writes parameter 2 but the check is on control 3: the change has to travel on to
    // whatever the parameter gates.
    EffectEdit::write(effect, 2, 1.0f, source);
    EXPECT_FALSE(editor.control(3).knob.isEnabled()) << "the controls a value gates follow it too";
}

TEST(GenericEffectEditor, AnEffectsOwnMoveShowsOnceTheMessageThreadHearsOfIt)
{
    EditSession session;
    auto killer = createEffect(EffectTypeId::feedbackKiller);
    ASSERT_NE(killer, nullptr);
    // Placed before the editor is opened, so that the moves delivered at the end have a session to
    // go through.
    session.place(*killer);
    killer->prepare(48000.0, 512);
    GenericEffectEditor editor(*killer);
    const int clear = FeedbackKiller::clearAll;
    auto& button = editor.control(clear).button;
    ASSERT_EQ(editor.control(clear).kind, Kind::cycleKind);
    // Runs the click handler directly: the cycle button steps from 0 to 1, which asks the effect
    // to clear.
    button.onClick();
    ASSERT_EQ(killer->getParam(clear), 1.0f);
    ASSERT_EQ(button.getButtonText(), "CLEAR");

    // Its next block lets "Clear all" go on the audio thread; the switch goes off without any tick of the
    // editor's, by the write path's hop to the message thread.
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    // run() gets a thread of its own so that the parameter changes off the message thread, as it
    // would while playing. The join comes before the checks, so nothing is read while the block is
    // still running.
    std::thread audio([&] { killer->run(left.data(), right.data(), nullptr, nullptr, 512); });
    audio.join();
    ASSERT_EQ(killer->getParam(clear), 0.0f);
    // The parameter is already 0 here while the button still shows the old choice; the two agree
    // again only after the delivery below.
    EXPECT_EQ(button.getButtonText(), "CLEAR") << "the audio thread tells nobody";
    // Stands in for the hop to the message thread: moves noted during the block are now passed to
    // the listeners, and the editor redraws its button.
    session.hub.deliverMoves();
    EXPECT_EQ(button.getButtonText(), "-");
}
