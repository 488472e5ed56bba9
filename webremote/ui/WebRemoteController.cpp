// A window's Web Remote dialog and its warning of wrong PINs, over the host that runs the server.
#include "webremote/ui/WebRemoteController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "mixer/MixerUndoController.h"
#include "projects/ScenesController.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommandsController.h"
#include "webremote/ui/QrView.h"

/** What a phone asks of the window, answered by the window's own controllers. */
class WebRemoteController::WindowFrame final : public WebRemoteHost::Frame
{
public:
    WindowFrame(const Window& controllers, juce::Component& drawn, WebRemoteController& remote)
        : window(controllers), view(drawn), owner(remote)
    {
    }

    juce::StringArray remoteSceneNames() override
    {
        juce::StringArray names;
        for (const auto& scene : window.scenes.getScenes())
            names.add(scene.name);
        return names;
    }
    int remoteActiveScene() override { return window.scenes.getActiveScene(); }
    void remoteRecallScene(int index) override { window.scenes.recallScene(index); }
    void remoteRunKeyCommand(const juce::String& id) override { window.keys.runKeyCommand(id); }
    bool remoteCanUndo() override { return window.undo.undoOffered(); }
    bool remoteCanRedo() override { return window.undo.redoOffered(); }
    void remoteEditedMixer() override { window.undo.getHistory().noteEditWithoutMouse(); }
    void remotePadKeysChanged() override { view.repaint(); }
    CommandRegistry& remoteCommands() override { return window.commands; }
    void remoteWrongPinsPiledUp(int count) override { owner.tellOfWrongPins(count); }

private:
    // The struct is copied, so the caller's may be a temporary; the component and the controller
    // are held by reference and must outlive this frame.
    Window window;
    juce::Component& view;
    WebRemoteController& owner;
};

WebRemoteController::WebRemoteController(WebRemoteHost& remoteHost, WebRemoteHost::Frame& windowFrame,
                                         juce::Component& dialogParent)
    : host(remoteHost), frame(windowFrame), parent(dialogParent)
{
    // The frame belongs to the caller here and ownFrame stays empty; the frame has to live until
    // detach, as the host is given a reference.
    host.attach(frame);
}

// Builds a frame of its own over the window's controllers. ownFrame must stand before frame in the
// class, because members are initialised in that order and frame binds to what ownFrame holds. The
// frame's constructor only stores *this, which is not yet complete at that point.
WebRemoteController::WebRemoteController(WebRemoteHost& remoteHost, const Window& window,
                                         juce::Component& dialogParent)
    : host(remoteHost), ownFrame(std::make_unique<WindowFrame>(window, dialogParent, *this)),
      frame(*ownFrame), parent(dialogParent)
{
    host.attach(frame);
}

WebRemoteController::~WebRemoteController()
{
    // Runs before the members are destroyed, so the host is told to drop the frame while ownFrame
    // still holds it.
    detach();
}

void WebRemoteController::detach() noexcept
{
    host.detach(frame);
}

void WebRemoteController::tellOfWrongPins(int count)
{
    auto* server = host.server();
    // The extra sentence appears only once a try has been refused for the shared limit, so a plain
    // count of wrong PINs does not claim that phones are waiting.
    const auto limited =
        server != nullptr && server->sharedLimitReached()
            ? Lang::tr(" So many were typed that the phones which typed a wrong PIN now wait their turn, one "
                       "try every two minutes among them; other phones and the QR code still sign in.")
            : juce::String();
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Web Remote"))
            .withMessage(juce::String(count) +
                         Lang::tr(" wrong PINs were typed on the Web Remote. Someone on your network may be "
                                  "trying to guess it. A new PIN signs every phone out; the QR code of the "
                                  "Web Remote dialog signs a phone in again.") +
                         limited)
            .withButton(Lang::tr("New PIN"))
            .withButton(Lang::tr("Keep the PIN"))
            .withAssociatedComponent(&parent),
        [weak = juce::WeakReference<WebRemoteController>(this)](int answer)
        {
            // The box outlives this call, so the controller is reached through a weak reference
            // and the server is asked for again. Only answer 1 makes a new PIN, which signs every
            // phone out; any other answer changes nothing.
            if (auto* controller = weak.get(); controller != nullptr && answer == 1)
                if (auto* server = controller->host.server())
                    server->newPin();
        });
}

juce::String WebRemoteController::dialogText()
{
    auto* server = host.server();
    if (server == nullptr)
        return {};
    juce::String text = Lang::tr(server->enabled ? "Web Remote is ON" : "Web Remote is OFF") + "\n\n";
    // Returning here keeps the addresses and the PIN out of the text while the remote is off.
    if (!server->enabled)
        return text +
               Lang::tr(
                   "Turn it on to control Mute, Solo, bypass, Ducking and scenes from a phone on the same "
                   "network. Only devices of your own network can connect and they need the PIN.");
    // A port that could not be taken does not end the text: the addresses and the PIN still
    // follow.
    if (!server->isRunning())
        text << Lang::tr("The port is busy: the Remote could not start.") << "\n\n";
    text << Lang::tr("Open this address in the browser of the phone (the same Wi-Fi):") << "\n";
    const auto addresses = server->lanAddresses();
    for (auto& address : addresses)
        text << address << "\n";
    if (addresses.isEmpty())
        text << Lang::tr("(no network address found)") << "\n"
             << Lang::tr("The Remote listens on port ") << server->getPort()
             << Lang::tr(" of every network address of this computer, but the computer has no address on a "
                         "local network (Wi-Fi or cable) that a phone can open. Connect it to the phone's "
                         "network, then open this window again.")
             << "\n\n"
             << Lang::tr("In a browser on this computer, open:") << "\n"
             << server->loopbackAddress() << "\n";
    else
        text << "\n"
             << Lang::tr("Or scan the QR code with the phone (it works for 2 minutes, once).") << "\n";
    text << "\n" << Lang::tr("PIN: ") << server->getPin() << "\n";
    text << Lang::tr("Phones signed in: ") << server->phoneCount() << "\n";
    return text;
}

void WebRemoteController::showDialog()
{
    auto* server = host.server();
    if (server == nullptr)
        return;
    auto* dialog = new juce::AlertWindow(Lang::tr("Web Remote"), dialogText(),
                                         juce::MessageBoxIconType::NoIcon, &parent);
    dialog->addButton(Lang::tr("Close"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    const auto addresses = server->lanAddresses();
    // A phone cannot open this computer's loopback address, so without a network address there is nothing
    // to scan. The view stays unnamed: the dialog writes a custom component's name above it.
    if (server->enabled && server->isRunning() && !addresses.isEmpty())
    {
        // Each dialog that shows a code makes a new one and so ends the one before, which would
        // otherwise last 120 s.
        const auto code = server->makePairingCode();
        // The address already ends in a slash, so the query is simply appended; only the first
        // address goes into the code.
        dialog->addCustomComponent(new QrView(addresses[0] + "?pair=" + code));
        // handleDialogResult has no branch for 4: it goes straight on to reopening the dialog, and
        // that makes the new code.
        dialog->addButton(Lang::tr("New code"), 4);
    }
    dialog->addButton(Lang::tr(server->enabled ? "Turn off" : "Turn on"), 1);
    dialog->addButton(Lang::tr("New PIN"), 2);
    dialog->addButton(Lang::tr("Forget phones"), 3);
    DialogUtil::placeNearMouseSoon(*dialog);
    // The last argument has the dialog deleted after the callback has returned, so the raw pointer
    // is still valid inside it.
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = juce::WeakReference<WebRemoteController>(this), dialog](int result)
                                {
                                    // AlertWindow does not own its custom components, so the
                                    // QrView is deleted here. This comes before the weak check
                                    // because it is due even when the controller has gone.
                                    for (int k = dialog->getNumCustomComponents(); --k >= 0;)
                                        delete dialog->getCustomComponent(k);
                                    if (auto* controller = weak.get())
                                        controller->handleDialogResult(result);
                                }),
                            true);
}

void WebRemoteController::handleDialogResult(int result)
{
    auto* server = host.server();
    // 0 is Close or Escape and ends the round; the other buttons lead to the dialog being opened
    // again.
    if (server == nullptr || result == 0)
        return;
    if (result == 1)
        host.setEnabled(!server->enabled);
    else if (result == 2)
        server->newPin();
    else if (result == 3)
        server->forgetPhones();
    // Reopening waits for a later message because this runs inside the old dialog's callback,
    // before that dialog is deleted. The new one reads the state afresh, so its buttons, PIN and
    // phone count show the change. The controller may be gone by then, hence the weak reference.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<WebRemoteController>(this)]
        {
            if (auto* controller = weak.get())
                controller->showDialog();
        });
}
