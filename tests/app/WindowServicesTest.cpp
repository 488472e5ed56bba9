// How a control finds a service: the nearest component that answers it, itself or through the registry it
// holds, past the opener of a window to the component it was opened from; and how long an offer stands.
#include <gtest/gtest.h>

#include "app/WindowServices.h"
#include "support/ServicesWindow.h"

#include <memory>

namespace
{
/** An owner of the file-dialog gate: it says whether a dialog may open as it is told. */
struct Gate : WindowServices::FileDialogs
{
    bool mayOpenFileDialog() override { return open; }
    bool open = true;
};

/** A component that answers the gate itself, as a test's stand-in window does. */
struct GateComponent : juce::Component, Gate
{
};

/** A window opened from a control of another window. */
struct Opened : juce::Component, WindowServices::Opener
{
    juce::Component* openedFrom() const override { return from; }
    juce::Component* from = nullptr;
};
} // namespace

TEST(WindowServices, AControlFindsTheNearestAnswerItselfOrInTheRegistryAboveAndPastItsOpener)
{
    struct Case
    {
        const char* where;
        bool offered;     // the owner offers itself in the window's registry
        bool gateBetween; // a component between the control and the window answers itself
        bool inOpened;    // the control sits in a window opened from the window's content
        int expected;     // 0: none, 1: the registry's owner, 2: the component between
    };
    const Case cases[] = {
        {"in the window", true, false, false, 1},
        {"in a window opened from it", true, false, true, 1},
        {"below a nearer answer", true, true, false, 2},
        {"in an opened window below a nearer answer", true, true, true, 2},
        {"with nothing offered", false, false, false, 0},
        {"in an opened window with nothing offered", false, false, true, 0},
        {"with only a nearer answer", false, true, false, 2},
    };
    for (const auto& c : cases)
    {
        ServicesWindow window;
        Gate owner;
        WindowServices::Offers offers(window.registry);
        if (c.offered)
            offers.add<WindowServices::FileDialogs>(owner);
        GateComponent between;
        juce::Component plain, control;
        juce::Component& middle = c.gateBetween ? static_cast<juce::Component&>(between) : plain;
        window.addChildComponent(middle);
        Opened opened;
        juce::Component anchor;
        if (c.inOpened)
        {
            middle.addChildComponent(anchor);
            opened.from = &anchor;
            opened.addChildComponent(control);
        }
        else
        {
            middle.addChildComponent(control);
        }
        WindowServices::FileDialogs* const expected[] = {nullptr, &owner, &between};
        EXPECT_EQ(WindowServices::find<WindowServices::FileDialogs>(control), expected[c.expected])
            << c.where;
        EXPECT_EQ(WindowServices::find<MixerUndo::Target>(control), nullptr)
            << c.where << ": a service no one offers";
    }
}

TEST(WindowServices, AnOfferStandsWhileItsOffersLiveAndALaterOwnersOfferOutlivesAnEarlierOne)
{
    ServicesWindow window;
    juce::Component control;
    window.addChildComponent(control);
    Gate first, second;
    auto firstOffers = std::make_unique<WindowServices::Offers>(window.registry);
    firstOffers->add<WindowServices::FileDialogs>(first);
    EXPECT_EQ(WindowServices::find<WindowServices::FileDialogs>(control), &first);
    {
        WindowServices::Offers secondOffers(window.registry);
        secondOffers.add<WindowServices::FileDialogs>(second);
        EXPECT_EQ(WindowServices::find<WindowServices::FileDialogs>(control), &second)
            << "the later owner answers";
        firstOffers.reset();
        EXPECT_EQ(WindowServices::find<WindowServices::FileDialogs>(control), &second)
            << "the earlier owner going leaves the later one's offer";
    }
    EXPECT_EQ(WindowServices::find<WindowServices::FileDialogs>(control), nullptr) << "both offers went";
}

TEST(WindowServices, TheUndoAControlFindsStepsTheRealHistoryOfTheWindowsMixer)
{
    UndoServicesWindow window;
    juce::Component control;
    window.addChildComponent(control);
    window.moveFader(-12.0);
    ASSERT_TRUE(MixerUndo::step(WindowServices::find<MixerUndo::Target>(control), false));
    EXPECT_EQ(window.fader(), 0.0);
    ASSERT_TRUE(MixerUndo::step(WindowServices::find<MixerUndo::Target>(control), true));
    EXPECT_EQ(window.fader(), -12.0);
}
