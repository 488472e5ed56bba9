/*
 * Checks typing a value into a slider, from the text readers up to the box that a double click
 * opens. The first tests feed strings to the two parsers and then to applyTypedValue, which clamps
 * to the slider's range and leaves the value alone when the text is refused. The last two open the
 * real box on a desktop window, so they need a display and a running message loop. They reach the
 * box through the current popup and wait for it to be deleted before going on.
 */
#include "app/GlassPopup.h"
#include "app/ValueEntry.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Handed to parseDecibels as the value that "off" and the infinity spellings stand for.
constexpr double floorDb = -60.0;

// The box in the popup now open, or null when there is none or it holds something else. The caller
// does not own it, and the pointer dangles once the popup has closed.
ValueEntry::Box* openBox()
{
    auto* popup = GlassPopup::current();
    return popup != nullptr ? dynamic_cast<ValueEntry::Box*>(popup->getContent()) : nullptr;
}

using TypedSlider = ValueEntry::TypeInOnDoubleClick<juce::Slider>;

/** A window of 300 x 200 at 200, 200 for a slider to stand in. */
void putOnDesktop(juce::Component& window)
{
    window.setBounds(200, 200, 300, 200);
    window.addToDesktop(0);
    window.setVisible(true);
}
} // namespace

namespace
{
// The value is compared just when ok is true; refused texts carry 0.0 as a filler.
struct ParseCase
{
    const char* text;
    bool ok;
    double value;
};

void expectReads(const std::function<bool(const juce::String&, double&)>& parse,
                 std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases)
    {
        // A number no case expects, so a parser that writes to its result and then refuses is
        // caught.
        double value = 12345.0;
        EXPECT_EQ(parse(c.text, value), c.ok) << "\"" << c.text << "\"";
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 12345.0)
            << "\"" << c.text << "\" (a refusal leaves the result)";
    }
}
} // namespace

TEST(ValueEntry, ParseNumberReadsCommasUnitsAndThousands)
{
    // A trailing k multiplies by 1000, with or without a space, while other text after the number
    // is ignored: "-6 dB" gives -6 and "1-2" stops at the second sign and gives 1. Without a digit
    // there is nothing to read, so "k" and "-" are refused.
    expectReads(ValueEntry::parseNumber, {{"2,5", true, 2.5},
                                          {"  -3.25 ", true, -3.25},
                                          {"10 k", true, 10000.0},
                                          {"2.5k", true, 2500.0},
                                          {"1 K", true, 1000.0},
                                          {"1-2", true, 1.0},
                                          {"-6 dB", true, -6.0},
                                          {"+4", true, 4.0},
                                          {"abc", false, 0.0},
                                          {"-", false, 0.0},
                                          {"+", false, 0.0},
                                          {"", false, 0.0},
                                          {"k", false, 0.0},
                                          {"dB", false, 0.0}});
}

TEST(ValueEntry, ParseDecibelsReadsLevelsAndMinusInfinity)
{
    // Stricter than the plain reader about what follows the number: dB in either case is accepted,
    // but "12 dBu" and "-3 dB x" are refused whole. Infinity gives the floor even without a minus
    // sign.
    expectReads([](const juce::String& t, double& v) { return ValueEntry::parseDecibels(t, v, floorDb); },
                {{"-3 dB", true, -3.0},
                 {"-3db", true, -3.0},
                 {"+6DB", true, 6.0},
                 {"2,5", true, 2.5},
                 {"-INF", true, floorDb},
                 {"Off", true, floorDb},
                 {"inf dB", true, floorDb},
                 {"-oo", true, floorDb},
                 {"abc", false, 0.0},
                 {"", false, 0.0},
                 {"dB", false, 0.0},
                 {"12 dBu", false, 0.0},
                 {"-3 dB x", false, 0.0}});
}

TEST(ValueEntry, TypedValuesAreClampedAndUnreadableOrEndlessOnesChangeNothing)
{
    juce::Slider slider;
    // An interval of 0 means no snapping, so 4.5 stays 4.5.
    slider.setRange(-10.0, 10.0, 0.0);
    slider.setValue(1.0, juce::dontSendNotification);
    int changes = 0;
    slider.onValueChange = [&] { ++changes; };

    struct Case
    {
        juce::String text;
        double value;
    };
    // The cases share one slider and run in order, so a refused text is expected to leave the
    // value of the case before. "25" is clamped to 10 and "-1k", read as -1000, to -10. The
    // refused texts then follow at -10, where the 400 nines would show as 10 if infinity were
    // clamped.
    const Case cases[] = {
        {"4,5", 4.5},
        {"25", 10.0},
        {"-1k", -10.0},
        {"abc", -10.0},
        {"-", -10.0},
        // Read as a number, but past the double range: infinity must not land on a range end.
        {juce::String::repeatedString("9", 400), -10.0},
    };
    for (const auto& c : cases)
    {
        ValueEntry::applyTypedValue(&slider, {}, c.text);
        EXPECT_DOUBLE_EQ(slider.getValue(), c.value) << c.text.substring(0, 12);
    }
    EXPECT_EQ(changes, 3) << "each accepted value notifies once, synchronously";

    auto decibels = [](const juce::String& t, double& v) { return ValueEntry::parseDecibels(t, v, -10.0); };
    ValueEntry::applyTypedValue(&slider, decibels, "3 dB");
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.0);
    // The plain reader would refuse "off" and leave 3, so -10 can come only from the parser passed
    // in.
    ValueEntry::applyTypedValue(&slider, decibels, "off");
    EXPECT_DOUBLE_EQ(slider.getValue(), -10.0) << "the control's own parser is used";
    // Read as a plain number this would be 3000, clamped to 10; staying at -10 shows the text was
    // refused.
    ValueEntry::applyTypedValue(&slider, decibels, "3k");
    EXPECT_DOUBLE_EQ(slider.getValue(), -10.0) << "and not the plain number reader";

    ValueEntry::applyTypedValue(nullptr, {}, "5"); // a control that is gone drops the value
}

TEST(ValueEntry, DoubleClickOpensABoxUnderTheSliderThatReturnSetsAndEscapeDrops)
{
    if (!X11Support::hasDisplay())
        GTEST_SKIP() << "no display";
    juce::Component window;
    putOnDesktop(window);
    // On the heap, so that it can be deleted further down while its box is still open.
    auto slider = std::make_unique<TypedSlider>();
    slider->setRange(0.0, 100.0, 0.0);
    slider->setValue(20.0, juce::dontSendNotification);
    slider->typeInPrompt = "Gain in dB";
    slider->typeInText = [] { return juce::String("20.0"); };
    slider->setBounds(50, 40, 100, 30);
    window.addAndMakeVisible(*slider);

    slider->mouseDoubleClick(mouseEventOn(*slider, {}, {}, 2));
    auto* box = openBox();
    ASSERT_NE(box, nullptr);
    const auto popupBounds = GlassPopup::current()->getScreenBounds();
    const auto sliderBounds = slider->getScreenBounds();
    // Centred 2 pixels below the slider. With the window at 200, 200 the slider spans 250 to 350
    // across and ends at 270, which puts the 96 x 40 popup at 252, 272. The slider's real screen
    // position is used, so the check holds if the window lands elsewhere.
    EXPECT_EQ(popupBounds,
              juce::Rectangle<int>(sliderBounds.getCentreX() - 48, sliderBounds.getBottom() + 2, 96, 40));
    auto& field = box->textField();
    EXPECT_EQ(field.getText(), "20.0");
    EXPECT_EQ(field.getDescription(), "Gain in dB");
    EXPECT_EQ(field.getHelpText(), "Type the value. Return to set, Escape to cancel.");
    EXPECT_EQ(field.getBounds(), juce::Rectangle<int>(3, 3, 78, 22));

    field.setText("150", false);
    // Turns null when the box is deleted, which a plain pointer could not show.
    juce::Component::SafePointer<ValueEntry::Box> safe(box);
    EXPECT_TRUE(field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 2000)) << "Return closes the box";
    EXPECT_DOUBLE_EQ(slider->getValue(), 100.0) << "and sets the value, clamped to the range";

    slider->mouseDoubleClick(mouseEventOn(*slider, {}, {}, 2));
    box = openBox();
    ASSERT_NE(box, nullptr);
    // A second box: the first was deleted, so both pointers have to be taken anew.
    safe = box;
    box->textField().setText("5", false);
    EXPECT_TRUE(box->textField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 2000));
    EXPECT_DOUBLE_EQ(slider->getValue(), 100.0) << "Escape changes nothing";

    // A slider deleted while its box is open: the typed value is dropped.
    slider->mouseDoubleClick(mouseEventOn(*slider, {}, {}, 2));
    box = openBox();
    ASSERT_NE(box, nullptr);
    safe = box;
    // From here the box outlives its slider, and Return must still close it.
    slider.reset();
    box->textField().setText("7", false);
    EXPECT_TRUE(box->textField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 2000));
}

TEST(ValueEntry, WithoutAPromptTheBoxIsDescribedByTheSlidersTitle)
{
    // The test binary starts a display of its own: without one this test fails rather than skips.
    ASSERT_TRUE(X11Support::hasDisplay());
    juce::Component window;
    putOnDesktop(window);
    // Neither typeInPrompt nor typeInText is set, so the box has to fall back on the slider's
    // title and its own value text.
    TypedSlider slider;
    slider.setRange(0.0, 10.0, 0.0);
    slider.setValue(2.5, juce::dontSendNotification);
    slider.setTitle("Send level");
    slider.setBounds(50, 40, 100, 30);
    window.addAndMakeVisible(slider);

    slider.mouseDoubleClick(mouseEventOn(slider, {}, {}, 2));
    auto* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textField().getDescription(), "Send level");
    EXPECT_EQ(box->textField().getText(), slider.getTextFromValue(2.5)) << "the slider's own value text";
    juce::Component::SafePointer<ValueEntry::Box> safe(box);
    box->finish(false);
    // Waits for the box to go before the slider and window are destroyed at the end of the test.
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 2000));
}
