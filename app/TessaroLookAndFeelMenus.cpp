// The look-and-feel's alert windows and pop-up menus.
#include "app/TessaroLookAndFeel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "platform/PopupMenuPlaceNotices.h"

#include <cmath>

namespace
{
// layOut moves the children down by this height and drawAlertBox paints the program name inside
// it. The two lines under the bar are drawn at the literal rows 27 and 28, so they have to move
// along with any change here.
constexpr int headerHeight = 28;
constexpr int buttonBottomGap = 18;
// How long the same item text stays unspoken after drawPopupMenuItem has announced it, in
// milliseconds.
constexpr juce::uint32 repeatSilenceMs = 2500;

// The key is the caption's first character in lower case with no modifiers, so "Save" gives S. An
// empty caption yields character 0, which makes an invalid key press that no key matches.
juce::KeyPress letterKey(const juce::String& text)
{
    return juce::KeyPress((int) juce::CharacterFunctions::toLowerCase(text[0]), 0, 0);
}

/** Header bar, button colours and the measured size. Applied when the window is made and again
    after every look-and-feel change, since the framework's own layout then starts over. */
void layOut(juce::AlertWindow& window, const juce::String& title, const juce::String& message,
            const juce::String& firstButton)
{
    // drawAlertBox reads this property to paint the bar and to centre the text. An alert without
    // it is painted plain.
    window.getProperties().set("vellAlertBar", true);

    // The window grows and every child moves down by the same 28 pixels: a button at 100 in a box
    // 150 high ends up at 128 in one of 178. This is relative to the framework's layout, so that
    // layout must be fresh each time. With extra components these are the final positions, and a
    // second pass would add another 28.
    window.setBounds(window.getX(), window.getY(), window.getWidth(), window.getHeight() + headerHeight);
    for (auto* child : window.getChildren())
        child->setTopLeftPosition(child->getX(), child->getY() + headerHeight);

    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            // The danger test comes first, so a first button called "Delete" is marked red and not
            // default.
            if (TessaroLookAndFeel::isDangerText(button->getButtonText()))
                button->getProperties().set("alertRed", true);
            else if (button->getButtonText() == firstButton)
                button->getProperties().set("alertDefault", true);
        }

    // Measuring needs this look's fonts, so createAlertWindow sets the look-and-feel before it
    // calls finishLayout. Boxes with text fields or other added components keep the framework's
    // height plus the header, as the text height alone would leave no room for them.
    auto* lf = dynamic_cast<TessaroLookAndFeel*>(&window.getLookAndFeel());
    if (lf != nullptr && !window.containsAnyExtraComponents())
    {
        const int textHeight = lf->alertTextHeight(title, message, window.getWidth());
        // The 30 is the button height. A text 50 high gives a box of 172 and puts the buttons at
        // 172 - 30 - 18 = 124. Between the bar's end at 28 and the buttons 96 pixels remain, which
        // leaves 23 above and 23 below the text.
        const int height = textHeight + 30 + 92;
        window.setBounds(window.getX(), window.getY(), window.getWidth(), height);

        // Just the vertical position is replaced. The horizontal places still come from the
        // framework's layout.
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                button->setTopLeftPosition(button->getX(), height - 30 - buttonBottomGap);
    }

    // The component's title and description are what a screen reader gets as the window's name and
    // text.
    window.setTitle(title);
    window.setDescription(message);
}

/** An alert window that keeps the program's layout when its look-and-feel changes. */
class TessaroAlertWindow : public juce::AlertWindow
{
public:
    // The base class always receives NoIcon, so drawAlertBox paints no badge for these windows.
    // The texts are kept here because each new layout measures them again.
    TessaroAlertWindow(const juce::String& title, const juce::String& message, juce::Component* associated)
        : juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, associated), title(title),
          message(message)
    {
    }

    // Call this after the last button has been added, since layOut marks and moves the children it
    // finds at that moment.
    void finishLayout(const juce::String& firstButton)
    {
        first = firstButton;
        layOut(*this, title, message, first);
        // Setting the look-and-feel already triggers lookAndFeelChanged before there are any
        // buttons. The flag keeps layOut out of that early call.
        laidOut = true;
    }

    void lookAndFeelChanged() override
    {
        // The framework's layout keeps the centre of its own, shorter size; a shown box stays put.
        const auto position = getPosition();
        // The base has to run first: it sets the size and the children back to a layout without
        // the header, to which layOut then adds the bar exactly once.
        juce::AlertWindow::lookAndFeelChanged();
        if (laidOut)
        {
            layOut(*this, title, message, first);
            // A window not yet shown keeps the place the base class gave it.
            if (isVisible())
                setTopLeftPosition(position);
        }
    }

    /** The keyboard goes first to the button drawn as the default, so that Return and the look agree. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        // This changes just the starting point of the keyboard focus. Moving on with Tab follows
        // the framework's own order.
        struct DefaultFirst : juce::KeyboardFocusTraverser
        {
            // The traverser holds its own copy of the caption, so it does not depend on the
            // window's lifetime.
            explicit DefaultFirst(juce::String text) : defaultText(std::move(text)) {}
            juce::Component* getDefaultComponent(juce::Component* parent) override
            {
                // The button is found by its caption, and of two with the same caption the earlier
                // child wins. If it is hidden, refuses the focus or there is no parent, the
                // framework's choice applies.
                if (parent != nullptr)
                    for (auto* child : parent->getChildren())
                        if (auto* b = dynamic_cast<juce::Button*>(child);
                            b != nullptr && b->getButtonText() == defaultText && b->isShowing() &&
                            b->getWantsKeyboardFocus())
                            return b;
                return juce::KeyboardFocusTraverser::getDefaultComponent(parent);
            }
            juce::String defaultText;
        };
        return std::make_unique<DefaultFirst>(first);
    }

private:
    juce::String title, message, first;
    bool laidOut = false;
};
} // namespace

//==============================================================================
int TessaroLookAndFeel::alertTextHeight(const juce::String& title, const juce::String& message,
                                        int windowWidth)
{
    juce::AttributedString text;
    text.append(title, getAlertWindowTitleFont());
    // The two line breaks put an empty line between title and message. Without a message they are
    // left out, so a box with just a title gets no blank space below it.
    if (message.isNotEmpty())
        text.append("\n\n" + message, getAlertWindowMessageFont());
    text.setJustification(juce::Justification::centredTop);
    text.setWordWrap(juce::AttributedString::byWord);

    juce::TextLayout layout;
    // A window 400 wide wraps its text at 340, and one 240 wide at 200 instead of 180. The huge
    // maximum height keeps the layout from being limited vertically.
    layout.createLayout(text, (float) juce::jmax(200, windowWidth - 60), 10000000.0f);
    // Rounding up keeps a fraction of a pixel from being lost at the last line.
    return (int) std::ceil(layout.getHeight());
}

bool TessaroLookAndFeel::isDangerText(const juce::String& text)
{
    // The test looks at the start of the trimmed text and ignores case: " reset all" counts, "Do
    // not delete" does not. The English words are tried as well as the translated ones, so a
    // caption left untranslated is recognised too.
    const auto t = text.trim().toLowerCase();
    for (auto* word : {"Delete", "Reset", "Remove"})
        if (t.startsWith(juce::String(word).toLowerCase()) || t.startsWith(Lang::tr(word).toLowerCase()))
            return true;
    return false;
}

// The button's position decides the result of the window. A single button returns 0. Of two, the
// first returns 1 and the second 0. Of three, the first returns 1, the second 2 and the third 0.
// Escape therefore gives 0 in each case.
juce::AlertWindow* TessaroLookAndFeel::createAlertWindow(const juce::MessageBoxOptions& options)
{
    const auto title = options.getTitle(), message = options.getMessage();
    const auto b1 = options.getButtonText(0), b2 = options.getButtonText(1), b3 = options.getButtonText(2);
    // A count above three still gives three buttons, and a count of 0 gives none.
    const int count = options.getNumButtons();

    auto window = std::make_unique<TessaroAlertWindow>(title, message, options.getAssociatedComponent());
    // Its buttons, fonts and painting come from the look-and-feel that made it, not from whichever
    // is the default.
    window->setLookAndFeel(this);

    const auto letter1 = letterKey(b1);
    auto letter2 = letterKey(b2);
    // With "Save" and "Skip" both would answer to S. The first button keeps the letter, and the
    // second gets an empty key press that matches nothing.
    if (letter2 == letter1)
        letter2 = {};

    const juce::KeyPress escape(juce::KeyPress::escapeKey), enter(juce::KeyPress::returnKey);
    if (count == 1)
    {
        window->addButton(b1, 0, escape, enter);
    }
    else if (count == 2)
    {
        // The framework places buttons from left to right as they are added, so adding the first
        // option last puts it at the right.
        window->addButton(b2, 0, escape, letter2);
        window->addButton(b1, 1, enter, letter1);
    }
    else if (count >= 3)
    {
        // None of the three buttons has Return as a shortcut. Return reaches the first one through
        // the keyboard focus that createKeyboardFocusTraverser gives it.
        window->addButton(b3, 0, escape);
        window->addButton(b2, 2, letter2);
        window->addButton(b1, 1, letter1);
    }

    window->finishLayout(b1);
    return window.release();
}

// Repacks the separate arguments as options and hands them to the other overload, so both ways of
// opening an alert share one layout. The icon type is ignored.
juce::AlertWindow*
TessaroLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                      const juce::String& button1, const juce::String& button2,
                                      const juce::String& button3, juce::MessageBoxIconType, int numButtons,
                                      juce::Component* associatedComponent)
{
    auto options = juce::MessageBoxOptions().withTitle(title).withMessage(message).withAssociatedComponent(
        associatedComponent);
    const juce::String texts[] = {button1, button2, button3};
    // The limit of three keeps the index inside the array. withButton returns a changed copy,
    // which is why the result is assigned back.
    for (int i = 0; i < juce::jmin(numButtons, 3); ++i)
        options = options.withButton(texts[i]);
    return createAlertWindow(options);
}

void TessaroLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const int width = alert.getWidth(), height = alert.getHeight();
    g.fillAll(Theme::bodyBg);
    Theme::paintPanel(g, {0, 0, width, height}, 9.0f);
    g.setColour(juce::Colour(0xff0c0d0fu));
    // The half-pixel inset puts the one-pixel line on whole pixels, so it stays sharp.
    g.drawRoundedRectangle(0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 9.0f, 1.0f);

    // A property that was never set reads as false, so an ordinary alert window painted with this
    // look gets no bar and h stays 0.
    const bool bar = (bool) alert.getProperties()["vellAlertBar"];
    int h = 0;
    if (bar)
    {
        // There may be no application object, in which case the fixed name is shown.
        auto* app = juce::JUCEApplicationBase::getInstance();
        g.setColour(Theme::textDim);
        g.setFont(uiFont("Bold", 12.0f));
        g.drawText(app != nullptr ? app->getApplicationName() : juce::String("Tessaro"),
                   juce::Rectangle<int>(0, 0, width, headerHeight), juce::Justification::centred, true);
        g.setColour(juce::Colour(0xff0c0d0fu));
        g.fillRect(1, 27, width - 2, 1);
        // The cast picks the 8-bit overload of withAlpha, where 0x0f is about 6 percent. A plain
        // int would be ambiguous between that one and the float version.
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x0f));
        g.fillRect(1, 28, width - 2, 1);
        h = headerHeight;
    }

    if (const auto type = alert.getAlertType(); type != juce::MessageBoxIconType::NoIcon)
    {
        const bool warning = type == juce::MessageBoxIconType::WarningIcon;
        const bool question = type == juce::MessageBoxIconType::QuestionIcon;
        const juce::Colour colour(warning ? 0xfff2b632u : question ? 0xff8a7dffu : 0xff3b9cffu);
        const juce::String glyph = warning ? "!" : question ? "?" : "i";

        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x80));
        // The dark disc lies two pixels lower than the badge painted over it, so a thin shadow
        // shows at its lower edge.
        g.fillEllipse(20.0f, (float) h + 20.0f, 40.0f, 40.0f);
        const juce::Rectangle<float> badge(20.0f, (float) h + 18.0f, 40.0f, 40.0f);
        g.setGradientFill(juce::ColourGradient(
            colour.brighter(0.25f).withAlpha((juce::uint8) 0xff), 0.0f, badge.getY(),
            colour.darker(0.25f).withAlpha((juce::uint8) 0xff), 0.0f, badge.getBottom(), false));
        g.fillEllipse(badge);
        g.setColour(warning ? juce::Colour(0xff111111u) : juce::Colours::white);
        g.setFont(uiFont("Bold", 21.0f));
        g.drawText(glyph, badge, juce::Justification::centred, false);
    }

    if (bar && !alert.containsAnyExtraComponents())
    {
        // Starting from the window's height means that a box without visible buttons centres its
        // text over all the space below the bar.
        int buttonTop = height;
        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::Button*>(child) != nullptr && child->isVisible())
                buttonTop = juce::jmin(buttonTop, child->getY());

        const float lw = textLayout.getWidth(), lh = textLayout.getHeight();
        // With the bar ending at 28, buttons at 124 and a text 50 high, the gap is (124 - 28 - 50)
        // / 2 = 23 and the text starts at 51. A text too tall for the space still starts 8 pixels
        // below the bar.
        const float gap = ((float) (buttonTop - h) - lh) / 2.0f;
        const float top = (float) h + juce::jmax(gap, 8.0f);
        textLayout.draw(g, {((float) width - lw) / 2.0f, top, lw, lh});
    }
    else
    {
        // The framework's text area knows nothing of the bar, so it moves down by h like the
        // children did in layOut.
        textLayout.draw(g, textArea.translated(0, h).toFloat());
    }
}

int TessaroLookAndFeel::getAlertWindowButtonHeight()
{
    // layOut uses the same 30 as a literal, for the box height and for the button position. Change
    // them together.
    return 30;
}

// alertTextHeight measures with this font and the message font below, and the framework builds the
// text it passes to drawAlertBox from the same two. A font changed in one place alone would make
// the box height wrong for its text.
juce::Font TessaroLookAndFeel::getAlertWindowTitleFont()
{
    return uiFont("Bold", 15.0f);
}

juce::Font TessaroLookAndFeel::getAlertWindowMessageFont()
{
    return uiFont("Regular", 14.0f);
}

juce::Font TessaroLookAndFeel::getAlertWindowFont()
{
    return uiFont("Regular", 14.0f);
}

//==============================================================================
int TessaroLookAndFeel::bigMenuItemHeight()
{
    // The mode lives in the default look-and-feel. If that is of another class nothing is armed,
    // but the caller still gets the height.
    if (auto* lf = dynamic_cast<TessaroLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()))
        lf->armBigMenu();
    return 30;
}

void TessaroLookAndFeel::armBigMenu()
{
    bigMenu = true;
    // The menu must be open by the first tick, 100 ms from now, or the mode is dropped again.
    // Arming once more restarts the wait.
    bigMenuTimer.startTimer(100);
}

void TessaroLookAndFeel::BigMenuTimer::timerCallback()
{
    // The open menu is itself a modal component: the mode holds while it shows.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    // Any modal component holds the mode, not just a menu: with a modal dialog open behind the
    // menu it lasts until that dialog closes too.
    owner.bigMenu = false;
    stopTimer();
}

juce::Font TessaroLookAndFeel::getPopupMenuFont()
{
    return uiFont("Semibold", bigMenu ? 14.0f : 11.0f);
}

void TessaroLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                    idealHeight);
    // The height is raised but never lowered: 22 becomes 30, while 36 stays. Separators keep the
    // framework's height.
    if (bigMenu && !isSeparator)
        idealHeight = juce::jmax(idealHeight, 30);
}

int TessaroLookAndFeel::getPopupMenuBorderSize()
{
    // Leaves room for the one-pixel outline that drawPopupMenuBackground paints at the window's
    // edge.
    return 2;
}

namespace
{
// Counts the menu window open from here until the framework deletes it.
class OpenMenuWatch final : public juce::ComponentListener
{
public:
    // The watch must be created with new, as it deletes itself along with its menu window. Each
    // window, sub-menus included, gets its own, so every menuOpened is matched by one menuClosed.
    explicit OpenMenuWatch(juce::Component& menuWindow)
    {
        PopupMenuPlaceNotices::menuOpened();
        menuWindow.addComponentListener(this);
    }

    void componentBeingDeleted(juce::Component& menuWindow) override
    {
        // The listener is taken off before the object goes, so the window keeps no pointer to it.
        // After the delete no member may be touched.
        menuWindow.removeComponentListener(this);
        PopupMenuPlaceNotices::menuClosed();
        delete this;
    }
};
} // namespace

void TessaroLookAndFeel::preparePopupMenuWindow(juce::Component& newWindow)
{
    LookAndFeel_V4::preparePopupMenuWindow(newWindow);
    new OpenMenuWatch(newWindow);
    // A menu speaks through the window it was opened from: a key opens it from the focused control, a
    // click from the one under the pointer. A sub-menu opens from its parent menu, which speaks on.
    for (auto* from : {juce::Component::getCurrentlyFocusedComponent(),
                       juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(),
                       static_cast<juce::Component*>(juce::TopLevelWindow::getActiveTopLevelWindow())})
        if (from != nullptr && from->getTopLevelComponent() != &newWindow)
        {
            // The first candidate outside the new window wins. If there is none, no link is made.
            A11y::announceThrough(newWindow, *from);
            break;
        }
    // This safe pointer turns null when the window is deleted, which drawPopupMenuItem checks
    // before it speaks.
    openMenu = &newWindow;
    // While the program is in the foreground the menu does not close by itself, so the focus is
    // left alone.
    if (juce::Process::isForegroundProcess())
        return;
    // The window the pointer is over took the click that opens the menu; without one (a screen
    // reader's press, a key) the window that last had the focus.
    const auto ownWindow = [&newWindow](juce::Component* c) -> juce::ComponentPeer*
    {
        if (c == nullptr)
            return nullptr;
        // A component that is not in any window on the desktop has no peer. The new menu's own
        // window is ruled out as well, since the focus is to go to the window behind it.
        auto* peer = c->getPeer();
        return peer != nullptr && &peer->getComponent() != &newWindow ? peer : nullptr;
    };
    auto* peer = ownWindow(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
    if (peer == nullptr)
        peer = ownWindow(juce::Component::getCurrentlyFocusedComponent());
    if (peer == nullptr)
        peer = ownWindow(juce::TopLevelWindow::getActiveTopLevelWindow());
    // Once another program has the focus none of those may be known: a window of ours that shows.
    for (int i = juce::ComponentPeer::getNumPeers(); peer == nullptr && --i >= 0;)
        if (auto* p = juce::ComponentPeer::getPeer(i);
            &p->getComponent() != &newWindow && p->getComponent().isShowing() &&
            dynamic_cast<juce::TopLevelWindow*>(&p->getComponent()) != nullptr)
            peer = p;
    if (peer != nullptr)
        peer->grabFocus();
}

void TessaroLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha((juce::uint8) 0x99));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

// Speech hangs on painting: the framework draws the item, and a highlighted one is then announced
// if a screen reader is active.
void TessaroLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                           const juce::Colour* textColour)
{
    juce::LookAndFeel_V4::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked,
                                            hasSubMenu, text, shortcutKeyText, icon, textColour);

    if (!isHighlighted || isSeparator || text.isEmpty() || !A11y::screenReaderActive())
        return;

    const auto now = juce::Time::getMillisecondCounter();
    // An item spoken at 1000 stays silent when repainted at 3500 and is spoken again at 3501,
    // because a suppressed repaint does not renew the time. The unsigned subtraction also holds
    // when the millisecond counter wraps round to 0.
    if (text == lastSpokenItem && now - lastSpokenAt <= repeatSilenceMs)
        return;
    // The bare item text is stored, not the spoken one with its additions, because the test above
    // compares bare texts.
    lastSpokenItem = text;
    lastSpokenAt = now;

    // The state is added to a copy in a fixed order, for example "Grid, Ctrl+G, checked,
    // unavailable".
    auto spoken = text;
    if (shortcutKeyText.isNotEmpty())
        spoken << ", " << shortcutKeyText;
    if (isTicked)
        spoken << ", checked";
    if (hasSubMenu)
        spoken << ", submenu";
    if (!isActive)
        spoken << ", unavailable";
    // The framework's own announcements do nothing on this platform; A11y speaks through the
    // speech service.
    if (openMenu != nullptr)
        A11y::announce(*openMenu, spoken, false);
}
