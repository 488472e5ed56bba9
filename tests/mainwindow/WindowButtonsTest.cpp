// The buttons of the main window that stand for a window of their own open that window: none of them
// leads to a window that is not there.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

#include <set>
#include <typeinfo>

namespace
{
// Tooltips and popup menus are desktop components too and could be mistaken for the window a
// button opens. The menu's class is private to JUCE, so it is recognised by its type name instead
// of a cast.
bool isTransient(juce::Component& c)
{
    return dynamic_cast<juce::TooltipWindow*>(&c) != nullptr ||
           juce::String(typeid(c).name()).contains("MenuWindow");
}

std::set<juce::Component*> shownWindows()
{
    std::set<juce::Component*> shown;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->isVisible() && !isTransient(*c))
            shown.insert(c);
    return shown;
}
} // namespace

TEST(WindowButtons, EachButtonThatStandsForAWindowOpensIt)
{
    X11Support::tolerateXErrors();
    TempHome home;
    MainWindowOnScreen screen({1600, 900});
    auto& main = *screen.main;

    for (const juce::String text : {"Pads", "Media", "Meters", "Visualiser", "About"})
    {
        SCOPED_TRACE(text.toStdString());
        auto* button = WizardDriving::findButton(main, text);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled()) << "its window exists, so the button is live";
        // The opened window is found by difference: whatever is shown later and is not in this
        // set.
        const auto before = shownWindows();
        button->triggerClick();
        juce::Component* opened = nullptr;
        // triggerClick only posts a message, so nothing opens until the loop runs. The size test
        // passes over components of 100 pixels or less either way.
        pumpMessagesUntil(
            [&]
            {
                for (auto* c : shownWindows())
                    if (before.count(c) == 0 && c->getWidth() > 100 && c->getHeight() > 100)
                        opened = c;
                return opened != nullptr;
            },
            10000);
        ASSERT_NE(opened, nullptr) << text << " opened no window";
        saveArtefact(opened->createComponentSnapshot(opened->getLocalBounds()), "window-button-" + text);
        if (auto* window = dynamic_cast<juce::DocumentWindow*>(opened))
            window->closeButtonPressed();
        else
            opened->setVisible(false);
        // Closing may delete the window, so from here its pointer is only compared, never
        // followed. The wait keeps a window that is still closing out of the next round's set.
        pumpMessagesUntil([&] { return shownWindows().count(opened) == 0; }, 5000);
    }
}
