// Pictures of an alert and a pop-up menu as they show on the (virtual) display, one pair per theme,
// kept in the artefact folder for people to look at.
#include "app/DialogUtil.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/DialogMainWindow.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// Index 0 is the modal component in front. The result is null when nothing is modal, and the waits
// in the test use that to tell that a window has gone.
juce::Component* topModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

Theme::Values preset(const juce::String& name)
{
    for (auto& entry : Theme::builtInPresets())
        if (entry.name == name)
            return entry.values;
    // An unknown name gives an empty set and no failure, so the names in the loop must match the
    // presets exactly.
    return {};
}
} // namespace

TEST(TessaroLookAndFeelScreenshots, AlertAndMenuInTwoThemes)
{
    X11Support::tolerateXErrors();
    ThemeGuard guard;
    TessaroLookAndFeel lf;
    // Neither the alert nor the menu is given a look-and-feel here, so both draw with the default
    // one.
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);

    DialogMainWindow main("Tessaro Nomi");
    main.setBounds(100, 100, 1000, 700);
    main.setVisible(true);

    std::map<juce::String, juce::Colour> alertPanel;
    for (const juce::String themeName : {"Tessaro Classic", "Light"})
    {
        SCOPED_TRACE(themeName.toStdString());
        Theme::apply(preset(themeName));
        // The look-and-feel keeps its own table of framework colours, so it must be refreshed
        // after each theme change and before a window opens.
        lf.applyThemeColours();
        main.setBackgroundColour(Theme::bodyBg);
        const auto slug = themeName.replace(" ", "-").toLowerCase();

        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withTitle("Delete 3 channels?")
                .withMessage("The channels and their inserts leave the mix. Recordings stay on disk.")
                .withButton("Delete")
                .withButton("Cancel"),
            nullptr);
        // The alert opens asynchronously: messages have to run before it can be found and
        // pictured.
        pumpMessages(150);
        auto* alert = dynamic_cast<juce::AlertWindow*>(topModal());
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->isShowing());
        const auto alertShot = alert->createComponentSnapshot(alert->getLocalBounds());
        EXPECT_TRUE(saveArtefact(alertShot, "alert-" + slug).existsAsFile());
        // The same exact colour is expected in both passes, so the rule under the header does not
        // follow the theme.
        EXPECT_EQ(alertShot.getPixelAt(alertShot.getWidth() / 2, 27), juce::Colour(0xff0c0d0fu))
            << "header rule";
        alertPanel[themeName] = alertShot.getPixelAt(12, alertShot.getHeight() / 2);
        alert->exitModalState(0);
        // The menu is found with the same topModal call, so the alert must be gone first or it
        // would be taken for the menu.
        ASSERT_TRUE(pumpMessagesUntil([] { return topModal() == nullptr; }));

        juce::PopupMenu sub;
        sub.addItem(20, "Pre fader");
        // One item of each kind, so that a single picture shows a header, a tick, a shortcut, a
        // separator, a submenu arrow and a disabled entry.
        juce::PopupMenu menu;
        menu.addSectionHeader("Channel");
        menu.addItem(juce::PopupMenu::Item("Mute").setID(1).setTicked(true));
        juce::PopupMenu::Item solo("Solo");
        solo.setID(2);
        solo.shortcutKeyDescription = "Ctrl+S";
        menu.addItem(solo);
        menu.addSeparator();
        menu.addSubMenu("Meter source", sub);
        menu.addItem(juce::PopupMenu::Item("Remove channel").setID(3).setEnabled(false));
        menu.showMenuAsync(juce::PopupMenu::Options()
                               .withTargetScreenArea({400, 300, 1, 1})
                               .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()));
        pumpMessages(150);
        auto* menuWindow = topModal();
        ASSERT_NE(menuWindow, nullptr);
        ASSERT_TRUE(menuWindow->isShowing());
        const auto menuShot = menuWindow->createComponentSnapshot(menuWindow->getLocalBounds());
        EXPECT_TRUE(saveArtefact(menuShot, "menu-" + slug).existsAsFile());
        EXPECT_TRUE(coloursNear(menuShot.getPixelAt(menuShot.getWidth() - 4, menuShot.getHeight() / 2),
                                Theme::topbarBg, 2));
        // The header and the four items make five rows, so at 30 px each the menu is at least 150
        // px high, with the separator on top of that.
        EXPECT_GE(menuWindow->getHeight(), 5 * 30) << "touch-sized items";
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpMessagesUntil([] { return topModal() == nullptr; }));
    }

    // If a theme change did not reach the alert, both passes would have stored the same panel
    // colour.
    EXPECT_FALSE(coloursNear(alertPanel["Tessaro Classic"], alertPanel["Light"], 20))
        << "the themes look different";
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
