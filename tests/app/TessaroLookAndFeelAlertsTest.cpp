/*
 * Builds alert windows and popup menus with one look and feel and checks what a user would see,
 * press or hear. The fixture applies a theme, has the look take its colours and makes that look
 * the default, so windows built in a test pick it up by themselves. The alert tests read the
 * finished window's buttons, keys, sizes and painted pixels. The menu tests call the drawing
 * methods directly or open a real menu, and follow spoken items to a fake speech server. The
 * default look, the interface language and the screen reader's cached answer outlast a single
 * test, so the order of set-up and clean-up matters.
 */
#include "app/TessaroLookAndFeel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "support/ColourMatch.h"
#include "support/FakeSpeechServer.h"
#include "support/MessagePump.h"
#include "support/SpeakingWindow.h"
#include "support/RecordingGraphics.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct AlertFixture : testing::Test
{
    // Declared first, so it is in place before the constructor applies a theme and goes only after
    // the look is destroyed.
    ThemeGuard guard;
    TessaroLookAndFeel lf;

    AlertFixture()
    {
        X11Support::tolerateXErrors();
        // The theme comes before applyThemeColours(), which hands the look the colours of the
        // theme in force. A test that applies its own theme has to repeat both calls in this
        // order.
        Theme::apply({});
        lf.applyThemeColours();
        juce::LookAndFeel::setDefaultLookAndFeel(&lf);
    }

    ~AlertFixture() override
    {
        // Menus close through messages, so the loop is pumped until no modal component is left,
        // for a second at most. The default is cleared last but still within this body, because lf
        // is destroyed right after it and must not remain the default look.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 1000);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // The texts go in as a caller lists them, main action first. createAlertWindow() returns a
    // bare pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<juce::AlertWindow> make(const juce::StringArray& buttons,
                                            const juce::String& message = "Message",
                                            const juce::String& title = "Title")
    {
        auto options = juce::MessageBoxOptions().withTitle(title).withMessage(message);
        // withButton() returns a changed copy, so without the assignment the button would be lost.
        for (auto& b : buttons)
            options = options.withButton(b);
        return std::unique_ptr<juce::AlertWindow>(lf.createAlertWindow(options));
    }
};

// Picks the text buttons out of the window's children and sorts them by x, so a test does not
// depend on the order in which they were added. The pointers belong to the window and are valid
// only as long as it lives.
std::vector<juce::TextButton*> buttonsLeftToRight(juce::AlertWindow& window)
{
    std::vector<juce::TextButton*> result;
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
            result.push_back(b);
    std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
    return result;
}

juce::KeyPress key(const char* name)
{
    if (juce::String(name) == "Escape")
        return juce::KeyPress(juce::KeyPress::escapeKey);
    if (juce::String(name) == "Return")
        return juce::KeyPress(juce::KeyPress::returnKey);
    // Any other name is cut to its first character: "c" is the C key, and a longer word would
    // silently become its first letter.
    return juce::KeyPress((int) name[0], 0, 0);
}

// Works out the text's height apart from the look's own measuring: title, two line breaks, then
// the message, centred and wrapped at words in the look's fonts. An empty message adds no breaks
// either. The layout height of 1.0e7 keeps any line from being cut off, and a part of a pixel is
// rounded up.
int layoutHeight(juce::LookAndFeel& lf, const juce::String& title, const juce::String& message, float width)
{
    juce::AttributedString s;
    s.append(title, lf.getAlertWindowTitleFont());
    if (message.isNotEmpty())
        s.append("\n\n" + message, lf.getAlertWindowMessageFont());
    s.setJustification(juce::Justification::centredTop);
    s.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(s, width, 1.0e7f);
    return (int) std::ceil(layout.getHeight());
}

// Long enough to need more lines at a text width of 200 px than at 440, which the comparison of
// heights relies on.
const juce::String longMessage =
    "The selected channels and their inserts will be removed from the mix. "
    "Their recordings stay on disk and can be loaded again from the media window.";
} // namespace

using TessaroLookAndFeelAlerts = AlertFixture;

TEST_F(TessaroLookAndFeelAlerts, ButtonsRunRightToLeftWithFixedKeysAndColours)
{
    struct Button
    {
        const char* text;
        int result;
        std::vector<const char*> keys, notKeys;
        const char* colour; // "red", "blue" or ""
    };
    struct Case
    {
        juce::StringArray texts;
        std::vector<Button> leftToRight;
    };
    // The texts are in the caller's order and the expected buttons in the order on screen, which
    // is the reverse. The last text gives 0, the first of several gives 1 and the middle one 2.
    // With two buttons Return presses the first; with three it presses none, so "Yes" is blue but
    // lacks the key. "Save" and "Skip" share a letter, and the first text gets it. A lone button
    // takes both Escape and Return, but no letter.
    const Case cases[] = {
        {{"Delete", "Cancel"},
         {{"Cancel", 0, {"Escape", "c"}, {"Return"}, ""}, {"Delete", 1, {"Return", "d"}, {"Escape"}, "red"}}},
        {{"OK"}, {{"OK", 0, {"Escape", "Return"}, {"o"}, "blue"}}},
        {{"Yes", "No", "Cancel"},
         {{"Cancel", 0, {"Escape"}, {"Return", "c"}, ""},
          {"No", 2, {"n"}, {"Return", "Escape"}, ""},
          {"Yes", 1, {"y"}, {"Return"}, "blue"}}},
        {{"Save", "Skip"}, {{"Skip", 0, {"Escape"}, {"s"}, ""}, {"Save", 1, {"Return", "s"}, {}, "blue"}}},
        {{}, {}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE(c.texts.joinIntoString(","));
        auto window = make(c.texts);
        const auto buttons = buttonsLeftToRight(*window);
        // Must stop the test on a difference, as the loop below uses one index for both lists.
        ASSERT_EQ(buttons.size(), c.leftToRight.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            auto& want = c.leftToRight[i];
            auto* b = buttons[i];
            EXPECT_EQ(b->getButtonText(), want.text);
            EXPECT_EQ(b->getCommandID(), want.result) << want.text;
            for (auto* k : want.keys)
                EXPECT_TRUE(b->isRegisteredForShortcut(key(k))) << want.text << " " << k;
            for (auto* k : want.notKeys)
                EXPECT_FALSE(b->isRegisteredForShortcut(key(k))) << want.text << " " << k;
            // Both properties are checked on every button, so a plain one has to lack the two of
            // them and a red one must not be marked as the default too.
            EXPECT_EQ(b->getProperties().contains("alertRed"), juce::String(want.colour) == "red")
                << want.text;
            EXPECT_EQ(b->getProperties().contains("alertDefault"), juce::String(want.colour) == "blue")
                << want.text;
            EXPECT_EQ(b->getHeight(), 30);
        }
        if (c.texts.size() == 3)
            EXPECT_FALSE(static_cast<juce::Component&>(*window).keyPressed(key("Return")))
                << "Return presses none of three";
        EXPECT_EQ(window->getAlertType(), juce::MessageBoxIconType::NoIcon);
    }
}

TEST_F(TessaroLookAndFeelAlerts, DestructiveTextsAreThoseThatBeginWithTheWord)
{
    // The language is shared by the whole program, so it is put back at the end. The loop uses
    // EXPECT, which does not return early; an ASSERT there could skip that step.
    const int previous = Lang::uiLanguage;
    struct Case
    {
        int language;
        const char* text;
        bool danger;
    };
    // Case and leading spaces do not matter, but the word must come first: "Don't delete" is no
    // danger. Language 1 adds words of its own and keeps the English ones, so "Remove" counts in
    // both, while "Hapus" counts in language 1 only.
    const Case cases[] = {
        {0, "Delete", true},         {0, "  DELETE all takes ", true},
        {0, "Reset Settings", true}, {0, "remove channel", true},
        {0, "Don't delete", false},  {0, "Cancel", false},
        {0, "Hapus", false},         {1, "Hapus saluran", true},
        {1, "Remove", true},         {1, "Atur Ulang Semua", true},
        {1, "Batal", false},
    };
    for (auto& c : cases)
    {
        Lang::uiLanguage = c.language;
        EXPECT_EQ(TessaroLookAndFeel::isDangerText(c.text), c.danger) << c.language << " " << c.text;
    }
    Lang::uiLanguage = previous;
}

TEST_F(TessaroLookAndFeelAlerts, WindowIsMeasuredToItsTextUnderAHeaderBar)
{
    auto window = make({"Remove", "Cancel"}, longMessage, "Remove channels");
    EXPECT_TRUE((bool) window->getProperties()["vellAlertBar"]);

    // The width is read back from the finished window, so the test holds whatever width the look
    // chose for this text.
    const int expected =
        layoutHeight(lf, "Remove channels", longMessage, (float) std::max(200, window->getWidth() - 60));
    // Besides the text there are 30 px for the buttons and a fixed 92 px. The buttons end 18 px
    // above the window's bottom edge.
    EXPECT_EQ(window->getHeight(), expected + 30 + 92);
    for (auto* b : buttonsLeftToRight(*window))
        EXPECT_EQ(b->getY(), window->getHeight() - 30 - 18);

    // Screen readers take the title and description from the component, so they must be set
    // although the text is painted by the look.
    EXPECT_EQ(window->getTitle(), "Remove channels");
    EXPECT_EQ(window->getDescription(), longMessage);

    // The text is laid out 60 px narrower than the window, never narrower than 200 px.
    EXPECT_EQ(lf.alertTextHeight("Remove channels", longMessage, 260),
              layoutHeight(lf, "Remove channels", longMessage, 200));
    EXPECT_EQ(lf.alertTextHeight("Remove channels", longMessage, 500),
              layoutHeight(lf, "Remove channels", longMessage, 440));
    EXPECT_GT(lf.alertTextHeight("Remove channels", longMessage, 260),
              lf.alertTextHeight("Remove channels", longMessage, 500));
    EXPECT_EQ(lf.alertTextHeight("Remove channels", "", 500), layoutHeight(lf, "Remove channels", "", 440))
        << "an empty message is measured with the title alone";
    EXPECT_LT(lf.alertTextHeight("Remove channels", "", 500),
              lf.alertTextHeight("Remove channels", "x", 500));
}

TEST_F(TessaroLookAndFeelAlerts, KeepsItsLayoutWhenTheLookAndFeelChanges)
{
    // Guards against the framework's re-layout on a theme change dropping the header bar and measure.
    auto window = make({"OK"}, longMessage);
    window->setVisible(true);
    // Copies taken before the change, so the comparison below is with the old layout and not with
    // itself.
    const auto bounds = window->getBounds();
    const auto button = buttonsLeftToRight(*window)[0]->getBounds();
    window->sendLookAndFeelChange();
    EXPECT_EQ(window->getBounds(), bounds);
    EXPECT_EQ(buttonsLeftToRight(*window)[0]->getBounds(), button);
}

TEST_F(TessaroLookAndFeelAlerts, PaintsHeaderBarAndCentresTheMessage)
{
    // Two distinct colours, so the header's name can be told from other text by its colour. They
    // must be in the look before the window is made.
    Theme::apply({{"textDim", (int) 0xff778899u}, {"textNormal", (int) 0xffddeeffu}});
    lf.applyThemeColours();
    auto window = make({"OK", "Cancel"}, "Short message", "Title");

    RecordedImage out(window->getWidth(), window->getHeight());
    window->paintEntireComponent(out.g, false);

    const auto buttonTop = buttonsLeftToRight(*window)[0]->getY();
    // The checks inside the loop run only for glyphs that are found, so these flags make the test
    // fail when a text is not painted at all.
    bool sawName = false, sawTitle = false, sawMessage = false;
    for (auto& glyph : out.glyphs())
    {
        if (glyph.colour.getAlpha() == 0)
            continue; // the framework's invisible label for screen readers
        const auto style = glyph.font.getTypefaceStyle();
        const auto height = glyph.font.getHeight();
        // Glyphs are sorted by place and font: above 28 px is the header's name, and between there
        // and the buttons 15 px is the title and regular 14 px the message.
        if (glyph.at.y < 28.0f)
        {
            sawName = true;
            EXPECT_EQ(style, "Bold");
            EXPECT_FLOAT_EQ(height, 12.0f);
            EXPECT_EQ(glyph.colour, juce::Colour(0xff778899u));
        }
        else if (glyph.at.y < (float) buttonTop && height == 15.0f)
        {
            sawTitle = true;
            EXPECT_EQ(style, "Bold");
            EXPECT_GT(glyph.at.y, 28.0f + 8.0f);
        }
        else if (glyph.at.y < (float) buttonTop && height == 14.0f && style == "Regular")
            sawMessage = true;
    }
    EXPECT_TRUE(sawName && sawTitle && sawMessage);
    // Row 27 is the last of the header's 28 rows and carries its dark lower edge.
    EXPECT_EQ(out.at(window->getWidth() / 2, 27), juce::Colour(0xff0c0d0fu));
    EXPECT_TRUE(coloursNear(out.at(window->getWidth() / 2, 0), juce::Colour(0xff0c0d0fu), 1)) << "outline";
}

TEST_F(TessaroLookAndFeelAlerts, HandBuiltWindowsWithAnIconGetABadge)
{
    struct Case
    {
        juce::MessageBoxIconType type;
        const char* glyph;
        juce::uint32 badge, glyphColour;
    };
    const Case cases[] = {
        {juce::MessageBoxIconType::WarningIcon, "!", 0xfff2b632u, 0xff111111u},
        {juce::MessageBoxIconType::QuestionIcon, "?", 0xff8a7dffu, 0xffffffffu},
        {juce::MessageBoxIconType::InfoIcon, "i", 0xff3b9cffu, 0xffffffffu},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.glyph);
        // Built without createAlertWindow(), so the icon type reaches the look's painting as it
        // was given.
        juce::AlertWindow window("End the room", "Everybody leaves.", c.type);
        window.setLookAndFeel(&lf);
        RecordedImage out(window.getWidth(), window.getHeight());
        window.paintEntireComponent(out.g, false);

        const auto badge = juce::Colour(c.badge);
        // The badge is shaded from brighter at the top to darker at the bottom. The samples lie 3
        // and 37 px below y = 18, at x = 40, midway between the bounds of 20 and 60 checked for
        // the glyph; the wide tolerance allows for the shading between edge and sample.
        EXPECT_TRUE(coloursNear(out.at(40, 18 + 3), badge.brighter(0.25f), 40)) << "top of the badge";
        EXPECT_TRUE(coloursNear(out.at(40, 18 + 37), badge.darker(0.25f), 40)) << "bottom of the badge";

        // The font height of 21 px sets the badge's glyph apart from the window's other text.
        const auto glyph = std::find_if(out.glyphs().begin(), out.glyphs().end(),
                                        [](auto& g) { return g.font.getHeight() == 21.0f; });
        ASSERT_NE(glyph, out.glyphs().end());
        EXPECT_EQ(glyph->font.getTypefaceStyle(), "Bold");
        EXPECT_EQ(glyph->colour, juce::Colour(c.glyphColour));
        EXPECT_GT(glyph->at.x, 20.0f);
        EXPECT_LT(glyph->at.x, 60.0f);
    }
}

//==============================================================================
using TessaroLookAndFeelMenus = AlertFixture;

TEST_F(TessaroLookAndFeelMenus, BigMenuModeHoldsWhileAMenuIsOpen)
{
    int idealW = 0, idealH = 0;
    // Measured before the big mode is switched on. The ordinary height has to be below 30, or the
    // check for at least 30 further down would prove nothing.
    lf.getIdealPopupMenuItemSize("Item", false, 0, idealW, idealH);
    const int ordinaryHeight = idealH;
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 11.0f);
    EXPECT_EQ(lf.getPopupMenuFont().getTypefaceStyle(), "Semibold");
    ASSERT_LT(ordinaryHeight, 30);

    // Asking for the height is what switches the mode on. The call is static, yet lf answers with
    // the larger font and items from here on.
    EXPECT_EQ(TessaroLookAndFeel::bigMenuItemHeight(), 30);
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 14.0f);
    lf.getIdealPopupMenuItemSize("Item", false, 0, idealW, idealH);
    EXPECT_GE(idealH, 30);
    lf.getIdealPopupMenuItemSize({}, true, 0, idealW, idealH);
    EXPECT_LT(idealH, 30) << "separators keep their size";

    juce::DocumentWindow host("host", juce::Colours::black, 0);
    host.setBounds(100, 100, 300, 200);
    host.setVisible(true);
    juce::PopupMenu menu;
    menu.addItem(1, "First");
    menu.addItem(2, "Second");
    // The item height is a plain 30 here: asking bigMenuItemHeight() again would arm the mode anew
    // and could hide that it had already ended.
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetScreenArea({150, 150, 1, 1}).withStandardItemHeight(30));
    pumpMessages(350);
    EXPECT_TRUE(lf.isBigMenu()) << "held while the menu is open";

    // The mode ends at one of its timer's next ticks by itself, not at the next menu; the limit leaves
    // room for a loaded machine's late ticks.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !lf.isBigMenu(); }, 3000));
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 11.0f);

    TessaroLookAndFeel::bigMenuItemHeight(); // armed, but no menu follows
    EXPECT_TRUE(pumpMessagesUntil([&] { return !lf.isBigMenu(); }, 3000));
}

TEST_F(TessaroLookAndFeelMenus, BackgroundIsTheToolbarColourWithAFaintOutline)
{
    Theme::apply({{"topbarBg", (int) 0xff202428u}, {"textNormal", (int) 0xffe0e0e0u}});
    lf.applyThemeColours();
    RecordedImage out(100, 60);
    lf.drawPopupMenuBackground(out.g, 100, 60);
    EXPECT_EQ(out.at(50, 30), juce::Colour(0xff202428u));
    // The outline is the text colour at alpha 0x99, 60 %, over the background: red goes from 32 to
    // 32 + 0.6 * (224 - 32), about 147. The tolerance of 2 takes up rounding.
    EXPECT_TRUE(
        coloursNear(out.at(0, 30), juce::Colour(0xff202428u).overlaidWith(juce::Colour(0x99e0e0e0u)), 2));
    EXPECT_EQ(lf.getPopupMenuBorderSize(), 2);
}

TEST_F(TessaroLookAndFeelMenus, HighlightedItemIsSpokenOnceWhileAScreenReaderRuns)
{
    FakeSpeechServer speech;
    // The items are drawn in a menu window opened from a control of a session's window.
    SpeakingWindow session;
    juce::Component control, menuWindow;
    session.addAndMakeVisible(control);
    // drawPopupMenuItem() is given no component, so the look is told of the menu window here, and
    // announceThrough() links that window to a control inside the session's window.
    lf.preparePopupMenuWindow(menuWindow);
    A11y::announceThrough(menuWindow, control);
    // Speech is set off by painting an item, so each call paints one into a throwaway image. The
    // flags come in another order here than in drawPopupMenuItem(), where separator and active
    // stand before highlighted.
    auto draw = [&](const char* text, bool highlighted, bool separator = false, const char* shortcut = "",
                    bool ticked = false, bool sub = false, bool active = true)
    {
        RecordedImage out(200, 30);
        lf.drawPopupMenuItem(out.g, {0, 0, 200, 30}, separator, active, highlighted, ticked, sub, text,
                             shortcut, nullptr, nullptr);
    };

    // Emptying the cache first makes get() ask the given function, so its fixed answer is the one
    // the look finds, whatever runs on the machine.
    A11y::screenReaderCache().invalidate();
    A11y::screenReaderCache().get(juce::Time::getMillisecondCounter(),
                                  [] { return ScreenReaderStatus::Answer::off; });
    draw("Nobody listens", true);

    A11y::screenReaderCache().invalidate();
    A11y::screenReaderCache().get(juce::Time::getMillisecondCounter(),
                                  [] { return ScreenReaderStatus::Answer::on; });
    draw("Mute", true);
    draw("Mute", true); // a repaint of the same highlight
    draw("Not highlighted", false);
    draw("Separator", true, true);
    // Sets every state at once to pin the spoken order: name, shortcut, checked, submenu,
    // unavailable. An item that cannot be chosen is still read out.
    draw("Solo", true, false, "Ctrl+S", true, true, false);
    // The look remembers just the last item it spoke, so "Mute" is news again after "Solo".
    draw("Mute", true); // another item came between
    ASSERT_TRUE(pumpMessagesUntil([&] { return speech.spoken().size() >= 3; }, 3000));
    // Leaves time for a wrong fourth announcement to arrive before the exact count is checked.
    pumpMessages(100);
    A11y::screenReaderCache().invalidate();

    const auto spoken = speech.spoken();
    ASSERT_EQ(spoken.size(), 3u);
    EXPECT_EQ(spoken[0].text, "Mute");
    EXPECT_EQ(spoken[1].text, "Solo, Ctrl+S, checked, submenu, unavailable");
    EXPECT_EQ(spoken[2].text, "Mute");
    EXPECT_EQ(spoken[0].priority, "message");
}

// Guards against one window's menu silencing the same item in another window's menu.
TEST_F(TessaroLookAndFeelMenus, EachLookKeepsItsOwnRepeatGuard)
{
    FakeSpeechServer speech;
    // The fake speech service serves one client at a time, so both menus speak through one session.
    SpeakingWindow session;
    TessaroLookAndFeel otherLook;
    juce::Component control, menuWindow, otherMenuWindow;
    session.addAndMakeVisible(control);
    lf.preparePopupMenuWindow(menuWindow);
    otherLook.preparePopupMenuWindow(otherMenuWindow);
    A11y::announceThrough(menuWindow, control);
    A11y::announceThrough(otherMenuWindow, control);

    A11y::screenReaderCache().invalidate();
    A11y::screenReaderCache().get(juce::Time::getMillisecondCounter(),
                                  [] { return ScreenReaderStatus::Answer::on; });
    // The same text is drawn once by each look. If they shared the memory of the last item, the
    // second "Mute" would pass for a repaint and stay silent.
    for (auto* look : {&lf, &otherLook})
    {
        RecordedImage out(200, 30);
        look->drawPopupMenuItem(out.g, {0, 0, 200, 30}, false, true, true, false, false, "Mute", "", nullptr,
                                nullptr);
    }
    // The result is held back until the cache is emptied, so the fixed answer is gone before the
    // check.
    const bool bothSpoken = pumpMessagesUntil([&] { return speech.spoken().size() >= 2; }, 3000);
    A11y::screenReaderCache().invalidate();
    EXPECT_TRUE(bothSpoken);
}
