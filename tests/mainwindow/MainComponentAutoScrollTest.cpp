// The strip view scrolls by itself when a strip drag or a sweep comes near its edges, and a sweep keeps
// selecting what the view brings under the pointer. The real pointer of the private display is moved.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowOnScreen.h"
#include "support/DisplayPointer.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

TEST(MainComponentAutoScroll, DragsAndSweepsScrollTheViewNearItsEdges)
{
    X11Support::tolerateXErrors();
    TempHome home;
    MainWindowOnScreen shown({1280, 720});
    auto* main = shown.main;
    main->mixerModel().deselectAll();
    for (int i = 0; i < 20; ++i)
        main->addChannel(ChannelType::audio);
    main->mixerModel().deselectAll();
    auto& view = main->getStripViewport();
    view.setViewPosition(200, 0);
    const auto area = view.getScreenBounds();
    const int middleY = area.getCentreY();

    // Nothing moves while no drag runs.
    ASSERT_TRUE(pointerTo({area.getRight() - 10, middleY}));
    main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), 200);

    // A strip drag: 46 px into the right zone moves 4 + 23 px a tick, far past the left edge at most 40.
    // (While the pointer travels the window's own timer may take steps too, so steps are counted from
    // where the view stands.)
    auto* dragged = main->findStrip(ChannelType::audio, 1);
    main->beginStripDrag(dragged);
    main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), 227);
    ASSERT_TRUE(pointerTo({juce::jmax(0, area.getX() - 300), middleY}));
    ASSERT_GE(area.getX() + 56 - juce::jmax(0, area.getX() - 300), 72);
    int before = view.getViewPositionX();
    main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), juce::jmax(0, before - 40));
    for (int i = 0; i < 10; ++i)
        main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), 0) << "never before the first strip";
    ASSERT_TRUE(pointerTo(area.getCentre()));
    main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), 0) << "the middle of the view does not scroll";
    main->beginStripDrag(nullptr);

    // A sweep started on the first shown strip, held at the right edge while the view scrolls on.
    auto& first = *main->shownStrips().front();
    const auto press = first.sectionRect(7).getTopLeft().translated(3, 3).toFloat();
    const auto left = juce::ModifierKeys::leftButtonModifier;
    first.mouseDown(mouseEventOn(first, press, left, 1, press));
    first.mouseDrag(mouseEventOn(first, press.translated(40.0f, 0.0f), left, 1, press));
    ASSERT_EQ(main->mixerScreen().sweepOrigin().getComponent(), &first);
    ASSERT_TRUE(pointerTo({area.getRight() - 1, middleY}));
    const int furthest = view.getViewedComponent()->getWidth() - view.getViewWidth();
    before = view.getViewPositionX();
    ASSERT_LT(before + 31, furthest);
    main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), before + 31);
    for (int i = 0; i < 200 && view.getViewPositionX() < furthest; ++i)
        main->autoScrollStripDrag();
    EXPECT_EQ(view.getViewPositionX(), furthest);

    // The selection runs from the first strip to the one now under the pointer.
    const auto underPointer =
        view.getViewedComponent()->getLocalPoint(nullptr, juce::Point<int>(area.getRight() - 1, middleY));
    std::vector<ChannelStrip*> expected;
    for (auto* s : main->shownStrips())
        if (s->getRight() > first.getX() + (int) press.x && s->getX() <= underPointer.x)
            expected.push_back(s);
    EXPECT_EQ(main->mixerScreen().selectedStrips().size(), expected.size());
    for (auto* s : expected)
        EXPECT_TRUE(s->isSelected()) << s->getName();
    first.mouseUp(mouseEventOn(first, press, {}, 1, press));
    EXPECT_EQ(main->mixerScreen().sweepOrigin().getComponent(), nullptr);
    main->mixerModel().deselectAll();
}
