/*
 * Covers the main window with a card that counts down to a deadline held in the client's state and
 * closes once that deadline is cleared. A 250 ms timer drives it: each tick reads the state, then
 * either closes the card or fits it to its parent and repaints. Continue and the Return key share
 * one path, which answers the check and then closes. Button layout and painting take their
 * positions from the same geometry function, so they agree at each window size.
 */
#include "jamroom/client/ui/VeyraStillHere.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"

#include <cmath>

namespace VeyraUi
{
using Lang::tr;

namespace
{
constexpr int cardHeight = 214;
const char* const messageText = "You have been in this room for 5 hours. Press Continue to stay.";
} // namespace

StillHere::StillHere(VeyraModel::Actions& a) : actions(a)
{
    setTitle(tr("Still here?"));
    setDescription(tr(messageText));
    setWantsKeyboardFocus(true);
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    continueButton.setButtonText(tr("Continue"));
    continueButton.setTooltip(tr("Stay in the room for another 5 hours."));
    continueButton.getProperties().set("menuFont", true);
    continueButton.setToggleState(true, juce::dontSendNotification);
    continueButton.onClick = [this] { onContinue(); };
    addAndMakeVisible(continueButton);
    startTimer(250);
}

StillHere::~StillHere()
{
    stopTimer();
}

// The deadline is a millisecond counter value that can wrap past 32 bits, so the subtraction is
// unsigned and the result is read as signed. 1 ms left gives 1, 1000 ms gives 1 and 1001 ms gives
// 2.
int StillHere::secondsLeft() const
{
    const int deadline = actions.state().checkDeadline;
    if (deadline == 0)
        return 0;
    const auto left = (int32_t) ((uint32_t) deadline - juce::Time::getMillisecondCounter());
    return juce::jmax(0, (int) (((int64_t) left + 999) / 1000));
}

void StillHere::onContinue()
{
    actions.stillHere();
    A11y::announce(*this, tr("You stay in the room"), false);
    close();
}

// The callback is posted, so it runs after the click, key or timer handler that led here has
// returned, and an owner may delete the card in it.
void StillHere::close()
{
    stopTimer();
    setVisible(false);
    if (onClose)
        juce::MessageManager::callAsync(onClose);
}

bool StillHere::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        onContinue();
    return true; // nothing reaches the main window's shortcuts while the question is open
}

void StillHere::timerCallback()
{
    // A deadline of 0 means no check is pending, so the card also goes away when something other
    // than its own button ends the check.
    if (actions.state().checkDeadline == 0)
    {
        close();
        return;
    }
    if (auto* parent = getParentComponent())
    {
        // Polling the parent's size keeps the cover complete after a window resize; toFront(false)
        // raises it without taking the focus.
        setBounds(parent->getLocalBounds());
        toFront(false);
    }
    repaint();
}

StillHere::Geometry StillHere::geometryFor(int W, int H)
{
    const int cw = juce::jmin(W - 40, 420);
    const int x = (W - cw) / 2;
    const int y = (H - cardHeight) / 2;
    // Both branches leave 18 pixels of padding on each side of the card: W = 400 gives a card of
    // 360 and an inner width of 324, and from W = 460 on they stay at 420 and 384.
    const int iw = juce::jmax(0, W - 40 < 420 ? W - 76 : 384);
    return {{x, y, cw, cardHeight}, x + 18, iw};
}

void StillHere::resized()
{
    const auto geo = geometryFor(getWidth(), getHeight());
    const int bw = juce::jmin(geo.innerWidth, 120);
    continueButton.setBounds(geo.innerX + geo.innerWidth - bw, geo.card.getY() + 166, bw, 30);
}

void StillHere::paint(juce::Graphics& g)
{
    const auto geo = geometryFor(getWidth(), getHeight());
    const int x = geo.card.getX(), y = geo.card.getY(), cw = geo.card.getWidth();
    const int xi = geo.innerX, iw = geo.innerWidth;
    g.fillAll(juce::Colour(0x8C000000));
    Theme::paintPanel(g, {x, y, cw, cardHeight}, 7.0f);

    g.setColour(Theme::accentBlue);
    if (iw >= 3)
        g.fillRect(xi, y + 23, 3, 12);
    else
        g.fillRect(xi + (iw - 3) / 2, y + 23, 3, 12);

    g.setColour(Theme::textDim);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText("Veyra", xi + 9, y + 18, iw - 9, 22, juce::Justification::centredLeft, false);

    g.setColour(Theme::textBright);
    g.setFont(juce::Font(17.0f, juce::Font::bold));
    g.drawText(tr("Still here?"), xi, y + 48, iw, 24, juce::Justification::centredLeft, true);

    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f));
    g.drawFittedText(tr(messageText), xi, y + 78, iw, 40, juce::Justification::topLeft, 2);

    const int s = secondsLeft();
    const bool late = s < 30;
    g.setColour(late ? Theme::soloYellow : Theme::textNormal);
    g.drawText(tr("You leave the room in ") + minutesSeconds(s), xi, y + 124, iw, 20,
               juce::Justification::centredLeft, true);

    g.setColour(Theme::topbarBg);
    g.fillRect(xi, y + 148, iw, 3);
    // The bar is full at 120 seconds or more and shrinks below that: 60 seconds on an inner width
    // of 384 draws 192 pixels.
    const int w = juce::jmax(0, (int) std::lround(iw * juce::jlimit(0.0, 1.0, s / 120.0)));
    g.setColour(late ? Theme::soloYellow : Theme::accentBlue);
    g.fillRect(xi, y + 148, w, 3);
}

} // namespace VeyraUi
