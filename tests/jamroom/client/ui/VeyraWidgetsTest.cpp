/*
 * Checks the card's row layout and the small widgets it holds, by exact bounds, texts and pixels.
 * A card is filled with rows first, then asked for its preferred height at a width and set to that
 * size, which places the children. The expected numbers follow from 8 px of padding on all sides,
 * 26 px for a title and a gap that depends on the kinds of the neighbouring rows. The last test
 * puts the widgets together in one card and samples the rendered picture.
 */
#include "jamroom/client/ui/VeyraWidgets.h"

#include "app/Theme.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

using VeyraUi::Card;

namespace
{
std::unique_ptr<juce::Component> box()
{
    return std::make_unique<juce::Component>();
}
} // namespace

TEST(VeyraCard, EmptyUntitledCardIsSixteenHighAndNamedVeyra)
{
    Card card({}, {});
    // Nothing but the padding remains, 8 px above and 8 below.
    EXPECT_EQ(card.preferredHeight(300), 16);
    EXPECT_EQ(card.getTitle(), "Veyra");
}

TEST(VeyraCard, RowSpacingFollowsFixedAndAutomaticItems)
{
    Card card("T", {});
    // Plain components without a preferred size, so the bounds come from the card's rules alone.
    auto a = box(), b = box(), c = box(), d = box(), e = box();
    // The number beside a component is its fixed width, with 0 for a share of what is left. The
    // inner width is 216 - 16 = 200, so two sharing items with 2 px between them get 99 each.
    card.addRow({{a.get(), 0}, {b.get(), 0}}, 30);  // all shared: 2 px
    // One fixed item widens the gap to 6 px: 200 - 50 - 6 leaves 144 for the sharing one, and the
    // fixed one starts at 8 + 144 + 6 = 158.
    card.addRow({{c.get(), 0}, {d.get(), 50}}, 30); // one fixed: 6 px
    card.addRow({{e.get(), 0}, {nullptr, 0}}, -1);  // automatic: none
    card.setSize(216, card.preferredHeight(216));
    // Top padding, title, three rows of 30 with 6 px between them, bottom padding: 144. The
    // automatic row counts 30 here as well, although its height was given as -1.
    EXPECT_EQ(card.getHeight(), 8 + 26 + 30 + 6 + 30 + 6 + 30 + 8);
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(8, 34, 99, 30));
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(109, 34, 99, 30));
    EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(8, 70, 144, 30));
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(158, 70, 50, 30));
    EXPECT_EQ(e->getY(), 106);
}

TEST(VeyraCard, ButtonInTallRowIsThirtyHighAndCentred)
{
    Card card({}, {});
    juce::TextButton button("Go");
    card.addRow({{&button, 0}}, 40);
    card.setSize(200, card.preferredHeight(200));
    // The button keeps 30 px of the 40 px row. The spare 10 are split, so it starts at 8 + 5 = 13.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(8, 13, 184, 30));
}

TEST(VeyraCard, ShortCardCutsTheRowAtTheInnerEdgeAndZeroesTheRest)
{
    Card card({}, {});
    auto a = box(), b = box(), c = box();
    card.addRow({{a.get(), 0}}, 30);
    card.addRow({{b.get(), 0}}, 30);
    card.addRow({{c.get(), 0}}, 30);
    card.setSize(200, 60); // inner room 44: 30 + 6 gap, then 8 of the second row
    EXPECT_EQ(a->getHeight(), 30);
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(8, 44, 184, 8));
    EXPECT_EQ(c->getHeight(), 0);
    // 52 is the inner bottom edge, 60 - 8. A row without room must not be placed below it, even at
    // zero height.
    EXPECT_LE(c->getY(), 52);
}

TEST(VeyraCard, SeparatorRowsAreRecordedAtEveryLayout)
{
    Card card({}, {});
    card.addSeparator();
    card.setSize(100, card.preferredHeight(100));
    // Exactly one entry after the layout. The list has to be rebuilt by a layout rather than
    // appended to, or old lines would pile up with each resize.
    ASSERT_EQ(card.separators.size(), 1u);
    EXPECT_EQ(card.separators[0], juce::Rectangle<int>(8, 8, 84, 1));
}

TEST(VeyraCard, AutomaticWordsRowGrowsWithWrappedText)
{
    Card one({}, {}), many({}, {});
    one.addLine(new VeyraUi::Words("Short", juce::Colours::white, false, 14.0f, juce::Justification::topLeft),
                6);
    many.addLine(new VeyraUi::Words("A line that is long enough to wrap over several lines at this width",
                                    juce::Colours::white, false, 14.0f, juce::Justification::topLeft),
                 6);
    // The padding of 16 plus at least 18 for a single line of 14 px text.
    EXPECT_GE(one.preferredHeight(200), 16 + 18);
    EXPECT_GT(many.preferredHeight(200), one.preferredHeight(200) + 20);
    // Less 16 px of padding, 36 leaves exactly 20 and 3 leaves a negative width. Both are measured
    // at 20, so the heights agree.
    EXPECT_EQ(one.preferredHeight(3), one.preferredHeight(36)); // never measured narrower than 20
}

TEST(VeyraLevel, RisesAtOnceAndFallsInSeventeenCalls)
{
    VeyraUi::Level level;
    // A value this small counts as silence and reads as exactly 0.
    level.setLevel(0.001f);
    EXPECT_FLOAT_EQ(level.level, 0.0f);
    level.setLevel(1.0f);
    EXPECT_FLOAT_EQ(level.level, 1.0f);
    // Each quiet call takes off 0.06: after 16 calls 1 - 0.96 = 0.04 is left, and the 17th stops
    // at 0 instead of passing below it.
    for (int i = 0; i < 16; ++i)
        level.setLevel(0.0f);
    EXPECT_NEAR(level.level, 0.04f, 1e-4);
    level.setLevel(0.0f);
    EXPECT_FLOAT_EQ(level.level, 0.0f);
}

TEST(VeyraVolume, ValueTextsAndStepGrid)
{
    VeyraUi::Volume volume("Ann");
    // The scale is linear in decibels, 38 dB over the whole travel: 0.8 * 38 = 30.4 dB below unity
    // gain and 7.6 above it.
    EXPECT_EQ(volume.getTextFromValue(0.8), "0.0 dB");
    EXPECT_EQ(volume.getTextFromValue(0.0), "-30.4 dB");
    EXPECT_EQ(volume.getTextFromValue(1.0), "7.6 dB");
    EXPECT_EQ(volume.getTitle(), "Volume of Ann");
    volume.setValue(0.5, juce::dontSendNotification);
    // 38 dB in 76 steps makes half a decibel a step. On the grid, value times 76 is a whole
    // number, up to floating-point error.
    const double steps = volume.getValue() * 76.0;
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
}

TEST(VeyraPerson, RightClickOpensTheMenuOnlyWhenSet)
{
    VeyraUi::Person person("  ann", "Owner", juce::Colours::blue);
    EXPECT_EQ(person.getTitle(), "  ann, Owner");
    person.setHandle("@ann");
    // The handle goes between the name and the role, and the name's leading blanks stay as they
    // were given.
    EXPECT_EQ(person.getTitle(), "  ann @ann, Owner");
    int opened = 0;
    const auto click = [&](juce::ModifierKeys mods)
    {
        // Built by hand and passed straight to mouseDown, so the test needs no window on screen.
        // The person is both the component hit and the one the event started on.
        juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f,
                           0.0f, 0.0f, &person, &person, juce::Time::getCurrentTime(), {},
                           juce::Time::getCurrentTime(), 1, false);
        person.mouseDown(e);
    };
    click(juce::ModifierKeys::rightButtonModifier); // no menu hook: nothing
    person.onMenu = [&] { ++opened; };
    // With the hook now set, a left click must still leave the menu shut.
    click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(opened, 0);
    click(juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(opened, 1);
}

TEST(VeyraWidgets, CardOfWidgetsRendersForPeople)
{
    Card card("IN ROOM", "2 of 4");
    // keep hands back the pointer it was given, so the widget can be set up after the card has
    // taken it. Nothing is deleted here: the card has to own it.
    auto* person = card.keep(new VeyraUi::Person("Ann", "Owner", Theme::accentBlue));
    person->setHandle("@ann");
    auto* lock = card.keep(new VeyraUi::Lock());
    card.addRow({{person, 0}, {lock, 20}}, 40);
    auto* level = card.keep(new VeyraUi::Level());
    auto* volume = card.keep(new VeyraUi::Volume("Ann"));
    volume->setValue(0.8, juce::dontSendNotification);
    level->setLevel(0.3f);
    card.addRow({{level, 0}, {volume, 80}}, 30);
    auto* words = new VeyraUi::Words("Connected, private room", Theme::textDim, false, 14.0f,
                                     juce::Justification::topLeft);
    words->dotColour = Theme::meterGreen.getARGB();
    card.addLine(words, 6);
    // Sizing runs the layout, so it must come after the last row and before the snapshot and the
    // bounds below.
    card.setSize(260, card.preferredHeight(260));
    const auto image = card.createComponentSnapshot(card.getLocalBounds());
    EXPECT_TRUE(saveArtefact(image, "jamroom/widgets-card").existsAsFile());
    // The level bar is lit at its left end, dark at its right.
    const auto lb = level->getBounds();
    EXPECT_EQ(image.getPixelAt(lb.getX() + 2, lb.getCentreY()), Theme::meterGreen);
    EXPECT_EQ(image.getPixelAt(lb.getRight() - 2, lb.getCentreY()), Theme::meterBg);
}
