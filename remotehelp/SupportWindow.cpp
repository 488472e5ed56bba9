/*
 * Shows the helper's side of a support session as one component whose look follows the phase in
 * the last status read: 0 is code entry, 4 to 6 are waiting cards, 7 is the live picture, 8 the
 * lost connection and 9 the end card. The timer drives refresh, which stores the new status and,
 * on a change, lets build set texts, buttons and layout for it. Clicks only call the client's
 * actions and never set a phase here, so the next card appears when a later refresh reads it.
 * Layout and painting share fixed pixel offsets, which have to be changed together.
 */
#include "remotehelp/SupportWindow.h"

#include "app/A11y.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"
#include "remotehelp/EndNotice.h"
#include "remotehelp/HelpUi.h"

#include <cmath>

namespace
{
juce::Font bold(float height)
{
    return juce::Font(height, juce::Font::bold);
}

// Rounds up, so a box of this width is not a fraction too narrow for its text: 41.2 becomes 42.
int textWidth(const juce::Font& f, const juce::String& s)
{
    return (int) std::ceil(f.getStringWidthFloat(s));
}
} // namespace

// All children start hidden, and build decides which ones a phase shows. The order at the end
// matters: the size is set first because build lays the children out, and the timer starts once
// the first status has been built.
VeyraSupport::Content::Content(Actions& a) : actions(a), canvas(a)
{
    setTitle("Remote support");
    canvas.setTitle("The other computer's Tessaro");
    addChildComponent(canvas);
    codeEditor.setTitle("The customer's code");
    codeEditor.setTooltip("The six digits the customer reads out.");
    // The filter keeps anything but digits out and stops at six, so codeChanged and joinIfComplete
    // need only check the length.
    codeEditor.setInputRestrictions(6, "0123456789");
    codeEditor.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 34.0f, juce::Font::bold));
    codeEditor.setJustification(juce::Justification::centred);
    codeEditor.onTextChange = [this] { codeChanged(); };
    codeEditor.onReturnKey = [this] { joinIfComplete(); };
    addChildComponent(codeEditor);

    // These two have no text or action yet; they are reused by the cards and build gives them a
    // new role in each phase.
    VeyraHelp::setupButton(primary, {}, false, nullptr, 14.0f);
    VeyraHelp::setupButton(secondary, {}, false, nullptr, 14.0f);
    VeyraHelp::setupButton(
        theirPointer, "Their pointer", true,
        [this]
        {
            // The canvas holds the setting and the button only mirrors it. The toggle state is set
            // without a notification so that it does not count as another click.
            canvas.showPointer = !canvas.showPointer;
            theirPointer.setToggleState(canvas.showPointer, juce::dontSendNotification);
            canvas.repaint();
        },
        14.0f);
    VeyraHelp::setupButton(
        fit, "Fit", true, [this] { setOneToOne(false); }, 14.0f);
    VeyraHelp::setupButton(
        hundredPercent, "100%", false, [this] { setOneToOne(true); }, 14.0f);
    VeyraHelp::setupButton(
        endSession, "End session", false, [this] { actions.endSupport(); }, 14.0f);
    endSession.setColour(juce::TextButton::textColourOffId, Theme::muteRed);
    VeyraHelp::setupButton(
        picture, "Picture", false, [this] { pictureMenu(); }, 14.0f);
    picture.setTooltip(
        "How the picture is coded: Image Quality, Balance or Speed. You can change it at any time.");
    picture.setTitle("Picture mode");
    for (auto* b : {&primary, &secondary, &theirPointer, &fit, &hundredPercent, &endSession, &picture})
        addChildComponent(*b);
    setSize(1000, 640);
    refresh();
    startTimer(33);
}

VeyraSupport::Content::~Content()
{
    stopTimer();
}

// The peer name can be empty, and then the titles read "Waiting for the customer" or "Connecting
// to the customer".
juce::String VeyraSupport::Content::name() const
{
    return status.peerName.isNotEmpty() ? status.peerName : juce::String("the customer");
}

void VeyraSupport::Content::refresh()
{
    const auto s = actions.helpStatus();
    // The built flag is false until the first build, so the first refresh builds even when the
    // status equals the default one.
    const bool same = built && s.phase == status.phase && s.endReason == status.endReason;
    // Stored before build runs, because build, resized and name all read the member and not this
    // local copy.
    status = s;
    if (!same)
        build();
    // While live, only the canvas and the bar above it are marked for painting. In phase 8 that
    // also redraws the countdown card, since it is painted over the canvas area. The other cards
    // hold their countdown in the content itself, so everything is repainted.
    if (status.phase == 7 || status.phase == 8)
    {
        canvas.repaint();
        repaint(0, 0, getWidth(), juce::jmin(getHeight(), barHeight));
    }
    else
        repaint();
}

void VeyraSupport::Content::build()
{
    built = true;
    const int phase = status.phase;
    const bool live = phase == 7 || phase == 8;
    canvas.setVisible(live);
    codeEditor.setVisible(phase == 0);
    for (auto* b : {&theirPointer, &fit, &hundredPercent})
        b->setVisible(phase == 7);
    endSession.setVisible(live);
    picture.setVisible(live);
    // Both buttons are wiped before the phase sets them up. Otherwise a card could keep the last
    // one's handler, or a button disabled by the code entry could stay disabled.
    for (auto* b : {&primary, &secondary})
    {
        b->setVisible(false);
        b->setEnabled(true);
        b->onClick = nullptr;
    }
    title.clear();
    body.clear();
    // Neither handler touches the card. It stays as it is until refresh sees the phase change.
    auto cancel = [this] { actions.endSupport(); };
    auto back = [this] { actions.closeSupportIfEnded(); };
    switch (phase)
    {
        case 0:
            title = "Remote support";
            body = "Enter the code the customer sees. They have to allow it on their side.";
            codeEditor.clear();
            VeyraHelp::showButton(primary, "Connect", false, [this] { joinIfComplete(); });
            // The field has just been emptied, so Connect waits for codeChanged to enable it at
            // the sixth digit.
            primary.setEnabled(false);
            break;
        case 4:
            title = "Remote support";
            body = "Asking...";
            VeyraHelp::showButton(secondary, "Cancel", false, cancel);
            break;
        case 5:
            title = "Waiting for " + name();
            body = "They need to approve on their device. This takes a moment.";
            VeyraHelp::showButton(secondary, "Cancel", false, cancel);
            break;
        case 6:
            title = "Connecting to " + name();
            body = "Opening the connection...";
            VeyraHelp::showButton(secondary, "Cancel", false, cancel);
            break;
        case 8:
            // This card's text is drawn by paintOverChildren, so title and body stay empty here
            // and only the button is set up.
            VeyraHelp::showButton(primary, "Leave", false, cancel);
            primary.setColour(juce::TextButton::textColourOffId, Theme::muteRed);
            break;
        case 9:
        {
            const auto notice = VeyraHelp::helperEndNotice(status);
            title = notice.title;
            body = notice.body;
            if (notice.actionLabel.isNotEmpty())
            {
                VeyraHelp::showButton(primary, notice.actionLabel, true, back);
                VeyraHelp::showButton(secondary, "Back", false, back);
            }
            else
                VeyraHelp::showButton(primary, "Back", true, back);
            break;
        }
        default:
            break;
    }
    // The red of "Leave" belongs to phase 8 alone. The same button is "Connect" or "Back"
    // elsewhere and would stay red without this.
    if (phase != 8)
        primary.removeColour(juce::TextButton::textColourOffId);
    // In phase 8 the button lies on top of the canvas, so it has to be in front to be seen and
    // clicked. False means it does not take the keyboard focus.
    if (live)
        primary.toFront(false);
    setDescription(title + ". " + body);
    resized();
    if (title.isNotEmpty() && A11y::screenReaderActive())
        A11y::announce(*this, title + ". " + body, false);
    // The constructor builds too, before the content is in a window, and a component that is not
    // showing cannot take the focus.
    if (phase == 0 && isShowing())
        codeEditor.grabKeyboardFocus();
}

void VeyraSupport::Content::codeChanged()
{
    const bool complete = codeEditor.getText().length() == 6;
    primary.setEnabled(complete);
    primary.setToggleState(complete, juce::dontSendNotification);
}

// The return key comes here whether or not Connect is enabled, so the phase and the length are
// checked again instead of relying on the button.
void VeyraSupport::Content::joinIfComplete()
{
    const auto code = codeEditor.getText();
    if (status.phase == 0 && code.length() == 6)
        actions.joinSupport(code);
}

// Fit and 100% act as a pair: one flag in the canvas sets both toggle states, so exactly one is
// lit after either click.
void VeyraSupport::Content::setOneToOne(bool on)
{
    canvas.oneToOne = on;
    fit.setToggleState(!on, juce::dontSendNotification);
    hundredPercent.setToggleState(on, juce::dontSendNotification);
    canvas.repaint();
}

// Item numbers differ from mode numbers because a popup menu reports 0 when it is dismissed, so
// mode 0 needs another number. Balance is item 2 and mode 0: mode 0 ticks item 2, and choosing
// item 2 sends 0 back. Image Quality is 1 in both, Speed is item 3 and mode 2.
void VeyraSupport::Content::pictureMenu()
{
    const int m = actions.viewInfo().pictureMode;
    juce::PopupMenu menu;
    menu.addItem(1, "Image Quality", true, m == 1);
    menu.addItem(2, "Balance", true, m == 0);
    menu.addItem(3, "Speed", true, m == 2);
    // The menu answers later, when the content may already be deleted, so the callback holds a
    // safe pointer and checks it before use.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&picture).withStandardItemHeight(30),
                       [safe = juce::Component::SafePointer<Content>(this)](int result)
                       {
                           if (safe == nullptr || result <= 0)
                               return;
                           safe->actions.setPictureMode(result == 1 ? 1 : result == 2 ? 0 : 2);
                           safe->repaint(0, 0, safe->getWidth(), juce::jmin(safe->getHeight(), barHeight));
                       });
}

// The card is centred and at most 440 wide, with 20 pixels free on each side when the window is
// narrower. In a content of 1000 by 640 the code entry card lies at 280, 185 with 440 by 270; the
// lower cards start at 210.
juce::Rectangle<int> VeyraSupport::Content::cardBounds() const
{
    const int w = juce::jmax(0, juce::jmin(getWidth() - 40, 440));
    const int h = status.phase == 0 ? 270 : 220;
    return {(getWidth() - w) / 2, (getHeight() - h) / 2, w, h};
}

int VeyraSupport::Content::innerLeft() const
{
    return cardBounds().getX() + 18;
}

// The card's width less 18 on both sides: 440 gives 404. For a content 400 wide the card is 360,
// and 400 - 76 = 324 is again 36 less.
int VeyraSupport::Content::innerWidth() const
{
    return juce::jmax(0, getWidth() - 40 < 440 ? getWidth() - 76 : 404);
}

// Live phases place the canvas, the toolbar and the lost card's button; the others place the code
// field and the card's buttons. Sizes are held at zero or more, so a very small content yields
// empty boxes instead of negative ones.
void VeyraSupport::Content::resized()
{
    const bool live = status.phase == 7 || status.phase == 8;
    if (live)
    {
        canvas.setBounds(0, barHeight, getWidth(), juce::jmax(getHeight() - barHeight, 0));
        juce::Rectangle<int> row(8, 2, juce::jmax(getWidth() - 16, 0),
                                 juce::jmax(juce::jmin(getHeight(), barHeight) - 4, 0));
        // Listed from the right edge inwards. Widths and gaps add up to 440 + 4 * 6 = 464, which
        // paintStatusBar has to keep free. Buttons hidden in phase 8 still get their place, so the
        // visible ones do not shift.
        const std::pair<juce::TextButton*, int> order[] = {
            {&endSession, 110}, {&picture, 100}, {&hundredPercent, 60}, {&fit, 50}, {&theirPointer, 120}};
        bool first = true;
        for (const auto& [button, width] : order)
        {
            if (!first)
                row.removeFromRight(juce::jmin(6, row.getWidth()));
            first = false;
            button->setBounds(row.removeFromRight(juce::jmin(width, row.getWidth())));
        }
        // The offsets belong to the 380 by 190 card in paintOverChildren: 262 + 100 and 142 + 30
        // both end 18 before its edge. The card is worked out separately there, so a new size has
        // to go into both.
        if (status.phase == 8)
            primary.setBounds((getWidth() - 380) / 2 + 262, (getHeight() - 190) / 2 + 142, 100, 30);
        return;
    }
    const auto card = cardBounds();
    if (status.phase == 0)
        codeEditor.setBounds(innerLeft(), card.getY() + 140, innerWidth(), 56);
    // The row ends 18 above the card's lower edge in both heights: 270 - 222 - 30 and 220 - 172 -
    // 30.
    juce::Rectangle<int> row(innerLeft(), card.getY() + (status.phase == 0 ? 222 : 172), innerWidth(), 30);
    const juce::Font font(15.0f);
    for (auto* b : {&primary, &secondary})
    {
        // A hidden button takes no room, so a lone "Cancel" sits at the right edge where the
        // primary button would be.
        if (!b->isVisible())
            continue;
        // A text 40 wide would need 68 and gets the minimum of 90; one 100 wide gets 128.
        const int want = juce::jmax(90, textWidth(font, b->getButtonText()) + 28);
        b->setBounds(row.removeFromRight(juce::jmin(want, row.getWidth())));
        row.removeFromRight(juce::jmin(8, row.getWidth()));
    }
}

void VeyraSupport::Content::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
    if (status.phase == 7 || status.phase == 8)
    {
        paintStatusBar(g);
        return;
    }
    const auto card = cardBounds();
    Theme::paintPanel(g, card, 7.0f);
    const int left = innerLeft(), width = innerWidth();
    g.setColour(Theme::accentBlue);
    g.fillRect(left, card.getY() + 23, 3, 12);
    g.setColour(Theme::textDim);
    g.setFont(bold(14.0f));
    g.drawText("Remote Help", left + 9, card.getY() + 18, width - 9, 22, juce::Justification::centredLeft,
               true);
    g.setColour(Theme::textBright);
    g.setFont(bold(17.0f));
    g.drawFittedText(title, left, card.getY() + 50, width, 24, juce::Justification::centredLeft, 1, 1.0f);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f));
    // The body box ends at 82 + 58 = 140, where the code field of phase 0 and the countdown of
    // phase 5 begin.
    g.drawFittedText(body, left, card.getY() + 82, width, 58, juce::Justification::topLeft, 3, 1.0f);
    if (status.phase == 5)
    {
        g.setColour(status.helperSecondsLeft < 15 ? Theme::soloYellow : Theme::textNormal);
        g.drawText("Answer within " + VeyraUi::minutesSeconds(status.helperSecondsLeft), left,
                   card.getY() + 140, width, 20, juce::Justification::centredLeft, true);
    }
}

// The lost card has to lie over the last picture. The canvas is a child and would cover anything
// drawn in paint, so the card is drawn after the children.
void VeyraSupport::Content::paintOverChildren(juce::Graphics& g)
{
    if (status.phase != 8)
        return;
    juce::Graphics::ScopedSaveState saved(g);
    // The Leave button is a child and already painted by now; leaving its area out of the clip
    // keeps the card's panel from covering it.
    g.excludeClipRegion(primary.getBounds());
    const juce::Rectangle<int> card((getWidth() - 380) / 2, (getHeight() - 190) / 2, 380, 190);
    Theme::paintPanel(g, card, 7.0f);
    const int left = card.getX() + 18;
    g.setColour(Theme::textBright);
    g.setFont(bold(17.0f));
    g.drawText("Connection lost", left, card.getY() + 18, 344, 24, juce::Justification::centredLeft, true);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f));
    g.drawFittedText("The last picture stays and nothing you do is sent. Tessaro tries to reconnect to " +
                         status.peerName + " for 30 seconds.",
                     left, card.getY() + 42, 344, 54, juce::Justification::topLeft, 3, 1.0f);
    g.setColour(status.reconnectSecondsLeft < 10 ? Theme::soloYellow : Theme::textNormal);
    g.drawText("Trying again for " + VeyraUi::minutesSeconds(status.reconnectSecondsLeft), left,
               card.getY() + 96, 344, 20, juce::Justification::centredLeft, true);
}

juce::String VeyraSupport::Content::connectionText(const Latency& latency, int phase, bool& slow)
{
    slow = false;
    if (phase == 8)
        return "--   Lost   No connection";
    // Either figure alone is enough: 150 ms at 30 fps is slow, and so is 42 ms at 7 fps, while 149
    // ms at 8 fps is still good.
    slow = latency.roundTripMs >= 150.0 || latency.framesPerSecond < 8;
    return juce::String(slow ? "Slow" : "Good") + "   " + juce::String(latency.roundTripMs) + " ms   " +
           juce::String(latency.framesPerSecond) + " fps";
}

// A limited connection replaces the mode and all figures. Otherwise a negative quality leaves just
// the mode name, and a negative rate or bandwidth drops only its own part. Mode 1 with 80, 30 and
// 4200 reads "Image Quality", then "80 %", "30 fps" and "4.2 Mbit/s".
juce::String VeyraSupport::Content::pictureText(const ViewInfo& info, bool& limited)
{
    limited = info.pathFlag == 1;
    if (limited)
        return "Your connection is limiting the picture";
    juce::String text = info.pictureMode == 1 ? "Image Quality" : info.pictureMode == 2 ? "Speed" : "Balance";
    if (info.valid && info.active != 0 && info.qualityPercent >= 0)
    {
        const auto dot = juce::String::fromUTF8(" \xc2\xb7 ");
        text << "   " << info.qualityPercent << " %";
        if (info.framesPerSecond >= 0)
            text << dot << info.framesPerSecond << " fps";
        if (info.kbitPerSecond >= 0)
            text << dot << juce::String((double) info.kbitPerSecond / 1000.0, 1) << " Mbit/s";
    }
    return text;
}

// Each part cuts its box off the row that is left, so parts cannot overlap; in a narrow window the
// later ones shrink, down to nothing.
void VeyraSupport::Content::paintStatusBar(juce::Graphics& g)
{
    const int h = juce::jmin(getHeight(), barHeight);
    g.setColour(Theme::sectionBorder);
    g.fillRect(0, h - 1, getWidth(), 1);
    juce::Rectangle<int> row(8, 0, juce::jmax(getWidth() - 16, 0), juce::jmax(h - 1, 0));
    const auto avatar =
        juce::Rectangle<float>((float) row.getX(), (float) row.getCentreY() - 10.0f, 20.0f, 20.0f);
    g.setColour(Theme::accentBlue);
    g.fillEllipse(avatar);
    g.setColour(Theme::textBright);
    g.setFont(bold(11.0f));
    g.drawText(status.peerName.substring(0, 1).toUpperCase(), avatar, juce::Justification::centred, false);

    row.removeFromLeft(juce::jmin(28, row.getWidth()));
    // Room for the toolbar, which resized lays out in the same row: its 464 pixels and 12 of space
    // to the left.
    row.removeFromRight(juce::jmin(476, row.getWidth()));
    const auto nameFont = bold(14.0f);
    g.setFont(nameFont);
    // The name gets at most half of what is left, so a long one is shortened and the figures keep
    // their space.
    const auto nameBox =
        row.removeFromLeft(juce::jmin(textWidth(nameFont, status.peerName) + 6, row.getWidth() / 2));
    g.drawText(status.peerName, nameBox, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(13.0f));
    g.drawText("Tessaro", row.removeFromLeft(juce::jmin(60, row.getWidth())),
               juce::Justification::centredLeft, true);

    bool slow = false;
    const auto figures =
        connectionText(status.phase == 7 ? actions.supportLatency() : Latency{}, status.phase, slow);
    const juce::Font small(13.0f);
    const auto figuresBox = row.removeFromRight(juce::jmin(textWidth(small, figures) + 8, row.getWidth()));
    g.setColour(Theme::textNormal);
    g.setFont(small);
    g.drawText(figures, figuresBox, juce::Justification::centredRight, true);
    g.setColour(status.phase == 8 ? Theme::muteRed : slow ? Theme::soloYellow : Theme::meterGreen);
    // The dot starts 17 left of the figures: with their box at 500 it covers 483 to 490. The 24
    // taken off next end the row at 476, 7 before the dot.
    g.fillEllipse((float) figuresBox.getX() - 10.0f - 7.0f, (float) row.getCentreY() - 3.5f, 7.0f, 7.0f);
    // The dot and a gap before the picture information.
    row.removeFromRight(juce::jmin(24, row.getWidth()));
    if (status.phase != 7)
        return;
    bool limited = false;
    const auto info = pictureText(actions.viewInfo(), limited);
    g.setColour(limited ? Theme::soloYellow : Theme::textDim);
    g.drawText(info, row.removeFromRight(juce::jmin(textWidth(small, info) + 8, row.getWidth())),
               juce::Justification::centredRight, true);
}

VeyraSupport::Window::Window(Actions& a)
    : juce::DocumentWindow("Remote support", Theme::bodyBg, juce::DocumentWindow::closeButton), actions(a)
{
    setUsingNativeTitleBar(true);
    // The window owns the content and takes its size from it. The content reads the status while
    // it is being constructed, so the actions must be able to answer by now. The cast in content()
    // relies on this being the content component.
    setContentOwned(new Content(a), true);
    setResizable(true, false);
    limits.limitWindow(560, 420, 4096, 4096);
    setBounds(getBounds());
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

// The window is only hidden here, not deleted, so its content and timer live on and keep following
// the status.
void VeyraSupport::Window::closeButtonPressed()
{
    actions.endSupport();
    actions.closeSupportIfEnded();
    setVisible(false);
}
