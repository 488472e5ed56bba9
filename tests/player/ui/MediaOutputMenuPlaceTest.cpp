// Where the Media window's Output menu opens on a laptop's screen, clicked with the display's pointer.
#include <gtest/gtest.h>

#include "player/ui/RecorderContent.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/OpenMenus.h"
#include "support/RealInput.h"
#include "support/ScreenSize.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
class MediaOutputMenuPlace : public WindowManagedTest
{
};

/** The framework's pop-up menu window standing open, or null. */
juce::Component* openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}
} // namespace

// Guards against the Output menu opening over its own button on a 1366 x 768 screen, where it has room
// neither below nor above at its full height: it opens below or above the button and never covers it.
TEST_F(MediaOutputMenuPlace, TheOutputMenuOpensBesideItsButtonOnALaptopScreen)
{
    ScopedScreenSize laptop(1366, 768);
    ASSERT_TRUE(laptop.applied());
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen screen{{1366, 740}};
    ASSERT_TRUE(screen.toFrontAndFocused());
    screen.main->showRecorder(true);
    auto* content = screen.main->recorderContent();
    ASSERT_NE(content, nullptr);
    auto* media = content->getTopLevelComponent();
    ASSERT_TRUE(WindowSettling::pumpUntil(*media,
                                          [&]
                                          {
                                              return WindowSettling::isFramed(*media) &&
                                                     WindowSettling::isWhereTheFrameworkThinks(*media) &&
                                                     content->outputButton.isShowing();
                                          }));
    const auto button = content->outputButton.getScreenBounds();
    ASSERT_TRUE(X11Support::clickAt(button.getCentreX(), button.getCentreY()));
    juce::Component* menu = nullptr;
    ASSERT_TRUE(WindowSettling::pumpUntil(*media, [&] { return (menu = openMenu()) != nullptr; }))
        << "the Output menu never opened";
    ASSERT_TRUE(WindowSettling::pumpUntil(*menu,
                                          [&]
                                          {
                                              return X11Support::isViewable(
                                                         menu->getPeer()->getNativeHandle()) &&
                                                     WindowSettling::isWhereTheFrameworkThinks(*menu);
                                          }));
    const auto at = menu->getScreenBounds();
    // For the eye: the Media window as it renders, with the menu drawn where it stands on the screen.
    auto shot = media->createComponentSnapshot(media->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g(shot);
        g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f),
                      at.getX() - media->getScreenX(), at.getY() - media->getScreenY());
    }
    saveArtefact(shot, "player/MediaOutputMenu-1366x768");
    EXPECT_FALSE(at.intersects(button))
        << "the menu at " << at.toString() << " covers its button at " << button.toString();
    EXPECT_TRUE(at.getY() >= button.getBottom() || at.getBottom() <= button.getY());
    EXPECT_TRUE(juce::Rectangle<int>(0, 0, 1366, 768).contains(at)) << at.toString();
    OpenMenus::close();
}
