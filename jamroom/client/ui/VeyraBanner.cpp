/*
 * Shows the first invitation waiting in the model and lets the user answer it by mouse, keyboard
 * or screen reader. A 200 ms timer drives it, even while the bar is hidden: it reads the model,
 * rings and announces what is new, shows or hides the bar and repaints it. The invitations live in
 * the model alone; the banner keeps just the id it last announced and whether the help bell has
 * rung. Joining and declining take the invitation out of the model's list, and the next tick lets
 * the bar follow.
 */
#include "jamroom/client/ui/VeyraBanner.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

using Lang::tr;

namespace
{
int secondsLeft(int expiresAt)
{
    // The expiry is a value of the 32-bit millisecond counter, which wraps after about 49.7 days;
    // subtracting unsigned and reading the result as signed stays right across the wrap. The
    // division rounds up in 64 bits, so 1 ms left gives 1, 1001 ms gives 2, and a time already
    // past gives 0.
    const auto left = (int32_t) ((uint32_t) expiresAt - juce::Time::getMillisecondCounter());
    return juce::jmax(0, (int) (((int64_t) left + 999) / 1000));
}

juce::Font linkFont(bool bold)
{
    return juce::Font(12.0f, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

// ---- Link

VeyraBanner::Link::Link()
{
    setWantsKeyboardFocus(true);
    // The Tab key can reach the link, but a click does not pull the keyboard focus away from where
    // the user was typing.
    setMouseClickGrabsKeyboardFocus(false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void VeyraBanner::Link::setup(const juce::String& newText, const juce::String& tooltip, bool isPrimary)
{
    text = newText;
    primary = isPrimary;
    setTitle(text);
    setTooltip(tooltip);
}

int VeyraBanner::Link::preferredWidth() const
{
    // Measured in bold for both kinds of link, although paint() uses bold only for the primary
    // one.
    return (int) std::ceil(linkFont(true).getStringWidthFloat(text)) + 8;
}

void VeyraBanner::Link::mouseUp(const juce::MouseEvent& event)
{
    // A press that turned into a drag does not count as a click.
    if (!event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

bool VeyraBanner::Link::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (plain &&
        (key.getKeyCode() == juce::KeyPress::spaceKey || key.getKeyCode() == juce::KeyPress::returnKey))
    {
        // The key counts as used even without a callback, so it does not travel on to the parent
        // component.
        if (onClick)
            onClick();
        return true;
    }
    return false;
}

void VeyraBanner::Link::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    auto colour = primary ? Theme::textBright : Theme::textDim;
    if (isMouseOver())
        colour = colour.withBrightness(juce::jmin(1.0f, colour.getBrightness() * 1.25f));
    const auto f = linkFont(primary);
    g.setColour(colour);
    g.setFont(f);
    g.drawText(text, 0, 0, W, H, juce::Justification::centred, false);
    // The underline is as wide as the text, not the box, and sits at row 17 of a link 22 pixels
    // high.
    const int tw = (int) std::ceil(f.getStringWidthFloat(text));
    g.fillRect(W / 2 - tw / 2, H - 5, tw, 1);
    if (hasKeyboardFocus(false))
    {
        g.setColour(Theme::accentBlue);
        g.drawRoundedRectangle(1.0f, 1.0f, (float) juce::jmax(W - 2, 0), (float) juce::jmax(H - 2, 0), 3.0f,
                               1.2f);
    }
}

std::unique_ptr<juce::AccessibilityHandler> VeyraBanner::Link::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                               [this]
                                               {
                                                   if (onClick)
                                                       onClick();
                                               }));
}

// ---- Banner

VeyraBanner::VeyraBanner(VeyraModel::Actions& a, VeyraHelp::Actions& h) : actions(a), help(h)
{
    setTitle(tr("Veyra invitation"));
    joinLink.setup(tr("Join"), tr("Join the room you are invited to."), true);
    declineLink.setup(tr("Decline"), tr("Do not join; the invitation goes away."), false);
    joinLink.onClick = [this] { join(); };
    declineLink.onClick = [this] { decline(); };
    // Added hidden; timerCallback() shows both links together with the bar.
    addChildComponent(joinLink);
    addChildComponent(declineLink);
    setVisible(false);
    startTimer(200);
}

VeyraBanner::~VeyraBanner()
{
    stopTimer();
}

void VeyraBanner::join()
{
    auto& s = actions.state();
    if (s.invites.empty())
        return;
    // Both are copies, because dropInvite() takes the entry out of the list and the link is still
    // needed after that.
    const auto id = s.invites.front().id;
    const auto link = s.invites.front().link;
    s.dropInvite(id);
    if (s.inRoom)
        actions.leaveRoom();
    actions.joinInvite(link);
}

void VeyraBanner::decline()
{
    auto& s = actions.state();
    if (!s.invites.empty())
        s.dropInvite(s.invites.front().id);
}

void VeyraBanner::timerCallback()
{
    const auto& s = actions.state();
    // Forgetting the id once the list is empty lets the same invitation ring again if it comes
    // back.
    if (s.invites.empty())
        shownInviteId = {};
    else
    {
        const auto& inv = s.invites.front();
        // The front entry alone is compared, so an invitation waiting behind it rings and is
        // announced when it moves to the front.
        if (inv.id != shownInviteId)
        {
            shownInviteId = inv.id;
            if (ringBell)
                ringBell();
            const auto text = inv.roomName.isNotEmpty() ? inv.from + tr(" invited you to ") + inv.roomName
                                                        : inv.from + tr(" invited you to Veyra");
            A11y::announce(*this, text, false);
            setDescription(text);
        }
    }

    // A helper asking to connect and waiting for this user's answer, from one of the user's own devices.
    const auto asking = help.helpStatus();
    const bool pending = asking.phase == 3 && asking.mirror;
    // Rings on the change from not pending to pending; the flag follows the state on each tick, so
    // a later request rings again.
    if (pending && !helpBellRung && ringBell)
        ringBell();
    helpBellRung = pending;

    const bool wanted = !s.invites.empty();
    if (isVisible() != wanted)
    {
        joinLink.setVisible(wanted);
        declineLink.setVisible(wanted);
        setVisible(wanted);
        resized();
        // Called last, so that the listener finds the new visibility already in place.
        if (onShowChange)
            onShowChange();
    }
    // The seconds left go down without any change in the model, so each tick redraws them.
    if (wanted)
        repaint();
}

void VeyraBanner::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll(Theme::topbarBg);
    g.setColour(Theme::accentBlue);
    g.fillRect(0, H - 1, W, 1);
    g.fillRect(0, 0, juce::jmin(W, 3), H - 1);

    const auto& s = actions.state();
    // The list can run empty a moment before the next tick hides the bar.
    if (s.invites.empty())
        return;
    const auto& inv = s.invites.front();
    const int many = (int) s.invites.size();
    const int x0 = 3 + juce::jmin(W - 3, 8);
    const int r = (many >= 2 ? 54 : 24) + joinLink.getWidth() + declineLink.getWidth();
    const int width = juce::jmax(0, W - x0 - r);

    juce::AttributedString text;
    text.setJustification(juce::Justification::centredLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    const juce::Font plain(12.0f), bold(12.0f, juce::Font::bold), italic(12.0f, juce::Font::italic);
    text.append("Veyra: ", plain, Theme::textDim);
    text.append(inv.from, bold, Theme::textBright);
    if (inv.roomName.isNotEmpty())
    {
        text.append(tr(" invited you to "), plain, Theme::textNormal);
        text.append(inv.roomName, bold, Theme::textBright);
    }
    else
        text.append(tr(" invited you"), plain, Theme::textNormal);
    text.append("  (" + juce::String(secondsLeft(inv.expiresAt)) + " s)", italic, Theme::textDim);
    text.draw(g, juce::Rectangle<int>(x0, 0, width, H - 1).toFloat());

    if (many >= 2)
    {
        g.setFont(plain);
        g.setColour(Theme::textDim);
        // Counts the invitations behind the one shown: three waiting give "+2". The 30 pixels at
        // the right edge lie inside the 36 that resized() keeps free of links.
        g.drawText("+" + juce::String(many - 1), W - 30, 0, 30, H, juce::Justification::centred, false);
    }
}

void VeyraBanner::resized()
{
    const int W = getWidth(), H = getHeight();
    const int d = declineLink.preferredWidth(), j = joinLink.preferredWidth();
    const int y = (H - 22) / 2;
    // Places the links from right to left. With W = 600 and widths of 50 and 30, Decline covers
    // 514 to 564 and, after a gap of 10, Join covers 474 to 504. When room runs out a link keeps
    // its full width and is centred on the space that is left.
    const int e = juce::jmax(W - 36, 0);
    const int dm = juce::jmin(e, d);
    declineLink.setBounds(e - dm + (dm - d) / 2, y, d, 22);
    const int left = e - dm;
    const int e2 = left - juce::jmin(left, 10);
    const int jm = juce::jmin(e2, j);
    joinLink.setBounds(e2 - jm + (jm - j) / 2, y, j, 22);
}
