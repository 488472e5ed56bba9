#pragma once

#include "jamroom/client/VeyraHelpActions.h"
#include "jamroom/client/VeyraModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The thin bar across the top of the main window while an invitation to a jam room waits: who invites
    to which room, the seconds left, and the Join and Decline links. It polls the client's model on its
    own timer and rings the bell once for every new invitation, and once when one of the user's own devices
    asks to control this computer.

    Thread: message
*/
class VeyraBanner : public juce::Component, public juce::Timer
{
public:
    /** A text link: bold and bright for the main action, underlined, keyboard-operable. */
    class Link : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        Link();
        void setup(const juce::String& text, const juce::String& tooltip, bool primary);
        int preferredWidth() const;
        void mouseUp(const juce::MouseEvent& event) override;
        bool keyPressed(const juce::KeyPress& key) override;
        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void focusGained(FocusChangeType) override { repaint(); }
        void focusLost(FocusChangeType) override { repaint(); }
        void paint(juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        juce::String text;
        bool primary = false;
        std::function<void()> onClick;
    };

    /** Both from the client: its room model, and its customer side of remote help. */
    VeyraBanner(VeyraModel::Actions& actions, VeyraHelp::Actions& help);
    ~VeyraBanner() override;

    /** Takes the first invitation out of the model (leaving the current room first) and joins it. */
    void join();
    /** Takes the first invitation out of the model; nothing is sent. */
    void decline();

    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Called after the banner was shown or hidden; the main window lays itself out again. */
    std::function<void()> onShowChange;
    /** Rings the bell; the main window plays it through the mixer's output. May be empty. */
    std::function<void()> ringBell;
    VeyraModel::Actions& actions;
    VeyraHelp::Actions& help;
    Link joinLink, declineLink;
    juce::String shownInviteId;
    bool helpBellRung = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeyraBanner)
};
