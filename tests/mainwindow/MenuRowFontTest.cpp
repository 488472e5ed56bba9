// The menus of the main window's menu row open alike: the same touch-sized rows and the same font.
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "mainwindow/MainComponent.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

namespace
{
/** How an open menu looks: the font its rows are set in and the height of its first row. */
struct OpenMenu
{
    float fontHeight = 0.0f;
    int firstRowHeight = 0;
    juce::Image picture;
};

OpenMenu openFromButton(juce::TextButton& button)
{
    OpenMenu seen;
    button.triggerClick();
    if (!pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 10000))
        return seen;
    auto* window = juce::Component::getCurrentlyModalComponent();
    pumpMessagesUntil([window] { return window->isShowing() && window->getNumChildComponents() > 0; }, 5000);
    for (auto* child : window->getChildren())
        if (child->isVisible() && child->getHeight() > 0)
        {
            seen.firstRowHeight = child->getHeight();
            break;
        }
    if (auto* look = dynamic_cast<juce::PopupMenu::LookAndFeelMethods*>(&window->getLookAndFeel()))
        seen.fontHeight = look->getPopupMenuFont().getHeight();
    seen.picture = window->createComponentSnapshot(window->getLocalBounds());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 10000);
    return seen;
}
} // namespace

// Guards against the File menu opening in the small font and rows while the other menus of the row are
// touch-sized.
TEST(MenuRowFont, EveryMenuOfTheRowOpensInTheSameFontAndRowHeight)
{
    X11Support::tolerateXErrors();
    TempHome home;
    MainWindowOnScreen screen({1400, 800});
    auto& main = *screen.main;

    std::map<juce::String, OpenMenu> seen;
    for (const juce::String name : {"File", "Edit", "View", "Setup", "Help"})
    {
        auto* button = WizardDriving::findButton(main, name);
        ASSERT_NE(button, nullptr) << name;
        seen[name] = openFromButton(*button);
        ASSERT_TRUE(seen[name].picture.isValid()) << name << " opened no menu";
        saveArtefact(seen[name].picture, "menu-row-" + name);
    }
    for (const auto& [name, menu] : seen)
    {
        EXPECT_EQ(menu.fontHeight, seen["Edit"].fontHeight) << name;
        EXPECT_EQ(menu.firstRowHeight, seen["Edit"].firstRowHeight) << name;
        EXPECT_GE(menu.firstRowHeight, 30) << name << " rows are touch-sized";
    }
}
