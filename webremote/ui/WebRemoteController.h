#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "setup/SetupMenuWindow.h"
#include "webremote/ui/WebRemoteHost.h"

#include <memory>

class CommandRegistry;
class KeyCommandsController;
class MixerUndoController;
class ScenesController;

/** A window's side of the web remote: attaches the window's frame to the host while the controller
    lives, and shows the window's Web Remote dialog (on or off, the addresses, the PIN, the phones and the
    pairing QR code) and its warning of wrong PINs piling up, over the window. Thread: message */
class WebRemoteController : public SetupMenuWindow
{
public:
    /** The window's controllers a phone reaches: its scenes, its key commands and their registry, and
        its mixer's undo. They outlive the controller. */
    struct Window
    {
        ScenesController& scenes;
        KeyCommandsController& keys;
        CommandRegistry& commands;
        MixerUndoController& undo;
    };

    /** Attaches `frame` to the host until the controller goes or `detach`; the dialogs show over
        `dialogParent`. */
    WebRemoteController(WebRemoteHost& host, WebRemoteHost::Frame& frame, juce::Component& dialogParent);
    /** Attaches a frame of its own over the window's controllers; the dialogs show over `dialogParent`,
        which is drawn again when a pad's key changes. */
    WebRemoteController(WebRemoteHost& host, const Window& window, juce::Component& dialogParent);
    ~WebRemoteController() override;

    /** Nothing of the host reaches the window from now on, as it comes down. */
    void detach() noexcept;

    /** The Web Remote dialog; nothing while the host has no server. */
    void showDialog();
    void showFromSetupMenu() override { showDialog(); }
    juce::String dialogText();
    /** The dialog's choice: 1 on/off, 2 new PIN, 3 forget phones, 4 new code, 0 close. */
    void handleDialogResult(int result);
    /** Tells the user that someone keeps typing wrong PINs and offers a new one. */
    void tellOfWrongPins(int count);

private:
    class WindowFrame;

    WebRemoteHost& host;
    /** The frame made over a window's controllers; null when the frame was handed in. */
    std::unique_ptr<WindowFrame> ownFrame;
    WebRemoteHost::Frame& frame;
    juce::Component& parent;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WebRemoteController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebRemoteController)
};
