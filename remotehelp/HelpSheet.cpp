/*
 * Shows the Remote Help dialog over the main window: a dimmed background with a centred card whose
 * content follows the session phase, or the file dialog question when consent is set. update()
 * stores the status and calls build() only when the kind of content changes; build() picks the
 * texts, the buttons and what they do, and paint() draws the rest from the stored status.
 * resized() and paint() both start from cardBounds(), so the buttons and the drawing stay on the
 * same card. The sheet never deletes itself: close() only tells the owner through onClose.
 */
#include "remotehelp/HelpSheet.h"

#include "app/A11y.h"
#include "app/Theme.h"
#include "remotehelp/EndNotice.h"
#include "remotehelp/HelpCapture.h"
#include "remotehelp/HelpUi.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"

namespace
{
juce::Font bold(float height)
{
    return juce::Font(height, juce::Font::bold);
}
} // namespace

VeyraHelp::Sheet::Sheet(Actions& a, RemoteGuard& g) : actions(a), guard(g)
{
    // Keeps the helper's injected input away from the sheet, so that it cannot press Allow for the
    // customer.
    RemoteView::exclude(*this);
    // The privacy texts promise that the helper never sees this dialog.
    keepOutOfPictures(*this);
    setWantsKeyboardFocus(true);
    // Keeps Tab among the sheet's own buttons instead of letting it wander to the window behind.
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    setTitle("Remote Help");
    // Added hidden; build() shows the ones that the current content needs.
    for (auto* b : {&closeButton, &secondButton, &primaryButton, &copyButton})
        addChildComponent(*b);
}

void VeyraHelp::Sheet::close()
{
    if (onClose)
        onClose();
}

// Runs on every refresh of the owner, mostly with nothing new but the seconds. A rebuild each time
// would repeat the screen reader announcement, so other changes only repaint. The title and body
// therefore keep the name and code they were built with, until the phase, the end reason or
// consent changes.
void VeyraHelp::Sheet::update(const Status& s, bool newConsent)
{
    // Must be worked out before the new status is stored, since it compares with the old one.
    const bool rebuild =
        !built || s.phase != status.phase || s.endReason != status.endReason || newConsent != consent;
    status = s;
    consent = newConsent;
    if (rebuild)
        build();
    repaint();
}

void VeyraHelp::Sheet::build()
{
    built = true;
    // Starts from nothing, so that no button keeps an action of the previous phase. Escape runs
    // the close button's action, so that one matters even while the button is hidden.
    for (auto* b : {&closeButton, &secondButton, &primaryButton, &copyButton})
    {
        b->setVisible(false);
        b->setEnabled(true);
        b->onClick = nullptr;
    }
    title.clear();
    body.clear();
    const auto& name = status.peerName;
    auto closeWith = [this](std::function<void()> action)
    { showButton(closeButton, "x", false, std::move(action)); };

    // Tested before the phase, because the question comes up while a session is running and must
    // win over whatever the phase would show.
    if (consent)
    {
        title = (name.isNotEmpty() ? name : juce::String("The helper")) + " wants to open a file dialog";
        body = "The dialog opens on your screen only. The helper does not see it, and nothing is opened "
               "unless you "
               "choose a file.";
        showButton(secondButton, "Not now", false, [this] { close(); });
        showButton(primaryButton, "Allow", true,
                   [this]
                   {
                       // The permission counts from this moment, so the time is taken at the click
                       // and not when the question appeared.
                       guard.allowFileDialogsFrom(juce::Time::getMillisecondCounter());
                       close();
                   });
        // The x allows nothing, just like "Not now".
        closeWith([this] { close(); });
    }
    else if (status.phase <= 2)
    {
        title = "Get help from Orlan";
        body = status.phase == 2
                   ? "Give this code to Orlan support. Support sees and controls only this Tessaro window."
                   : "Getting your code...";
        // Ends the request as well as closing the sheet; closing alone would leave the code
        // waiting without a sheet to show it.
        auto cancel = [this]
        {
            actions.endHelp();
            close();
        };
        showButton(secondButton, "Cancel", false, cancel);
        closeWith(cancel);
        // In the earlier phases there is no code to copy yet.
        if (status.phase == 2)
            showButton(copyButton, "Copy", false,
                       [this]
                       {
                           // Read at the click, so it is the code of the latest update(), and
                           // copied as it stands without the formatting of codeForDisplay().
                           juce::SystemClipboard::copyTextToClipboard(status.code);
                           if (A11y::screenReaderActive())
                               A11y::announce(*this, "Code copied", false);
                       });
    }
    else if (status.phase == 3 || status.phase == 6)
    {
        if (status.phase == 6 && status.mirror)
        {
            title = name + " is connecting";
            body = "Connecting to " + name + "...";
            // No close() here: the owner shows the sheet for as long as phase 6 lasts, and it goes
            // when the phase changes.
            showButton(secondButton, "Cancel", false, [this] { actions.endHelp(); });
            closeWith([this] { actions.endHelp(); });
        }
        else
        {
            if (status.mirror)
            {
                title = name + " wants to control this Tessaro";
                body = "Allow " + name +
                       " to control this Tessaro? Only this Tessaro window is shared. The next time nobody "
                       "is asked; "
                       "you can remove the access in Veyra, Your devices.";
            }
            else
            {
                title = name + " wants to help";
                body = "They entered your code " + codeForDisplay(status.code) +
                       ". Allow them to see and control this Tessaro window?";
            }
            showButton(secondButton, status.mirror ? "Not now" : "Decline", false,
                       [this] { actions.declineHelper(); });
            showButton(primaryButton, "Allow", true, [this] { actions.acceptHelper(); });
            // Closing the question counts as a refusal. None of these buttons calls close(),
            // because in phase 3 the owner would create the sheet again on its next refresh.
            closeWith([this] { actions.declineHelper(); });
        }
    }
    else if (status.phase == 9)
    {
        const auto notice = customerEndNotice(status);
        title = notice.title;
        body = notice.body;
        // Tells the client that the end notice was seen, then closes the sheet.
        auto closeEnded = [this]
        {
            actions.closeHelp();
            close();
        };
        if (notice.actionLabel.isNotEmpty())
        {
            showButton(secondButton, "Close", false, closeEnded);
            showButton(primaryButton, notice.actionLabel, true,
                       [this]
                       {
                           // The ended session is closed before a new one is asked for. close() is
                           // left out because it would clear the owner's wish to see the sheet,
                           // and the code of the new request would stay hidden.
                           actions.closeHelp();
                           actions.requestHelp();
                       });
        }
        else
            showButton(primaryButton, "Close", true, closeEnded);
        closeWith(closeEnded);
    }

    const auto text = title + ". " + body;
    setDescription(text);
    // The sheet's size has not changed, but the card's height and the visible buttons may have, so
    // the layout is run by hand.
    resized();
    // The code is painted and not part of body, so in phase 2 it is added for the screen reader;
    // otherwise it would never be spoken.
    if (A11y::screenReaderActive() && title.isNotEmpty())
        A11y::announce(*this, status.phase == 2 && !consent ? text + " " + codeForDisplay(status.code) : text,
                       false);
}

// True when a name is known for the person asking or connecting; paint() then shows a circle with
// the initial beside the title. cardBounds() adds its 32 pixels under the same condition, so
// change both together.
bool VeyraHelp::Sheet::personForm() const
{
    return !consent && (status.phase == 3 || status.phase == 6) && status.peerName.isNotEmpty();
}

juce::Rectangle<int> VeyraHelp::Sheet::cardBounds() const
{
    int h = 186;
    if (!consent)
    {
        if (status.phase == 2)
            h = 416;
        else if (status.phase == 3)
            h = 344;
        if ((status.phase == 3 || status.phase == 6) && status.peerName.isNotEmpty())
            h += 32;
    }
    // Leaves at least 4 pixels above and below: phase 3 with a name wants 344 + 32 = 376, but in a
    // sheet 300 high it gets 292 and starts at 4. The outer limit keeps a tiny sheet from giving a
    // negative size.
    h = juce::jmax(0, juce::jmin(h, getHeight() - 8));
    // At most 440 wide with 20 pixels free on each side: a sheet 1000 wide puts the card at 280,
    // one 300 wide makes it 260 at 20.
    const int w = juce::jmax(0, juce::jmin(440, getWidth() - 40));
    return {(getWidth() - w) / 2, (getHeight() - h) / 2, w, h};
}

void VeyraHelp::Sheet::resized()
{
    const auto card = cardBounds();
    closeButton.setBounds(card.getRight() - 42, card.getY() + 16, 24, 24);
    auto content = card.reduced(juce::jmin(18, card.getWidth() / 2), juce::jmin(18, card.getHeight() / 2));
    auto row = content.removeFromBottom(juce::jmin(30, content.getHeight()));
    const juce::Font font(15.0f);
    // Filled from the right, so the primary button is outermost and the second one stands to its
    // left. A hidden button leaves no gap.
    for (auto* b : {&primaryButton, &secondButton})
    {
        if (!b->isVisible())
            continue;
        // The text plus 14 pixels on each side, but at least 80: a text of 40 gives 80, one of 91
        // gives 119.
        const int want = juce::jmax(80, (int) std::ceil(font.getStringWidthFloat(b->getButtonText())) + 28);
        b->setBounds(row.removeFromRight(juce::jmin(want, row.getWidth())));
        row.removeFromRight(juce::jmin(8, row.getWidth()));
    }
    // Fixed offsets from the card, not taken from the code box in paint(), so moving that box
    // means changing these too. Across, the button starts 96 pixels from the card's right edge and
    // the code's text area ends at 108, which leaves 12 between them.
    copyButton.setBounds(card.getRight() - 96, card.getY() + 147, 66, 30);
}

void VeyraHelp::Sheet::paint(juce::Graphics& g)
{
    // 0x8c is 140 of 255, so the window behind shows through at a little under half strength.
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8) 0x8c));
    const auto card = cardBounds();
    Theme::paintPanel(g, card, 7.0f);
    // What follows is cut from the top of this area piece by piece, so the height of one part
    // moves all parts below it.
    auto area = card.reduced(juce::jmin(18, card.getWidth() / 2), juce::jmin(18, card.getHeight() / 2));

    auto header = area.removeFromTop(juce::jmin(22, area.getHeight()));
    g.setColour(Theme::accentBlue);
    g.fillRect(
        juce::Rectangle<float>((float) header.getX(), (float) header.getCentreY() - 6.0f, 3.0f, 12.0f));
    g.setColour(Theme::textDim);
    g.setFont(bold(14.0f));
    g.drawText("Remote Help", header.withTrimmedLeft(juce::jmin(9, header.getWidth())),
               juce::Justification::centredLeft, true);
    area.removeFromTop(juce::jmin(10, area.getHeight()));
    // Phases for which build() sets no text show just the header.
    if (title.isEmpty() && body.isEmpty())
        return;

    if (personForm())
    {
        auto block = area.removeFromTop(juce::jmin(56, area.getHeight()));
        const auto circle = block.removeFromLeft(juce::jmin(56, block.getWidth())).toFloat();
        g.setColour(Theme::accentBlue);
        g.fillEllipse(circle);
        g.setColour(Theme::textBright);
        g.setFont(bold(22.0f));
        g.drawText(status.peerName.substring(0, 1).toUpperCase(), circle, juce::Justification::centred,
                   false);
        block.removeFromLeft(juce::jmin(14, block.getWidth()));
        g.setFont(bold(17.0f));
        // In phase 3 the title takes 28 of the 56 pixels and leaves the other 28 for the badge,
        // which is 20 high. In phase 6 it has the whole block and is centred beside the circle.
        const auto titleBox = block.withHeight(juce::jmin(status.phase == 3 ? 28 : 56, block.getHeight()));
        g.drawFittedText(title, titleBox, juce::Justification::centredLeft, 2);
        if (status.phase == 3)
        {
            const juce::String badge = "Verified Orlan staff";
            const auto f = bold(13.0f);
            // Sized from its text with 9 pixels on each side, and placed directly under the title.
            const auto badgeBox =
                juce::Rectangle<float>((float) titleBox.getX(), (float) titleBox.getBottom(),
                                       std::ceil(f.getStringWidthFloat(badge)) + 18.0f, 20.0f);
            g.setColour(Theme::topbarBg);
            g.fillRoundedRectangle(badgeBox, 3.0f);
            g.setColour(Theme::meterGreen);
            g.drawRoundedRectangle(badgeBox.reduced(0.5f), 3.0f, 1.0f);
            g.setFont(f);
            g.drawText(badge, badgeBox, juce::Justification::centred, false);
        }
    }
    else
    {
        g.setColour(Theme::textBright);
        g.setFont(bold(17.0f));
        g.drawText(title, area.removeFromTop(juce::jmin(24, area.getHeight())),
                   juce::Justification::centredLeft, true);
        area.removeFromTop(juce::jmin(18, area.getHeight()));
    }

    area.removeFromTop(juce::jmin(8, area.getHeight()));
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f));
    // Two lines at most, and the scale of 1.0 keeps the letters from being squeezed to fit.
    g.drawFittedText(body, area.removeFromTop(juce::jmin(40, area.getHeight())), juce::Justification::topLeft,
                     2, 1.0f);

    // The code, the lists and the countdowns below belong to setting up a session, not to this
    // question.
    if (consent)
        return;
    if (status.phase == 2)
    {
        area.removeFromTop(juce::jmin(8, area.getHeight()));
        const auto box = area.removeFromTop(juce::jmin(64, area.getHeight()));
        g.setColour(Theme::topbarBg);
        g.fillRoundedRectangle(box.toFloat(), 4.0f);
        g.setColour(Theme::sectionBorder);
        g.drawRoundedRectangle(box.toFloat().reduced(0.5f), 4.0f, 1.0f);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 38.0f, juce::Font::bold));
        // The 90 pixels on the right are kept free for the Copy button, which lies over this box.
        g.drawText(codeForDisplay(status.code), box.withTrimmedRight(juce::jmin(90, box.getWidth())),
                   juce::Justification::centred, false);
        paintCountdown(g, area, "Waiting for support. Valid for", status.codeSecondsLeft, 600, 60);
        paintCanCannot(g, area);
    }
    else if (status.phase == 3)
    {
        paintCanCannot(g, area);
        paintCountdown(g, area, "Answer within", status.answerSecondsLeft, 60, 15);
    }
}

// Escape does what the x does in the current content: it cancels in phase 2, declines in phase 3
// and means "Not now" for the file dialog question. When build() set no action, the key is
// swallowed like the others.
bool VeyraHelp::Sheet::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && closeButton.onClick)
        closeButton.onClick();
    // Keys never reach the mixer while the sheet is shown.
    return true;
}
