#pragma once

#include "docks/AccountButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace AccountUi
{
/** A clickable line of the account panel: a status dot, the label and a grey detail at the right.
    Thread: message
*/
class Row : public juce::Button
{
public:
    Row() : juce::Button({}) {}

    juce::String detail;
    /** -1 none, 0 grey, 1 yellow, 2 green. */
    int dot = -1;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Row)
};

/** The account pop-up: avatar, name and address, Sign In while nobody is signed in, and rows to the jam
    room, the user's devices, remote help and the update check. It reads the host once when it is made;
    a row closes the pop-up before it runs its hook.
    Thread: message
*/
class Panel : public juce::Component
{
public:
    explicit Panel(Host& host);

    static constexpr int panelWidth = 330, rowHeight = 30;

    juce::TextButton& getSignInButton() noexcept { return signInButton; }
    Row& getJamRow() noexcept { return jamRow; }
    Row& getDevicesRow() noexcept { return devicesRow; }
    Row& getHelpRow() noexcept { return helpRow; }
    Row& getSupportRow() noexcept { return supportRow; }
    Row& getUpdatesRow() noexcept { return updatesRow; }
    bool isSignedIn() const noexcept { return signedIn; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void wire(juce::Button& control, std::function<void()> Host::*hook);
    int heightForRows() const;

    Host& host;
    bool signedIn = false;
    juce::String name, line;
    juce::TextButton signInButton;
    Row jamRow, devicesRow, helpRow, supportRow, updatesRow;
    bool devicesShown = false, helpShown = false, supportShown = false;
    int jamLine = 0, helpLine = 0, updatesLine = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};
} // namespace AccountUi
