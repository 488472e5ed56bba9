#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yProxy.h"

#include <functional>

/** The donation window: one card per way of supporting the program and the button with which the user
    confirms having donated. The splash owns it while the start-up donation offer waits.
    Thread: message
*/
namespace VellDonation
{
/** One way to pay. */
struct Entry
{
    juce::String label;
    juce::uint32 accent = 0xffffffff;
    juce::String line1, line2;
    juce::Image qr;
};

/** The payment entries of this build. */
std::vector<Entry> entries();

class Dialog : public juce::Component
{
public:
    /** The confirm callback runs once, when the user presses "I already donate". */
    explicit Dialog(std::function<void()> onConfirm, std::vector<Entry> entries = VellDonation::entries());

    void paint(juce::Graphics&) override;
    void resized() override;

    /** The card's left edge and height for entry i. */
    juce::Rectangle<int> cardBounds(int i) const;

    juce::TextButton& confirmButton() noexcept { return confirm; }

private:
    bool hasQr = false;
    juce::TextButton confirm{"I already donate"};
    std::function<void()> onConfirm;
    juce::OwnedArray<A11y::Proxy> proxies;
    std::vector<Entry> payment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Dialog)
};

/** The window around the dialog; its close button and close requests do nothing. */
class Window : public juce::DocumentWindow
{
public:
    explicit Window(std::function<void()> onConfirm);
    void closeButtonPressed() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace VellDonation
