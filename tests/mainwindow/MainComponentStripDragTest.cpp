// What the main window paints over the strips while a strip is dragged, read off a rendered image of the
// window on the private display, with the display's real pointer where the drag began.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/DisplayPointer.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <cstdlib>

namespace
{
/** Whether each channel differs by at most `tolerance`. */
bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST(MainComponentStripDrag, PaintsTheDropBarTheDraggedPlacesShadedAndThePictureUnderThePointer)
{
    X11Support::tolerateXErrors();
    TempHome home;
    MainWindowOnScreen shown({1280, 720});
    auto* main = shown.main;
    main->mixerModel().deselectAll();
    const auto shownStrips = main->shownStrips();
    ASSERT_GE(shownStrips.size(), 7u);
    auto* grabbed = shownStrips[1];
    const int w = grabbed->getWidth();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(shownStrips[(size_t) i]->getWidth(), w) << "the strips stand at one width";
    ASSERT_GT(w / 4, 20) << "the picture keeps clear of the drop bar by more than its shadow";
    const auto view =
        main->getLocalArea(&main->getStripViewport(), main->getStripViewport().getLocalBounds());
    auto inMain = [main](ChannelStrip* s) { return main->getLocalArea(s, s->getLocalBounds()); };
    const auto grabbedArea = inMain(grabbed);
    ASSERT_EQ(main->getStripViewport().getViewPositionX(), 0);

    const auto before = main->createComponentSnapshot(main->getLocalBounds());
    const auto picture = grabbed->createComponentSnapshot(grabbed->getLocalBounds(), true, 1.0f);

    // Grabbed at its middle, the strip is carried three and a quarter strips to the right: over the
    // fifth strip, so the drop bar stands at the fifth strip's left edge and the picture a quarter strip
    // past it.
    ASSERT_TRUE(pointerTo(grabbed->getScreenBounds().getCentre()));
    main->beginStripDrag(grabbed);
    const int carried = 3 * w + w / 4;
    const auto pointer = grabbed->getScreenBounds().getCentre().translated(carried, 0);
    main->dragStripOver(grabbed, pointer);
    ASSERT_EQ(main->getDropMarker(), 4);
    const auto during = main->createComponentSnapshot(main->getLocalBounds());
    saveArtefact(during, "main-window-strip-drag");

    // The drop bar, 4 pixels wide, from the top of the strip view to its bottom.
    const int barX = inMain(shownStrips[4]).getX();
    for (int y = view.getY(); y < view.getBottom(); y += 9)
        for (int x = barX - 2; x < barX + 2; ++x)
            ASSERT_EQ(during.getPixelAt(x, y).toDisplayString(true), Theme::accentBlue.toDisplayString(true))
                << x << ", " << y;
    EXPECT_EQ(during.getPixelAt(barX - 3, view.getCentreY()).toDisplayString(true),
              before.getPixelAt(barX - 3, view.getCentreY()).toDisplayString(true));

    // The dragged strip's own place is covered with the shadow colour at 0x73.
    const auto shade = juce::Colours::black.withAlpha((juce::uint8) 0x73);
    for (int y = grabbedArea.getY() + 2; y < juce::jmin(grabbedArea.getBottom(), view.getBottom()) - 2;
         y += 11)
        for (int x = grabbedArea.getX() + 2; x < grabbedArea.getRight() - 2; x += 7)
        {
            const auto expected = before.getPixelAt(x, y).overlaidWith(shade);
            ASSERT_TRUE(near(during.getPixelAt(x, y), expected, 2))
                << x << ", " << y << ": " << during.getPixelAt(x, y).toDisplayString(true) << " not "
                << expected.toDisplayString(true);
        }

    // The picture 6 pixels below the view's top, moved as far as the pointer, at 0.85 over what its
    // drop shadow (0x99 in the middle) leaves of the strips below.
    const juce::Rectangle<int> box(grabbedArea.getX() + carried, view.getY() + 6, picture.getWidth(),
                                   picture.getHeight());
    const auto middle = box.reduced(16).getIntersection(view.reduced(0, 2));
    ASSERT_FALSE(middle.isEmpty());
    const auto drop = juce::Colours::black.withAlpha((juce::uint8) 0x99);
    auto composed = [&](juce::Point<int> p)
    {
        return before.getPixelAt(p.x, p.y).overlaidWith(drop).overlaidWith(
            picture.getPixelAt(p.x - box.getX(), p.y - box.getY()).withMultipliedAlpha(0.85f));
    };
    int differing = 0;
    for (int y = middle.getY(); y < middle.getBottom(); y += 5)
        for (int x = middle.getX(); x < middle.getRight(); x += 3)
        {
            const auto expected = composed({x, y});
            ASSERT_TRUE(near(during.getPixelAt(x, y), expected, 3))
                << x << ", " << y << ": " << during.getPixelAt(x, y).toDisplayString(true) << " not "
                << expected.toDisplayString(true);
            differing += near(expected, before.getPixelAt(x, y), 24) ? 0 : 1;
        }
    EXPECT_GT(differing, 100) << "the picture shows what the strips below do not";
    const auto under = main->getLocalPoint(nullptr, pointer);
    ASSERT_TRUE(middle.contains(under));
    EXPECT_TRUE(near(during.getPixelAt(under.x, under.y), composed(under), 3));

    // With the drag over, nothing is painted over the strips.
    main->beginStripDrag(nullptr);
    const auto after = main->createComponentSnapshot(main->getLocalBounds());
    EXPECT_EQ(after.getPixelAt(barX, view.getCentreY()).toDisplayString(true),
              before.getPixelAt(barX, view.getCentreY()).toDisplayString(true));
    EXPECT_EQ(after.getPixelAt(grabbedArea.getCentreX(), grabbedArea.getCentreY()).toDisplayString(true),
              before.getPixelAt(grabbedArea.getCentreX(), grabbedArea.getCentreY()).toDisplayString(true));
}
