#include "remotehelp/SupportCanvas.h"

#include "app/Theme.h"
#include "remotehelp/FakeSupportActions.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

namespace
{
/** An 800 x 600 main window with a titled window 3 (closable, movable) and a titled window 4 (fixed). */
struct CanvasRig
{
    CanvasRig(int w = 800, int h = 600)
    {
        support.add(0, 0, {0, 0, 800, 600}, juce::Colours::darkblue);
        support.add(3, 1, {100, 100, 200, 100}, juce::Colours::orange, true, true, true);
        support.add(4, 2, {500, 300, 200, 100}, juce::Colours::purple, true, false, false);
        support.picture.width = 800;
        support.picture.height = 600;
        support.picture.pointerInside = true;
        support.picture.pointerX = 0.5f;
        support.picture.pointerY = 0.5f;
        canvas.setSize(w, h);
        paint();
    }
    juce::Image paint() { return canvas.createComponentSnapshot(canvas.getLocalBounds(), true, 1.0f); }
    juce::MouseEvent at(float x, float y, juce::ModifierKeys mods = {}, juce::Point<float> down = {-1, -1})
    {
        const auto pos = juce::Point<float>(x, y);
        const auto start = down.x < 0 ? pos : down;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, 0.0f, 0.0f, 0.0f, &canvas,
                                &canvas, juce::Time::getCurrentTime(), start, juce::Time::getCurrentTime(), 1,
                                false);
    }
    FakeSupport support;
    VeyraSupport::Canvas canvas{support};
};

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST(SupportCanvas, FitEnlargesAndCentresThePictureAndOneToOneFollowsThePan)
{
    CanvasRig rig(1000, 634);
    auto p = rig.canvas.placement();
    EXPECT_NEAR(p.scale, 634.0f / 600.0f, 1e-5);
    EXPECT_NEAR(p.offsetX, (1000.0f - 800.0f * 634.0f / 600.0f) / 2.0f, 1e-3);
    EXPECT_NEAR(p.offsetY, 0.0f, 1e-3);

    rig.canvas.oneToOne = true;
    rig.canvas.panX = -30.0f;
    rig.canvas.panY = 12.0f;
    p = rig.canvas.placement();
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(p.offsetX, 100.0f - 30.0f);
    EXPECT_FLOAT_EQ(p.offsetY, 17.0f + 12.0f);
}

TEST(SupportCanvas, PaintsTheSurfacesTitleBarsAndPointerOrWaitsForAPicture)
{
    CanvasRig rig;
    const auto image = rig.paint();
    saveArtefact(image, "remotehelp/support-canvas");
    EXPECT_EQ(image.getPixelAt(20, 20), juce::Colours::darkblue);
    EXPECT_EQ(image.getPixelAt(150, 150), juce::Colours::orange);
    EXPECT_EQ(image.getPixelAt(600, 350), juce::Colours::purple);
    EXPECT_EQ(image.getPixelAt(150, 86), Theme::bodyBg) << "the title bar above window 3";
    auto yellowish = [](juce::Colour c)
    { return c.getRed() > 0x90 && c.getGreen() > 0x90 && c.getBlue() < 0x80; };
    EXPECT_TRUE(yellowish(image.getPixelAt(400 + 7, 300))) << "their pointer's ring";
    EXPECT_FALSE(yellowish(image.getPixelAt(400, 300))) << "a ring, not a dot";

    rig.support.picture.dimmed = true;
    const auto held = rig.paint();
    EXPECT_NE(held.getPixelAt(150, 150), juce::Colours::orange) << "a held picture is dimmed";
    EXPECT_FALSE(yellowish(held.getPixelAt(400 + 7, 300))) << "no ring over a held picture";

    FakeSupport empty;
    VeyraSupport::Canvas waiting(empty);
    waiting.setSize(400, 200);
    const auto wait = waiting.createComponentSnapshot(waiting.getLocalBounds(), true, 1.0f);
    saveArtefact(wait, "remotehelp/support-canvas-waiting");
    EXPECT_EQ(wait.getPixelAt(5, 5), Theme::topbarBg);
}

TEST(SupportCanvas, APressKeepsItsSurfaceThroughTheDragAndTheBackgroundSendsNothing)
{
    CanvasRig rig(800, 700); // 50 pixels of background above and below
    rig.paint();
    rig.canvas.mouseDown(rig.at(400, 20, left));
    EXPECT_EQ(rig.canvas.capturedSurface, -1);
    EXPECT_TRUE(rig.support.sent.empty());

    rig.canvas.mouseUp(rig.at(400, 20));
    rig.canvas.mouseDown(
        rig.at(150, 200, left)); // window 3 at layout 100..300, 100..200 -> canvas y 150..250
    EXPECT_EQ(rig.canvas.capturedSurface, 3);
    rig.canvas.mouseDrag(rig.at(350, 300, left, {150, 200}));
    rig.canvas.mouseUp(rig.at(350, 300));
    ASSERT_EQ(rig.support.sent.size(), 3u);
    const auto& press = rig.support.sent[0];
    EXPECT_EQ(press.kind, 2);
    EXPECT_EQ(press.surface, 3);
    EXPECT_FLOAT_EQ(press.x, 0.25f);
    EXPECT_FLOAT_EQ(press.y, 0.5f);
    EXPECT_TRUE(press.left);
    const auto& drag = rig.support.sent[1];
    EXPECT_EQ(drag.kind, 1);
    EXPECT_EQ(drag.surface, 3) << "outside it, still to the surface the press began on";
    EXPECT_GT(drag.x, 1.0f);
    EXPECT_TRUE(drag.left);
    EXPECT_EQ(rig.support.sent[2].kind, 3);
    EXPECT_FALSE(rig.support.sent[2].left);
    EXPECT_EQ(rig.canvas.capturedSurface, -1);
}

TEST(SupportCanvas, TitleBarsCloseAtOnceAndMoveByTheDrag)
{
    CanvasRig rig;
    rig.paint();
    rig.canvas.mouseDown(rig.at(290, 86, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_TRUE(rig.support.commands.isEmpty()) << "the right button closes nothing";
    rig.canvas.mouseUp(rig.at(290, 86));
    rig.canvas.mouseDown(rig.at(290, 86, left));
    EXPECT_EQ(rig.support.commands, juce::StringArray("close 3")) << "on the press";
    rig.canvas.mouseUp(rig.at(290, 86));

    rig.canvas.mouseDown(rig.at(150, 86, left));
    rig.canvas.mouseDrag(rig.at(170, 76, left, {150, 86}));
    rig.canvas.mouseUp(rig.at(170, 76));
    EXPECT_EQ(rig.support.commands[1], "move 3 120 90");

    rig.canvas.mouseDown(rig.at(600, 286, left)); // window 4 may not move
    rig.canvas.mouseDrag(rig.at(640, 300, left, {600, 286}));
    rig.canvas.mouseUp(rig.at(640, 300));
    EXPECT_EQ(rig.support.commands.size(), 2);
    EXPECT_TRUE(rig.support.sent.empty()) << "title bar work sends no input";

    rig.canvas.mouseMove(rig.at(290, 86));
    EXPECT_EQ(rig.canvas.getTooltip(), "Close this window on their computer.");
    rig.canvas.mouseMove(rig.at(600, 286));
    EXPECT_EQ(rig.canvas.getTooltip(), "Drag to move this window on their computer.");
}

TEST(SupportCanvas, TheMiddleButtonIsSentInFitButPansTheFullSizeView)
{
    CanvasRig rig;
    const auto middle = juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier);
    rig.canvas.mouseDown(rig.at(20, 20, middle));
    ASSERT_EQ(rig.support.sent.size(), 1u);
    EXPECT_TRUE(rig.support.sent[0].middle);
    rig.canvas.mouseUp(rig.at(20, 20));

    rig.support.sent.clear();
    rig.canvas.oneToOne = true;
    rig.canvas.mouseDown(rig.at(20, 20, middle));
    rig.canvas.mouseDrag(rig.at(-200, 45, middle, {20, 20}));
    rig.canvas.mouseUp(rig.at(-200, 45));
    EXPECT_TRUE(rig.support.sent.empty());
    EXPECT_FLOAT_EQ(rig.canvas.panX, -220.0f) << "no limit";
    EXPECT_FLOAT_EQ(rig.canvas.panY, 25.0f);
}

TEST(SupportCanvas, TheWheelGoesToAWindowButNotOverATitleBarOrTheBackground)
{
    CanvasRig rig(800, 700);
    rig.paint();
    juce::MouseWheelDetails w{0.0f, -0.5f, true, false, false}; // reversed, not smooth
    rig.canvas.mouseWheelMove(rig.at(150, 136), w);             // window 3's title band
    rig.canvas.mouseWheelMove(rig.at(400, 10), w);              // background
    EXPECT_TRUE(rig.support.sent.empty());
    rig.canvas.mouseWheelMove(rig.at(150, 200), w);
    ASSERT_EQ(rig.support.sent.size(), 1u);
    EXPECT_EQ(rig.support.sent[0].kind, 4);
    EXPECT_EQ(rig.support.sent[0].surface, 3);
    EXPECT_FLOAT_EQ(rig.support.sent[0].wheelY, -0.5f);
    EXPECT_TRUE(rig.support.sent[0].reversed);
    EXPECT_FALSE(rig.support.sent[0].smooth);
}

TEST(SupportCanvas, KeysBecomeNamedKeysOrCharactersForTheMainWindow)
{
    CanvasRig rig;
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    struct Case
    {
        K press;
        int key, character;
        bool shift, command;
    };
    const Case cases[] = {
        {K('C', M(M::ctrlModifier), 3), 0, 'c', false, true},
        {K(K::F5Key), 20, 0, false, false},
        {K('A', M(M::shiftModifier), 'A'), 0, 'A', true, false},
        {K(K::spaceKey, M(), ' '), 15, 0, false, false},
    };
    for (const auto& c : cases)
    {
        rig.support.sent.clear();
        EXPECT_TRUE(rig.canvas.keyPressed(c.press));
        ASSERT_EQ(rig.support.sent.size(), 1u) << c.press.getTextDescription();
        const auto& e = rig.support.sent[0];
        EXPECT_EQ(e.kind, 5);
        EXPECT_EQ(e.surface, 0);
        EXPECT_EQ(e.keyCode, c.key);
        EXPECT_EQ(e.character, c.character) << c.press.getTextDescription();
        EXPECT_EQ(e.shift, c.shift);
        EXPECT_EQ(e.command, c.command);
        EXPECT_FALSE(e.ctrl);
    }

    rig.support.picture.dimmed = true;
    rig.paint();
    rig.support.sent.clear();
    EXPECT_TRUE(rig.canvas.keyPressed(K('x', M(), 'x')));
    rig.canvas.mouseDown(rig.at(20, 20, left));
    EXPECT_TRUE(rig.support.sent.empty()) << "no input leaves a held picture";
}

TEST(SupportCanvas, AtHalfScaleTheTitleBarIsFourteenPixelsHigh)
{
    CanvasRig rig(400, 300);
    const auto image = rig.paint();
    saveArtefact(image, "remotehelp/support-canvas-half");
    // Window 3 at layout (100, 100) is at (50, 50); its bar runs from y 36 to 50.
    EXPECT_EQ(image.getPixelAt(100, 43), Theme::bodyBg);
    EXPECT_EQ(image.getPixelAt(100, 34), juce::Colours::darkblue);
    EXPECT_EQ(image.getPixelAt(100, 51), juce::Colours::orange);
}

// Guards against making a fresh image of the whole window for every picture: a new picture of the same
// size is copied into the image the canvas already has and shows, and a picture of another size gets an
// image of that size.
TEST(SupportCanvas, ANewPictureOfTheSameSizeIsShownFromTheImageItAlreadyHas)
{
    CanvasRig rig;
    const auto* before = rig.canvas.images[0].image.getPixelData();
    ASSERT_NE(before, nullptr);

    rig.support.pixels[0].assign(800 * 600, juce::Colours::darkgreen.getARGB());
    rig.support.picture.surfaces[0].extra = 2;
    const auto next = rig.paint();
    EXPECT_EQ(next.getPixelAt(20, 20), juce::Colours::darkgreen) << "the new picture is shown";
    EXPECT_EQ(rig.canvas.images[0].image.getPixelData(), before) << "in the same image";

    rig.support.pixels[0].assign(400 * 300, juce::Colours::darkred.getARGB());
    auto& main = rig.support.picture.surfaces[0];
    main.pixels = rig.support.pixels[0].data();
    main.width = 400;
    main.height = 300;
    main.stride = 400 * 4;
    main.extra = 3;
    const auto smaller = rig.paint();
    EXPECT_EQ(rig.canvas.images[0].image.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(smaller.getPixelAt(20, 20), juce::Colours::darkred);
}
