// The user's preferences: read from their settings keys, told to listeners on a change, and found by a
// control above it, through the window it was opened from, or not at all.
#include <gtest/gtest.h>

#include "app/KnobSteps.h"
#include "app/UserPreferences.h"
#include "app/WindowServices.h"
#include "support/MouseEvents.h"
#include "support/PreferencesHost.h"

namespace
{
using Values = UserPreferences::Values;

// Counts its calls and keeps a copy of the last record it was told, so a test can compare both
// after the setters have returned.
struct CountingListener : UserPreferences::Listener
{
    void userPreferencesChanged(const UserPreferences& preferences) override
    {
        ++calls;
        last = preferences.values();
    }
    int calls = 0;
    Values last;
};
} // namespace

TEST(UserPreferences, EachChoiceIsReadFromItsKeyAndAMissingKeyGivesTheDefault)
{
    struct Case
    {
        // Key and text as a settings file would hold them, spelled out here rather than taken from
        // the key constants, so a renamed key fails the test.
        std::vector<std::pair<const char*, const char*>> stored;
        Values expected;
    };
    const Case cases[] = {
        {{}, Values{}},
        {{{"reverseWheel", "1"}}, {.reverseWheel = true}},
        {{{"knobDragVertical", "1"}}, {.knobDragVertical = true}},
        {{{"fxChainHorizontal", "0"}}, {.fxChainHorizontal = false}},
        {{{"helpBalloons", "0"}}, {.helpBalloons = false}},
        {{{"reverseWheel", "1"},
          {"knobDragVertical", "1"},
          {"fxChainHorizontal", "0"},
          {"helpBalloons", "0"}},
         {.reverseWheel = true, .knobDragVertical = true, .fxChainHorizontal = false, .helpBalloons = false}},
    };
    for (const auto& c : cases)
    {
        // A new set for each case, so no key is left over from the case before.
        juce::PropertySet settings;
        for (const auto& [key, value] : c.stored)
            settings.setValue(key, value);
        UserPreferences preferences;
        // A record that held other choices takes exactly what the settings say.
        preferences.set({.reverseWheel = true,
                         .knobDragVertical = true,
                         .fxChainHorizontal = false,
                         .helpBalloons = false});
        // The record now holds the opposite of all four defaults, so a load that skipped a missing
        // key would leave its old choice standing. With just helpBalloons stored as "0",
        // reverseWheel must go from true back to false.
        preferences.load(settings);
        EXPECT_TRUE(preferences.values() == c.expected) << c.stored.size() << " keys stored";
    }

    // What the keys hold is what the accessors give back, and writing them gives the same record.
    UserPreferences written;
    written.set({.reverseWheel = true, .fxChainHorizontal = false});
    juce::PropertySet settings;
    // Here the keys come from the class's own constants and the values from its accessors. Two
    // choices differ from their defaults and two do not, so a key paired with the wrong accessor
    // can show up as a changed record.
    settings.setValue(UserPreferences::reverseWheelKey, written.reverseWheel());
    settings.setValue(UserPreferences::knobDragVerticalKey, written.knobDragVertical());
    settings.setValue(UserPreferences::fxChainHorizontalKey, written.fxChainHorizontal());
    settings.setValue(UserPreferences::helpBalloonsKey, written.helpBalloons());
    UserPreferences read;
    read.load(settings);
    EXPECT_TRUE(read.values() == written.values());
}

TEST(UserPreferences, ListenersHearEveryChangeAndNothingElse)
{
    UserPreferences preferences;
    CountingListener listener;
    preferences.addListener(&listener);
    // Both calls store what a new record already holds: reverseWheel is false by default, and an
    // empty Values is all defaults.
    preferences.setReverseWheel(false);
    preferences.set({});
    EXPECT_EQ(listener.calls, 0) << "setting what it holds is no change";

    preferences.setReverseWheel(true);
    preferences.setKnobDragVertical(true);
    preferences.setFxChainHorizontal(false);
    preferences.setHelpBalloons(false);
    // Each of the four setters turned one default around, so each gives one call.
    EXPECT_EQ(listener.calls, 4);
    EXPECT_TRUE(listener.last == (Values{.reverseWheel = true,
                                         .knobDragVertical = true,
                                         .fxChainHorizontal = false,
                                         .helpBalloons = false}));

    // The call after the removal is a real change, false to true, so a listener still registered
    // would count a fifth.
    preferences.removeListener(&listener);
    preferences.setHelpBalloons(true);
    EXPECT_EQ(listener.calls, 4);
}

TEST(UserPreferences, AControlFindsTheChoicesOfItsOwnWindowOrOfTheOneItWasOpenedFrom)
{
    juce::Component alone;
    EXPECT_TRUE(UserPreferences::at(alone) == Values{}) << "nothing answers: the defaults";

    // The hosts differ in two choices, so an answer from the wrong window cannot pass for the
    // right one.
    PreferencesHost first({.reverseWheel = true}), second({.knobDragVertical = true});
    juce::Component inFirst, inSecond, deeper;
    first.addChildComponent(inFirst);
    second.addChildComponent(inSecond);
    // Two levels below its host: the search has to go on past a parent that holds no preferences.
    inSecond.addChildComponent(deeper);
    EXPECT_TRUE(UserPreferences::at(inFirst) == Values{.reverseWheel = true});
    EXPECT_TRUE(UserPreferences::at(deeper) == Values{.knobDragVertical = true});

    // Has no parent component, as a window of its own would not; its one link to the first host is
    // the component it names as its opener.
    struct Opened : juce::Component, WindowServices::Opener
    {
        juce::Component* openedFrom() const override { return from; }
        juce::Component* from = nullptr;
    } opened;
    juce::Component control;
    opened.addChildComponent(control);
    // The opener is a control inside the first host, not the host itself, so the search has to
    // climb again from there.
    opened.from = &inFirst;
    EXPECT_TRUE(UserPreferences::at(control) == Values{.reverseWheel = true});

    // A change in the window reaches a control already open, at its next gesture.
    first.preferences.setReverseWheel(false);
    // The choices are looked up at each call; a copy kept from the earlier lookup would still say
    // true.
    EXPECT_FALSE(UserPreferences::at(control).reverseWheel);
}

// Guards against knobs of two windows sharing one drag direction: each follows its own window's choice.
TEST(UserPreferences, SteppedKnobsOfTwoWindowsDragTheirOwnWay)
{
    KnobSteps::SteppedSlider sideways, upright;
    for (auto* knob : {&sideways, &upright})
    {
        knob->setRange(0.0, 100.0);
        knob->setSize(200, 200);
    }
    // Declared after the knobs, so the hosts are destroyed before the knobs they were given.
    const PreferencesHost first(sideways, {}), second(upright, {.knobDragVertical = true});
    struct Case
    {
        juce::Point<float> to;
        double sideways, upright;
    };
    // Drags start at 100, 100 with the value at 50. Moving 25 pixels right takes the sideways knob
    // to 60 and leaves the upright one at 50; 25 up does the reverse. The last case goes left and
    // down at once, which lowers both to 40.
    for (const auto& c : {Case{{125.0f, 100.0f}, 60.0, 50.0}, Case{{100.0f, 75.0f}, 50.0, 60.0},
                          Case{{75.0f, 125.0f}, 40.0, 40.0}})
    {
        for (auto* knob : {&sideways, &upright})
        {
            // Back to the middle before each drag, so the expected values do not build on the case
            // before.
            knob->setValue(50.0, juce::dontSendNotification);
            knob->beginStepDrag(mouseEventOn(*knob, {100.0f, 100.0f}));
            knob->stepDrag(mouseEventOn(*knob, c.to));
            // No mouse release is sent, so the drag is ended by hand before the next one begins.
            knob->dragging = false;
        }
        EXPECT_DOUBLE_EQ(sideways.getValue(), c.sideways) << "to " << c.to.x << "," << c.to.y;
        EXPECT_DOUBLE_EQ(upright.getValue(), c.upright) << "to " << c.to.x << "," << c.to.y;
    }
    EXPECT_TRUE(sideways.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_TRUE(upright.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}
