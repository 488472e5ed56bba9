#pragma once

#include "remotehelp/HelpActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RemoteGuard;

namespace VeyraHelp
{
/** The customer's remote-help dialog: a dimmed layer over the main window with one centred card that
    shows the request for a code, the code to read out, a helper's request, the connection in progress,
    the end of the session, or the question whether a file dialog the helper's input opened may show.
    The helper's input never reaches it, and it is left out of the pictures the helper sees.
    Thread: message. */
class Sheet : public juce::Component
{
public:
    Sheet(Actions& actions, RemoteGuard& guard);

    /** Stores the status and the consent flag; rebuilds the content when the phase, the end reason or the
        consent flag changed (so countdowns repaint without resetting the buttons). */
    void update(const Status& status, bool consent);
    /** Title, body and buttons for the stored status. */
    void build();

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** The card within the sheet. */
    juce::Rectangle<int> cardBounds() const;

    std::function<void()> onClose;
    bool consent = false;
    Actions& actions;
    RemoteGuard& guard;
    Status status;
    juce::String title;
    juce::String body;
    juce::TextButton closeButton;
    juce::TextButton secondButton;
    juce::TextButton primaryButton;
    juce::TextButton copyButton;

private:
    bool personForm() const;
    void close();

    bool built = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Sheet)
};
} // namespace VeyraHelp
