/*
 * Checks the Meter Strip's panel box and the body inside it: when the body shows, when a title
 * drag reports a move, where the title is drawn and which pixels the box leaves to the screen
 * within. Nothing goes on a desktop; the tests set sizes, call the mouse and timer handlers by
 * hand and read pixels from images. A PartBody gets its suite from a callback, so a new choice
 * shows after its timerCallback has run.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "app/Theme.h"
#include "meters/ui/MeterStripPanelBox.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"

using MeterStripUi::PanelBox;
using MeterStripUi::PartBody;

namespace
{
std::unique_ptr<PanelBox> boxOf(bool pinned)
{
    return std::make_unique<PanelBox>("Stereo Field", std::make_unique<juce::Component>(), 30, pinned);
}

/** A drag on the box from its title strip, by dy pixels on screen. */
juce::MouseEvent dragBy(PanelBox& box, float dy)
{
    // The press point is handed on as the start of the drag, so successive events measure from the
    // same spot; a dy of 0 is the press itself.
    const juce::Point<float> press{60.0f, 10.0f};
    return mouseEventOn(box, press.translated(0.0f, dy), juce::ModifierKeys::leftButtonModifier, 1, press);
}
} // namespace

TEST(MeterStripPanelBox, ShowsItsBodyOnlyWhenPinnedWithThirtyPixelsBelowTheTitle)
{
    auto box = boxOf(true);
    box->setBounds(0, 0, 200, 60);
    EXPECT_TRUE(box->body->isVisible());
    EXPECT_EQ(box->body->getBounds(), juce::Rectangle<int>(4, 24, 192, 34));
    // The limit of 30 applies to the room below the title, not to the body's own height: 51 less
    // 22 leaves 29, one too few.
    box->setSize(200, 51);
    EXPECT_FALSE(box->body->isVisible()) << "29 px left";
    auto unpinned = boxOf(false);
    unpinned->setBounds(0, 0, 300, 300);
    EXPECT_FALSE(unpinned->body->isVisible());
}

TEST(MeterStripPanelBox, ADragOfTheTitleMovesThePanelOncePerPress)
{
    auto box = boxOf(true);
    box->setBounds(0, 0, 280, 200);
    std::vector<bool> moves;
    box->onMove = [&](bool up) { moves.push_back(up); };
    box->mouseDown(dragBy(*box, 0.0f));
    box->mouseDrag(dragBy(*box, -41.0f));
    EXPECT_TRUE(moves.empty()) << "no move key shown: the panel does not move";
    box->setMoveKey(true, false);
    box->mouseDown(dragBy(*box, 0.0f));
    // 39 px is short of the threshold and 41 is past it. The drag on to 90 px belongs to the same
    // press, so it must not add a second entry.
    box->mouseDrag(dragBy(*box, -39.0f));
    EXPECT_TRUE(moves.empty());
    box->mouseDrag(dragBy(*box, -41.0f));
    box->mouseDrag(dragBy(*box, -90.0f));
    EXPECT_EQ(moves, std::vector<bool>{true}) << "a down panel dragged 41 px up moves up, once";
    EXPECT_EQ(box->moveKey.getTitle(), "Stereo Field, move up");
    // The second argument tells whether the panel is already up: false offers a move up, true a
    // move down.
    box->setMoveKey(true, true);
    EXPECT_EQ(box->moveKey.getTooltip(), "Move this meter down, next to the spectrum");
}

TEST(MeterStripPanelBox, DrawsItsTitleBesideTheMoveKeyWhenNarrow)
{
    auto box = boxOf(true);
    box->setBounds(0, 0, 140, 80);
    box->setMoveKey(true, false);
    const auto narrow = box->createComponentSnapshot(box->getLocalBounds());
    box->setMoveKey(false, false);
    const auto wide = box->createComponentSnapshot(box->getLocalBounds());
    auto leftmostAmber = [](const juce::Image& image)
    {
        // Columns are tried from the left, so the first hit is the title's left edge; -1 means no
        // amber was found.
        for (int x = 0; x < 110; ++x)
            for (int y = 3; y < 21; ++y)
                if (coloursNear(image.getPixelAt(x, y), juce::Colour(0xffe0a030), 40))
                    return x;
        return -1;
    };
    // Centred in (4, 3, 110, 18) beside the key, else in (8, 3, 124, 18).
    ASSERT_GT(leftmostAmber(narrow), 0);
    EXPECT_LT(leftmostAmber(narrow), leftmostAmber(wide));
    // The title's centre is at 4 + 55 = 59 beside the key and at 8 + 62 = 70 without it, so the
    // same text shifts by 11 px.
    EXPECT_NEAR(leftmostAmber(wide) - leftmostAmber(narrow), 11, 2);
}

TEST(MeterStripPartBody, SaysHowToAddAMeterSuiteWhenThereIsNoneAndFollowsItsSource)
{
    MeterSuiteRegistry suites;
    MeterSuite* chosen = nullptr;
    PartBody body(
        8, [&] { return chosen; }, suites);
    body.setSize(200, 120);
    EXPECT_FALSE(body.compact.isVisible());
    EXPECT_EQ(body.compact.parts, 8);
    EXPECT_TRUE(body.compact.plainFrame);
    EXPECT_EQ(body.compact.getTitle(), "Stereo field");
    const auto hint = body.createComponentSnapshot(body.getLocalBounds());
    EXPECT_GT(countPixelsNear(hint, body.getLocalBounds(), Theme::textDim, 40), 0);
    auto suite = std::make_unique<MeterSuite>();
    suite->listIn(&suites);
    chosen = suite.get();
    body.timerCallback();
    EXPECT_TRUE(body.compact.isVisible());
    EXPECT_EQ(body.compact.suite, suite.get());
}

TEST(MeterStripPanelBox, LeavesAStereoFieldsScreenToItAndLooksTheSameOverAnyBackground)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    suite.prepare(48000.0, 1600);
    PanelBox box("Stereo Field",
                 std::make_unique<PartBody>(
                     8, [&] { return &suite; }, suites),
                 30, true);
    box.setBounds(0, 0, 300, 220);
    auto& part = dynamic_cast<PartBody&>(*box.body);
    ASSERT_TRUE(part.compact.isVisible());
    const auto covered = box.getLocalArea(&part.compact, part.compact.coveredArea());
    // An empty area would let the pixel counts below pass as 0 equals 0.
    ASSERT_FALSE(covered.isEmpty()) << "the screen's middle is opaque";
    EXPECT_TRUE(box.body->getBounds().contains(covered));

    const juce::Colour magenta(0xffff00ff), green(0xff00ff00);
    auto paintedOver = [&](juce::Colour under, bool whole, const juce::RectangleList<int>& clip)
    {
        juce::Image image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(under);
        g.reduceClipRegion(clip);
        if (whole)
            box.paintEntireComponent(g, true);
        else
            box.paint(g);
        return image;
    };
    auto pixelsOf = [](const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y) == colour ? 1 : 0;
        return n;
    };
    const juce::RectangleList<int> everywhere(box.getLocalBounds());
    // The box's own face leaves the screen's middle to the screen, and only that.
    const auto own = paintedOver(magenta, false, everywhere);
    // The two counts work as a pair: the whole middle is still magenta, and since the box holds no
    // more magenta than that, no pixel outside the middle was left bare.
    EXPECT_EQ(pixelsOf(own, covered, magenta), covered.getWidth() * covered.getHeight());
    EXPECT_EQ(pixelsOf(own, box.getLocalBounds(), magenta), covered.getWidth() * covered.getHeight());

    // Painted whole, or where a tick marks strips that cut across the middle's edges, nothing of what
    // lay behind shows through.
    juce::RectangleList<int> marked;
    // The first strip crosses the left and top edges, with 3 of its 7 rows inside; the second has
    // 2 columns inside the right edge and 3 outside; the third lies around the centre.
    marked.add(covered.withHeight(7).translated(-3, -4));
    marked.add(covered.withWidth(5).translated(covered.getWidth() - 2, 0));
    marked.add({covered.getCentreX() - 20, covered.getCentreY() - 9, 40, 18});
    for (const auto& clip : {everywhere, marked})
    {
        // A pixel painted with some transparency takes on part of its background, so it differs
        // between the two pictures. Pixels outside the clip keep the plain background and are not
        // counted.
        const auto overMagenta = paintedOver(magenta, true, clip), overGreen = paintedOver(green, true, clip);
        int differing = 0;
        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                differing += clip.containsPoint(juce::Point<int>(x, y)) &&
                                     overMagenta.getPixelAt(x, y) != overGreen.getPixelAt(x, y)
                                 ? 1
                                 : 0;
        EXPECT_EQ(differing, 0) << (clip.getNumRectangles() == 1 ? "painted whole" : "painted where marked");
    }
}
