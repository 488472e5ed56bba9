#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The toolbar's account button and its pop-up. Neither knows the account service or the jam-room
    client: every figure and action comes through the hooks of a Host that the main window fills. */
namespace AccountUi
{
/** The hooks of the account button; one that is not set counts as absent (false, 0 or empty, and the
    row it would run is left out where the panel says so). */
struct Host
{
    std::function<bool()> isSignedIn;
    std::function<juce::String()> displayName;
    std::function<juce::String()> accountLine;
    /** 0 not signed in; 1 signed in, jam-room service not connected yet; 2 connected, not in a room;
        3 in a room. */
    std::function<int()> jamState;
    std::function<juce::String()> roomName;
    std::function<juce::String()> updateStatus;
    std::function<void()> signIn;
    std::function<void()> openJamRoom;
    std::function<void()> checkForUpdates;
    std::function<void()> getHelp;
    std::function<bool()> mayGiveSupport;
    std::function<void()> openRemoteSupport;
    std::function<int()> onlineDevices;
    std::function<void()> showDevices;

    bool signedIn() const { return isSignedIn && isSignedIn(); }
    juce::String name() const { return displayName ? displayName() : juce::String(); }
    juce::String line() const { return accountLine ? accountLine() : juce::String(); }
    int state() const { return jamState ? jamState() : 0; }
};

/** The first character of the trimmed name (the trimmed fallback when the name is blank) in upper case;
    "?" when both are blank. */
juce::String initialOf(const juce::String& name, const juce::String& fallback);

/** A filled circle with the initial: accentBlue when signed in, else buttonBg. */
void drawAvatar(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& initial, bool signedIn);

/** The toolbar button: avatar, the first word of the account name (or "Sign in"), the service's name and
    an arrow. It checks its host twice a second and asks for a re-layout when its label changed.
    Thread: message
*/
class Button : public juce::Button, private juce::Timer
{
public:
    Button();
    ~Button() override;

    Host host;
    /** Called when the button's text or jam state changed, so the owner lays the toolbar out again. */
    std::function<void()> onLayoutChanged;

    static constexpr int refreshMs = 500;

    juce::String labelText() const;
    /** Compares label and jam state with the last refresh; on a change updates and re-lays out. */
    void refresh();
    /** The button refreshes on a timer of its own, every refreshMs. An owner whose tick already runs
        stops that timer here and calls refresh at that pace, so the button costs the framework's timer
        thread no wakes of its own. */
    void followOwnersTick() { stopTimer(); }
    bool refreshesOnItsOwnTimer() const noexcept { return isTimerRunning(); }
    /** The width the button wants for its current label. */
    int preferredWidth() const;

    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void timerCallback() override { refresh(); }

    juce::String lastKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Button)
};
} // namespace AccountUi
