/*
 * Builds the account pop-up from the host's hooks once, then lays out and paints that snapshot.
 * The constructor decides which rows exist, fills their texts, wires them to hooks and sets the
 * size last, because the height depends on which optional rows are shown. heightForRows and
 * resized walk the same stack of header, gaps and rows, so a change to one needs the same change
 * in the other. Every click goes through wire, which closes the pop-up before the hook runs.
 */
#include "docks/AccountPanel.h"

#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace AccountUi
{
namespace
{
constexpr int headerTop = 8, headerHeight = 54, headerGap = 10, groupGap = 8, bottomMargin = 28;
} // namespace

void Row::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const int W = getWidth(), H = getHeight();
    // A disabled row gets no hover fill, while the pressed fill does not look at the enabled
    // state.
    if ((highlighted && isEnabled()) || down)
    {
        g.setColour(down ? Theme::buttonDown : Theme::buttonHover);
        g.fillRoundedRectangle(2.0f, 1.0f, (float) W - 4.0f, (float) H - 2.0f, 4.0f);
    }
    // Label and detail share one rectangle. A dot moves its left edge from 10 to 28, but the right
    // edge stays at W - 10 (10 + W - 20 or 28 + W - 38), so the details line up from row to row.
    int x = 10, w = juce::jmax(W - 20, 0);
    if (dot >= 0)
    {
        g.setColour(dot == 2 ? Theme::meterGreen : dot == 1 ? Theme::meterYellow : Theme::textDim);
        g.fillEllipse(11.0f, (float) (H - 8) / 2.0f, 8.0f, 8.0f);
        x = 28;
        w = juce::jmax(W - 38, 0);
    }
    g.setFont(juce::Font(14.0f));
    g.setColour(isEnabled() ? Theme::textNormal : Theme::textDim);
    g.drawText(getButtonText(), x, 0, w, H, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.drawText(detail, x, 0, w, H, juce::Justification::centredRight, true);
}

Panel::Panel(Host& h) : host(h)
{
    setTitle(Lang::tr("Account"));
    // Read once, so paint calls no hook and the header always agrees with the rows chosen below. A
    // sign-in while the panel is open does not show in it.
    signedIn = host.signedIn();
    name = host.name();
    line = host.line();

    // When signed in the button is never made visible, and resized skips it for that reason.
    if (!signedIn)
    {
        signInButton.setButtonText(Lang::tr("Sign In"));
        signInButton.setTooltip(Lang::tr("Sign in to your Orlan account in the browser."));
        wire(signInButton, &Host::signIn);
        addAndMakeVisible(signInButton);
    }

    jamRow.setButtonText(Lang::tr("Veyra"));
    jamRow.setTooltip(Lang::tr("Open Veyra: rooms, friends and the room you are in."));
    switch (host.state())
    {
        case 3:
        {
            // An unset hook or an empty name still gives the row a text, so being in a room never
            // looks like a blank detail.
            const auto room = host.roomName ? host.roomName() : juce::String();
            jamRow.dot = 2;
            jamRow.detail = room.isNotEmpty() ? room : Lang::tr("In a room");
            break;
        }
        case 2:
            jamRow.dot = 0;
            jamRow.detail = Lang::tr("Not in a session");
            break;
        case 1:
            jamRow.dot = 1;
            jamRow.detail = Lang::tr("Connecting");
            break;
        default:
            jamRow.dot = 0;
            jamRow.detail = Lang::tr("Not signed in");
            break;
    }
    wire(jamRow, &Host::openJamRoom);
    addAndMakeVisible(jamRow);

    // The hook is tested here, so the call inside the block needs no guard of its own.
    devicesShown = signedIn && host.onlineDevices != nullptr;
    if (devicesShown)
    {
        const int online = host.onlineDevices();
        devicesRow.setButtonText(Lang::tr("Your devices"));
        devicesRow.detail = online < 1 ? Lang::tr("None online") : juce::String(online) + Lang::tr(" online");
        devicesRow.setTooltip(Lang::tr("Your other devices that are signed in to this account. Open them in "
                                       "the Veyra tab to control one."));
        wire(devicesRow, &Host::showDevices);
        addAndMakeVisible(devicesRow);
    }

    // The remote-help texts are shown as written, in English.
    helpShown = signedIn && host.getHelp != nullptr;
    // The order of the tests matters: calling an empty std::function throws, so mayGiveSupport
    // runs only after it is known to be set.
    supportShown = helpShown && host.openRemoteSupport != nullptr && host.mayGiveSupport != nullptr &&
                   host.mayGiveSupport();
    if (helpShown)
    {
        helpRow.setButtonText("Get Help");
        helpRow.setTooltip(
            "Get help from Orlan: support sees and controls only this Tessaro window, and only "
            "when you allow it.");
        wire(helpRow, &Host::getHelp);
        addAndMakeVisible(helpRow);
    }
    if (supportShown)
    {
        supportRow.setButtonText("Remote support");
        supportRow.detail = "Helper";
        supportRow.setTooltip(
            "Help a customer: enter their code, then see and use their Tessaro when they allow it.");
        wire(supportRow, &Host::openRemoteSupport);
        addAndMakeVisible(supportRow);
    }

    updatesRow.setButtonText(Lang::tr("Updates"));
    updatesRow.detail = host.updateStatus ? host.updateStatus() : juce::String();
    updatesRow.setTooltip(Lang::tr("Check for a newer version now."));
    wire(updatesRow, &Host::checkForUpdates);
    addAndMakeVisible(updatesRow);

    // Runs after the texts are set, because the title that assistive tools read is copied from the
    // button text. A row that was left out gets an empty title.
    for (auto* control : std::initializer_list<juce::Button*>{&signInButton, &jamRow, &devicesRow, &helpRow,
                                                              &supportRow, &updatesRow})
        control->setTitle(control->getButtonText());
    // A size change calls resized at once, and that reads the three shown flags, so they must be
    // final by now.
    setSize(panelWidth, heightForRows());
}

// The hook is passed as a pointer to a member of Host and looked up at the click, so a hook
// replaced after the panel was built is the one that runs.
void Panel::wire(juce::Button& control, std::function<void()> Host::*hook)
{
    control.onClick = [this, hook]
    {
        // The pop-up deletes this panel when it closes, so the hook is copied out first.
        auto action = host.*hook;
        // After this call neither this nor the lambda's captures may be used; the local copy is
        // all that is left to work with.
        GlassPopup::closeEnclosing(*this);
        if (action)
            action();
    };
}

// The shortest panel is 8 + 54 + 10 + 30 + 8 + 30 + 28 = 168 high. Devices add 30, help adds 38
// and support 30 more, which makes 266 with every row.
int Panel::heightForRows() const
{
    int h = headerTop + headerHeight + headerGap + rowHeight;
    if (devicesShown)
        h += rowHeight;
    if (helpShown)
        h += groupGap + rowHeight + (supportShown ? rowHeight : 0);
    return h + groupGap + rowHeight + bottomMargin;
}

void Panel::resized()
{
    const int W = getWidth(), d = juce::jmax(W - 20, 0);
    // The heights from heightForRows give the full header. A panel forced to 60 gets 60 - 8 - 8 =
    // 44 instead, and one of 16 or less gets 0.
    const int header = getHeight() < 70 ? juce::jmax(getHeight() - headerTop - 8, 0) : headerHeight;
    if (signInButton.isVisible())
        signInButton.setBounds(W - 100, headerTop + (header - 28) / 2, 90, 28);
    int y = headerTop + header + headerGap;
    // Separators lie inside the gap above their row: 5 up in the gap of 10 here, 4 up in the gaps
    // of 8 below. paint reads the three positions.
    jamLine = y - 5;
    jamRow.setBounds(10, y, d, rowHeight);
    y += rowHeight;
    if (devicesShown)
    {
        devicesRow.setBounds(10, y, d, rowHeight);
        y += rowHeight;
    }
    if (helpShown)
    {
        y += groupGap;
        helpLine = y - 4;
        helpRow.setBounds(10, y, d, rowHeight);
        y += rowHeight;
        if (supportShown)
        {
            supportRow.setBounds(10, y, d, rowHeight);
            y += rowHeight;
        }
    }
    y += groupGap;
    updatesLine = y - 4;
    updatesRow.setBounds(10, y, d, rowHeight);
}

void Panel::paint(juce::Graphics& g)
{
    const int W = getWidth();
    // With a blank name the initial comes from the account line.
    drawAvatar(g, {10.0f, 15.0f, 40.0f, 40.0f}, signedIn ? initialOf(name, line) : juce::String("?"),
               signedIn);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    const auto first = !signedIn           ? Lang::tr("Not signed in")
                       : name.isNotEmpty() ? name
                                           : Lang::tr("Signed in");
    g.drawText(first, 60, 8, juce::jmax(W - 70, 0), 27, juce::Justification::bottomLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(13.0f));
    g.drawText(signedIn ? line : Lang::tr("Orlan account"), 60, 35, juce::jmax(W - 70, 0), 27,
               juce::Justification::topLeft, true);

    // At a width of 20 or less the separators would have no length.
    if (W - 10 <= 10)
        return;
    g.setColour(Theme::sectionBorder);
    g.fillRect(10, jamLine, W - 20, 1);
    g.fillRect(10, updatesLine, W - 20, 1);
    if (helpShown)
        g.fillRect(10, helpLine, W - 20, 1);
}
} // namespace AccountUi
