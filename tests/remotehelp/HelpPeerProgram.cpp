#include "HelpPeerProgram.h"
#include "ClickPatch.h"

#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "jamroom/lib/VeyraHandle.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/SupportWindow.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/HelpSheet.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/SupportWindow.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"

namespace HelpPeerProgram
{
namespace
{

/** Near the colour of the customer's patch: the helper looks for it in the picture it is shown. */
bool nearPatch(juce::Colour c)
{
    return ClickPatch::near(c, juce::Colour(ClickPatch::argb));
}

/** What a side reached, one line at a time, read by the test while the program runs. */
class Record
{
public:
    explicit Record(const juce::File& f) : file(f) {}
    void line(const juce::String& text) const { file.appendText(text + "\n", false, false, "\n"); }
    int fail(const juce::String& why) const
    {
        line("failed: " + why);
        return 1;
    }

private:
    juce::File file;
};

/** The middle of the patch-coloured area of a picture, or nothing while it shows no such area. */
std::optional<juce::Point<int>> patchIn(const juce::Image& image)
{
    juce::Rectangle<int> area;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (nearPatch(image.getPixelAt(x, y)))
            {
                area = count == 0 ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
                ++count;
            }
    // A few stray pixels of a coding step are no patch.
    if (count < 200)
        return std::nullopt;
    return area.getCentre();
}

/** A main window on screen, signed in to the service the test gave, with its jam-room client running. */
bool openMainWindow(MainWindowRig& rig, const Record& record, const VeyraAuth::Servers& servers,
                    juce::Rectangle<int> bounds)
{
    auto& main = *rig.main;
    main.jamRoom().setServers(servers);
    main.setBounds(bounds);
    main.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    main.setVisible(true);
    VeyraAuth::saveRefreshToken("stored-by-" + juce::String(getpid()));
    if (!main.ensureVeyraClient(true))
        return record.fail("the jam-room client did not start") == 0;
    if (!pumpMessagesUntil([&] { return main.jamRoom().client()->state().service == 4; }, 60000))
        return record.fail("not connected to the service, state " +
                           juce::String(main.jamRoom().client()->state().service)) == 0;
    record.line("connected to the service");
    return true;
}

void clickMiddle(juce::Component& c)
{
    PeerMouse mouse(c);
    const auto at = c.getLocalBounds().getCentre().toFloat();
    mouse.move(c, at);
    mouse.click(c, at, juce::ModifierKeys::leftButtonModifier);
}

int customer(const Record& record, const VeyraAuth::Servers& servers)
{
    MainWindowRig rig;
    if (!openMainWindow(rig, record, servers, {60, 60, 1200, 700}))
        return 1;
    auto& main = *rig.main;
    ClickPatch patch;
    main.addAndMakeVisible(patch);
    patch.setBounds(500, 300, 160, 80);
    patch.toFront(false);
    VeyraHelp::Actions& help = *main.jamRoom().client();
    auto* session = main.jamRoom().remoteSession();
    if (session == nullptr)
        return record.fail("no remote session");
    auto& customer = *session->customer;

    // Get Help, as the bottom bar's button does; the code is what the customer reads out.
    main.jamRoom().startRemoteHelp();
    if (!pumpMessagesUntil([&] { return help.helpStatus().phase == 2; }, 30000))
        return record.fail("no code, phase " + juce::String(help.helpStatus().phase) + ", end " +
                           juce::String(help.helpStatus().endReason) + " " + help.helpStatus().detail);
    record.line("code " + help.helpStatus().code);

    if (!pumpMessagesUntil([&] { return help.helpStatus().phase == 3; }, 120000))
        return record.fail("no helper asked, phase " + juce::String(help.helpStatus().phase));
    record.line("asked by " + help.helpStatus().peerName);

    // The customer allows it on the sheet.
    if (!pumpMessagesUntil(
            [&] { return customer.sheet != nullptr && customer.sheet->primaryButton.isShowing(); }, 10000))
        return record.fail("no consent button on the sheet");
    record.line("sheet asks: " + customer.sheet->primaryButton.getButtonText());
    clickMiddle(customer.sheet->primaryButton);
    if (!pumpMessagesUntil([&] { return help.helpStatus().phase == 7; }, 90000))
        return record.fail("not connected to the helper, phase " + juce::String(help.helpStatus().phase));
    record.line("connected to the helper");
    // The controller brings the guard up on its next look at the status.
    if (!pumpMessagesUntil([&] { return customer.guard.underControl; }, 10000))
        return record.fail("the guard is off while the helper controls");

    if (!pumpMessagesUntil([&] { return patch.clicks > 0; }, 120000))
        return record.fail("the helper's click did not arrive");
    record.line("clicked " + juce::String(patch.clicks));
    // The helper aimed at the middle of the patch as its picture showed it, a few pixels either way.
    if (!customer.pointer.isVisible() ||
        customer.pointer.getPosition().getDistanceFrom(patch.getBounds().getCentre()) > 6)
        return record.fail("the helper's pointer is not over the patch");
    record.line("pointer over the patch");
    saveArtefact(main.createComponentSnapshot(main.getLocalBounds()), "remotehelp/two-programs-customer");

    // The helper ends the session from its program: control goes back.
    if (!pumpMessagesUntil([&] { return !customer.guard.underControl; }, 60000))
        return record.fail("still under control");
    if (!pumpMessagesUntil([&] { return !customer.chip.isVisible(); }, 10000))
        return record.fail("the chip stays in the bar");
    record.line("released");
    return 0;
}

int helper(const Record& record, const VeyraAuth::Servers& servers, const juce::File& folder,
           const juce::String& code)
{
    MainWindowRig rig;
    if (!openMainWindow(rig, record, servers, {40, 40, 1000, 650}))
        return 1;
    auto& main = *rig.main;
    auto* client = main.jamRoom().client();
    if (!pumpMessagesUntil([&] { return veyra_support_allowed(client->handle) != 0; }, 30000))
        return record.fail("the account may not give support");

    // Remote support from the main window, as its menu item does; the helper types the code.
    main.jamRoom().remoteSupportAction();
    auto* window = main.jamRoom().remoteSupportWindow();
    if (window == nullptr || !window->isVisible())
        return record.fail("no Remote support window");
    window->setBounds(80, 60, 1300, 820);
    auto& content = window->content();
    content.codeEditor.setText(code, true);
    if (!pumpMessagesUntil([&] { return content.primary.isEnabled() && content.primary.isShowing(); }, 10000))
        return record.fail("Connect stays off after the code \"" + content.codeEditor.getText() + "\"");
    clickMiddle(content.primary);
    VeyraSupport::Actions& support = *client;
    if (!pumpMessagesUntil([&] { return support.helpStatus().phase == 7; }, 120000))
        return record.fail("not connected to the customer, phase " +
                           juce::String(support.helpStatus().phase));
    record.line("connected to the customer " + support.helpStatus().peerName);

    // The customer's window arrives as a picture on the canvas; the helper clicks on the patch in it.
    auto& canvas = content.canvas;
    std::optional<juce::Point<int>> patch;
    if (!pumpMessagesUntil(
            [&]
            {
                patch = patchIn(canvas.createComponentSnapshot(canvas.getLocalBounds()));
                return patch.has_value();
            },
            60000))
        return record.fail("the customer's patch is not in the picture");
    record.line("sees the patch at " + patch->toString());
    saveArtefact(window->createComponentSnapshot(window->getLocalBounds()), "remotehelp/two-programs-helper");
    PeerMouse mouse(canvas);
    mouse.move(canvas, patch->toFloat());
    mouse.click(canvas, patch->toFloat(), juce::ModifierKeys::leftButtonModifier);
    record.line("clicked");

    // The test says when the customer had the click; the helper then ends the session.
    const auto end = folder.getChildFile("end");
    if (!pumpMessagesUntil([&] { return end.existsAsFile(); }, 120000))
        return record.fail("no word to end");
    if (!content.endSession.isShowing())
        return record.fail("no End session button");
    clickMiddle(content.endSession);
    if (!pumpMessagesUntil([&] { return !VeyraHelp::isLive(support.helpStatus().phase); }, 30000))
        return record.fail("the session goes on");
    record.line("ended");
    return 0;
}

} // namespace

int run(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const juce::String role(argv[2]);
    const juce::File folder{juce::String(argv[3])};
    const VeyraAuth::Servers servers{argv[5], {}, argv[4]};
    const Record record(folder.getChildFile(role + ".log"));
    record.line("started");
    if (role == "customer")
        return customer(record, servers);
    if (role == "helper" && argc >= 7)
        return helper(record, servers, folder, argv[6]);
    return record.fail("unknown role " + role);
}

} // namespace HelpPeerProgram
