/*
 * Tests the main window's help: the tooltip texts and titles on its toolbar, the language they
 * come in, and the balloons that can be switched on and off. Six tests build a HelpRig, which
 * writes the wanted settings into a temporary home and then starts a window on them. They choose
 * the start state through the file and check the result in the components and in what was saved.
 * The interface language is shared by the whole process, so a HelpStateGuard records it and puts
 * it back when the test ends. The last two tests show the window on the display and hover with the
 * mouse until a balloon appears.
 */
#include <gtest/gtest.h>

#include "app/Lang.h"
#include "app/VellHelp.h"
#include "mainwindow/MainComponent.h"
#include "support/Artefacts.h"
#include "support/FocusedWindow.h"
#include "support/MainWindowOnScreen.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/PeerMouse.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <optional>

namespace
{
/** Keeps the interface language inside the test. */
struct HelpStateGuard
{
    HelpStateGuard() { X11Support::tolerateXErrors(); }
    ~HelpStateGuard()
    {
        // The number goes back first, so the framework's strings are installed with the restored
        // language in force.
        Lang::uiLanguage = language;
        Lang::installJuceStrings();
    }
    // Recorded when the guard is made, so a guard has to stand before the line that changes the
    // language. Guards nest: the rig's own one returns to the value the test had set, and the
    // test's outer one then returns to the value from before the test.
    int language = Lang::uiLanguage;
};

/** A main window in a fresh home whose settings file holds the values before it starts. */
struct HelpRig
{
    // Without an argument no settings file is written, which is a different start from a file that
    // holds default values.
    explicit HelpRig(const juce::StringPairArray& stored = {})
    {
        if (stored.size() > 0)
            MixerSettingsFile::write(home, stored);
        // Built here and not in the member's initialiser, because the window reads its settings
        // while it starts and the file has to be there by then.
        main = std::make_unique<SessionMain>();
    }
    ~HelpRig() { main.reset(); }

    // The index counts from 0 within the named group: ("scenes", 4) is the New scene button in the
    // table below.
    juce::Component& item(const juce::String& group, size_t index)
    {
        return *main->toolbarGroupComponents(group).at(index);
    }

    // Members are destroyed in reverse order, so the order here matters: the window goes first,
    // then its home, and the language is restored last.
    HelpStateGuard guard;
    TempHome home;
    std::unique_ptr<MainComponent> main;
};

// Passes the value on unchanged, so that spellings such as "ID" or "id " reach the settings file
// exactly as a test gives them.
juce::StringPairArray language(const juce::String& value)
{
    juce::StringPairArray values;
    values.set("helpLang", value);
    return values;
}

// Casts across from the component to its tooltip interface. A component without that interface
// gives "(no tooltip)", which a failing comparison shows apart from a tooltip that is merely
// empty.
juce::String tooltipOf(juce::Component& c)
{
    auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c);
    return tip != nullptr ? tip->getTooltip() : juce::String("(no tooltip)");
}
} // namespace

TEST(MainComponentHelp, EveryToolbarItemShowsItsHelpTextAndNamesItselfInTheChosenLanguage)
{
    for (const auto* lang : {"en", "id"})
    {
        SCOPED_TRACE(lang);
        // The application has read the language from the same settings before it builds the window.
        HelpStateGuard guard;
        // 1 is Indonesian and 0 is English. The settings file below names the same language, so
        // the window finds both in agreement.
        Lang::uiLanguage = juce::String(lang) == "id" ? 1 : 0;
        HelpRig r(language(lang));
        ASSERT_EQ(Lang::isIndonesian(), juce::String(lang) == "id");
        auto& m = *r.main;
        struct Row
        {
            // A reference into the window of this round, so the table must not outlive the rig.
            juce::Component& item;
            const char* key;   // null: a fixed tooltip of its own
            const char* title; // null: no title
        };
        const Row rows[] = {
            {m.getMenuButton(0), "h.tb.file", "File menu"},
            {m.getMenuButton(1), "h.tb.edit", "Edit menu"},
            {m.getMenuButton(2), "h.tb.view", "View menu"},
            {m.getMenuButton(3), "h.tb.setup", "Setup menu"},
            {m.getMenuButton(4), "h.tb.helpMenu", "Help menu"},
            {m.getMenuButton(5), "h.tb.about", "About"},
            {m.getUndoButton(), "h.tb.undo", "Undo"},
            {m.getRedoButton(), "h.tb.redo", "Redo"},
            {r.item("channels", 0), "h.tb.del", "Delete channel"},
            {r.item("channels", 1), "h.tb.add", "Add channel"},
            {m.getPreviousSceneButton(), "h.tb.scenePrev", "Previous scene"},
            {m.getNextSceneButton(), "h.tb.sceneNext", "Next scene"},
            {m.getStoreButton(), "h.tb.store", "Store scene"},
            {r.item("scenes", 4), "h.tb.new", "New scene"},
            {r.item("tempo", 0), "h.tb.tap", "Tap tempo"},
            {m.getBpmBox(), "h.tb.bpm", "Tempo in beats per minute"},
            {r.item("pads", 0), "h.tb.pads", "Sample pads"},
            {r.item("pads", 1), "h.tb.recorder", "Media window"},
            {r.item("meters", 0), "h.tb.meters", "Meter strip window"},
            {r.item("visualiser", 0), "h.tb.visualiser", nullptr},
            {m.getDuckingButton(), nullptr, "Ducking on or off"},
            {r.item("transpose", 0), nullptr, "Key down one note"},
            {m.getKeyDisplay(), nullptr, "Current key"},
            {r.item("transpose", 2), nullptr, "Key up one note"},
            {m.getHelpButton(), "h.tb.help", "Help tooltips on or off"},
            {r.item("status", 0), "h.st.midi", "MIDI activity"},
            {m.updates.notice, "update.tip", "Update notice"},
        };
        for (const auto& row : rows)
        {
            // Each row has a title or a key, so the trace has a name to show; the visualiser's
            // row, without a title, goes by its key.
            SCOPED_TRACE(row.title != nullptr ? row.title : row.key);
            const auto tip = tooltipOf(row.item);
            if (row.key != nullptr)
            {
                EXPECT_EQ(tip, VellHelp::text(row.key));
                // Were the lookup to hand back the key itself for an entry it lacks, the
                // comparison above could pass with the bare key on both sides. This check fails
                // then.
                EXPECT_NE(tip, row.key) << "the help table holds the key";
            }
            // A null title is checked too: the visualiser's button must have an empty one.
            EXPECT_EQ(row.item.getTitle(), row.title != nullptr ? Lang::tr(row.title) : juce::String());
            // The description repeats the tooltip for fixed tooltips as well, so the rows without
            // a key are compared here although the help table is not asked about them.
            if (row.title != nullptr)
                EXPECT_EQ(row.item.getDescription(), tip);
        }
        EXPECT_EQ(m.getCpuMeter().getTitle(), Lang::tr("CPU load"));
        EXPECT_EQ(m.getCpuMeter().getDescription(), "") << "the CPU meter gets its title only";
        EXPECT_EQ(m.getSceneSelector().getTitle(), Lang::tr("Scene list"));

        // The texts themselves, Mac key names shown as this keyboard's.
        const bool id = Lang::isIndonesian();
        EXPECT_EQ(tooltipOf(m.getMenuButton(0)),
                  id ? "Menu File: New, Open, Save (Ctrl+S), Save As, Open Recent, Scene, Quit."
                     : "File menu: New, Open, Save (Ctrl+S), Save As, Open Recent, Scene, Quit.");
        EXPECT_EQ(tooltipOf(m.getRedoButton()), id ? "Ulangi perubahan yang dibatalkan (Ctrl+Shift+Z)."
                                                   : "Redo the change you undid (Ctrl+Shift+Z).");
        EXPECT_EQ(tooltipOf(m.getHelpButton()),
                  id ? "Tooltip nyala / mati. Bahasanya ada di Setup > Bahasa."
                     : "Tooltips on / off. The language is in Setup > Language.");
        // This text is translated through Lang::tr and not taken from the help table by a key.
        EXPECT_EQ(tooltipOf(m.getDuckingButton()),
                  Lang::tr("Ducking: turns every Ducking effect on every channel on/off at once. Right-click "
                           "to map a MIDI CC or note."))
            << "a fixed tooltip is kept";
        EXPECT_EQ(m.getPreviousThemeButton().getTitle(), Lang::tr("Previous theme"));
        EXPECT_EQ(m.getThemeButton().getTitle(), Lang::tr("Theme"));
        EXPECT_EQ(m.getNextThemeButton().getTitle(), Lang::tr("Next theme"));
        EXPECT_EQ(m.getUiZoomButton().getTitle(), Lang::tr("UI Zoom"));
    }
}

TEST(MainComponentHelp, OnlyTheExactTextIdSelectsIndonesian)
{
    // Case and surrounding spaces count: "ID", "id " and " id" all select English, as does the
    // unrelated "in".
    const std::pair<const char*, bool> cases[] = {{"id", true},   {"ID", false}, {"id ", false},
                                                  {" id", false}, {"en", false}, {"in", false}};
    for (auto [stored, indonesian] : cases)
    {
        // The quotes make a leading or trailing space visible in a failure message.
        SCOPED_TRACE(std::string("\"") + stored + "\"");
        HelpStateGuard guard;
        // With "id" stored, the language starts at 0 and has to become 1. With "ID" it starts at 1
        // and has to become 0, which shows that an unrecognised value selects English and does not
        // just leave the language alone.
        Lang::uiLanguage = indonesian ? 0 : 1; // the opposite, so the start has to change it
        HelpRig r(language(stored));
        EXPECT_EQ(Lang::isIndonesian(), indonesian);
        EXPECT_EQ(tooltipOf(r.main->getUndoButton()), indonesian
                                                          ? "Batalkan perubahan mixer terakhir (Ctrl+Z)."
                                                          : "Undo the last mixer change (Ctrl+Z).");
    }
}

TEST(MainComponentHelp, WithoutASettingsFileBalloonsAreOnTheLanguageStaysAndNothingIsWritten)
{
    HelpStateGuard guard;
    // Set to Indonesian so that a start which fell back to English without a file would be
    // noticed.
    Lang::uiLanguage = 1;
    HelpRig r;
    EXPECT_TRUE(r.main->userPreferences().helpBalloons());
    EXPECT_TRUE(Lang::isIndonesian());
    EXPECT_NE(r.main->getTooltipWindow(), nullptr) << "balloons are on by default";
    // An empty result stands for a value that is not in the file.
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpBalloons"), "");
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpLang"), "");
}

TEST(MainComponentHelp, TheHelpButtonAndTheHelpMenuSwitchBalloonsAndStoreTheChoice)
{
    juce::StringPairArray stored;
    stored.set("helpBalloons", "1");
    HelpRig r(stored);
    auto& main = *r.main;
    auto& button = main.getHelpButton();
    ASSERT_TRUE(main.userPreferences().helpBalloons());
    // This pointer turns null when the component is deleted, so the test can tell that the tooltip
    // window was destroyed and not just let go by the main window.
    juce::Component::SafePointer<juce::Component> first(main.getTooltipWindow());
    ASSERT_NE(first, nullptr) << "balloons on: the main window owns a tooltip window";
    EXPECT_EQ(first->getName(), "tooltip");
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId), Theme::accentBlue);
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "langChosen"), "") << "reading at start writes nothing";

    // A triggered click is delivered later through the message queue, so the test has to pump
    // messages before it can see the effect.
    button.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getTooltipWindow() == nullptr; }, 5000));
    EXPECT_FALSE(main.userPreferences().helpBalloons());
    EXPECT_EQ(first, nullptr) << "switched off, the tooltip window is gone";
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId), Theme::textDim);
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpBalloons"), "0");
    // Switching the balloons stores the language as well: the file held only helpBalloons before,
    // and now has helpLang and langChosen too.
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpLang"), "en");
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "langChosen"), "1");

    auto item = MenuItems::find(main.helpMenu(), MainComponent::helpMenuBalloons);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->text, VellHelp::text("menu.helpBalloons"));
    EXPECT_EQ(item->text, "Show tooltips");
    EXPECT_FALSE(item->isTicked);
    EXPECT_EQ(MenuItems::topLevelTexts(main.helpMenu()),
              juce::StringArray(
                  {"Manual (PDF)", "-", "Show tooltips", "-", "Third-Party Licenses", "About Tessaro Nomi"}));

    // Called directly, the handler does its work before it returns, so the checks below need no
    // pumping.
    EXPECT_TRUE(main.handleHelpMenuResult(MainComponent::helpMenuBalloons));
    EXPECT_TRUE(main.userPreferences().helpBalloons());
    ASSERT_NE(main.getTooltipWindow(), nullptr) << "switched on again, a new tooltip window";
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId), Theme::accentBlue);
    EXPECT_TRUE(MenuItems::find(main.helpMenu(), MainComponent::helpMenuBalloons)->isTicked);
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpBalloons"), "1");

    // A fresh main window reads the choice back.
    main.handleHelpMenuResult(MainComponent::helpMenuBalloons);
    // The old window is destroyed before the new one is built; assignment alone would construct
    // the second while the first still lived on the same home. The references main and button are
    // dead from here on, hence r.main below.
    r.main.reset();
    r.main = std::make_unique<SessionMain>();
    EXPECT_FALSE(r.main->userPreferences().helpBalloons());
    EXPECT_EQ(r.main->getTooltipWindow(), nullptr);
}

// Guards against the tooltip window and the help button missing a change of the switch made elsewhere than
// through them.
TEST(MainComponentHelp, TheBalloonsFollowTheSessionsSwitchWhereverItChanges)
{
    HelpRig r;
    auto& main = *r.main;
    // Looks the colour up anew on each call, so it can be compared after every change.
    const auto buttonColour = [&]
    { return main.getHelpButton().findColour(juce::TextButton::textColourOffId); };
    ASSERT_NE(main.getTooltipWindow(), nullptr);
    // Set on the preferences, past both button and menu. No messages are pumped before the checks,
    // so the window and the colour have to follow within this call.
    main.userPreferences().setHelpBalloons(false);
    EXPECT_EQ(main.getTooltipWindow(), nullptr);
    EXPECT_EQ(buttonColour(), Theme::textDim);
    main.userPreferences().setHelpBalloons(true);
    EXPECT_NE(main.getTooltipWindow(), nullptr);
    EXPECT_EQ(buttonColour(), Theme::accentBlue);
    EXPECT_TRUE(MenuItems::find(main.helpMenu(), MainComponent::helpMenuBalloons)->isTicked);
}

TEST(MainComponentHelp, TheUpdateNoticeFollowsTheLanguageWhenAVersionIsKnown)
{
    HelpRig r(language("en"));
    auto& main = *r.main;
    // A marker text: if applying the settings wrote to the notice while no version is known, the
    // marker would be gone.
    main.updates.notice.setText("untouched", juce::dontSendNotification);
    main.applyHelpSettings(false);
    EXPECT_EQ(main.updates.notice.getText(), "untouched") << "no version known";

    main.showUpdateNotice("9.8.7");
    EXPECT_EQ(main.updates.notice.getText(), "Update available: 9.8.7  -  click to download");
    // Changing the number alone does not reword the notice; the next call does that.
    Lang::uiLanguage = 1;
    main.applyHelpSettings(false);
    EXPECT_EQ(main.updates.notice.getText(), "Update tersedia: 9.8.7  -  klik untuk mengunduh");
    EXPECT_EQ(
        main.updates.notice.getTooltip(),
        "Versi yang lebih baru tersedia. Klik untuk membuka halaman unduh. Klik kanan: lewati versi ini.");
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "helpLang"), "en") << "applied without saving";
}

namespace
{
class MainComponentBalloons : public WindowManagedTest
{
};

// Searches all the top-level windows of this process, since the main window's own pointer being
// null would not reveal a tooltip window still standing on the desktop.
bool anyTooltipWindowOnTheDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::TooltipWindow*>(desktop.getComponent(i)) != nullptr)
            return true;
    return false;
}
} // namespace

TEST_F(MainComponentBalloons, HoveringTheHelpButtonShowsItsBalloonOnlyWhileBalloonsAreOn)
{
    HelpStateGuard guard;
    // No rig here, as the window has to be on the display. The home is made before the screen for
    // the same reason as in the rig: the window starts in it and must be gone before it is.
    TempHome home;
    MainWindowOnScreen screen({1400, 800});
    auto& main = *screen.main;
    // Balloons are for the application in front, as the user has it when pointing at its window.
    ASSERT_TRUE(focusWindow(screen.window));

    // A plain pointer, valid only until the click below destroys the tooltip window; both the text
    // check and the snapshot come before that.
    auto* tips = main.getTooltipWindow();
    ASSERT_NE(tips, nullptr);
    auto& help = main.getHelpButton();
    PeerMouse mouse(main);
    // Guards against a late crossing event of the display server's own pointer (from windows opened or
    // closed before) moving the pointer off the button after the hover: the hover is made again then.
    const auto hover = [&]
    {
        // Moves the mouse only when it is not on the button already, so calling this in every
        // round does not keep sending moves.
        if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != &help)
            mouse.move(help, help.getLocalBounds().getCentre().toFloat());
    };
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            hover();
            return tips->isVisible() && tips->isOnDesktop();
        },
        10000))
        << "the balloon appears after its delay";
    EXPECT_EQ(tips->getTipFor(help), VellHelp::text("h.tb.help"));
    saveArtefact(tips->createComponentSnapshot(tips->getLocalBounds(), true, 1.0f),
                 "HelpBalloon-help-button");
    // The right end of the top bar, 420 wide and 60 high: in a main component 1400 wide it starts
    // at x = 980. The same strip is saved again after the click, for comparison.
    saveArtefact(main.createComponentSnapshot({main.getWidth() - 420, 0, 420, 60}, true, 1.0f),
                 "HelpBalloon-top-bar-on");

    help.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getTooltipWindow() == nullptr; }, 5000));
    EXPECT_FALSE(anyTooltipWindowOnTheDesktop()) << "switched off, no balloon is shown";
    saveArtefact(main.createComponentSnapshot({main.getWidth() - 420, 0, 420, 60}, true, 1.0f),
                 "HelpBalloon-top-bar-off");
}

// Guards against the CPU meter's balloon, taller than the room above the toolbar, standing partly above
// the top of the screen.
TEST_F(MainComponentBalloons, TheCpuMetersBalloonAtTheTopOfTheScreenStaysInsideTheWorkArea)
{
    HelpStateGuard guard;
    TempHome home;
    MainWindowOnScreen screen({1400, 800});
    auto& main = *screen.main;
    // The part of the display left to windows, without panels or docks, so its top need not be at
    // 0.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    screen.window.setTopLeftPosition(area.getPosition());
    // The window manager carries out the move in its own time. The balloon's place depends on
    // where the window stands, so the test waits until it has arrived.
    ASSERT_TRUE(WindowSettling::waitUntilAt(screen.window, area.getPosition()));
    ASSERT_TRUE(focusWindow(screen.window));
    main.refreshCpuMeter();

    auto* tips = main.getTooltipWindow();
    ASSERT_NE(tips, nullptr);
    auto& meter = main.getCpuMeter();
    ASSERT_TRUE(meter.isShowing());
    // A balloon of one line could fit above the toolbar, and the test would then pass without
    // meeting the case it is for.
    ASSERT_TRUE(meter.getTooltip().contains("\n")) << "the meter's balloon has several lines";
    PeerMouse mouse(main);
    const auto hover = [&]
    {
        if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != &meter)
            mouse.move(meter, meter.getLocalBounds().getCentre().toFloat());
    };
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            hover();
            // The peer is needed as well, because its native handle is used below to ask the
            // display server.
            return tips->isVisible() && tips->isOnDesktop() && tips->getPeer() != nullptr;
        },
        10000))
        << "the balloon appears after its delay";
    // The position as the framework believes it to be; the server's own answer is checked
    // separately below.
    const auto shown = tips->getScreenBounds();
    saveArtefact(tips->createComponentSnapshot(tips->getLocalBounds(), true, 1.0f), "HelpBalloon-cpu-meter");
    EXPECT_TRUE(area.contains(shown)) << shown.toString() << " in " << area.toString();
    X11Support::Area window, frame, server;
    ASSERT_TRUE(X11Support::serverAreas(tips->getPeer()->getNativeHandle(), window, frame, server));
    EXPECT_GE(frame.y, area.getY()) << "where the display server shows it";
    // The bottom edge is exclusive on both sides, so touching it is allowed. In a work area from y
    // = 30 to 1050, a frame at 30 with height 90 passes, as 30 >= 30 and 120 <= 1050, while one at
    // y = 20 fails the check above.
    EXPECT_LE(frame.y + frame.height, area.getBottom());
}
