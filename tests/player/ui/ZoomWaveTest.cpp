/*
 * Checks the zoomable waveform view by calling its mouse, wheel, key and paint handlers directly,
 * mostly without a window. Its visible span is viewStart and viewLength, both counted in peak
 * pairs, so the expected values come from three scales: pairs per second, pairs per pixel and the
 * view's width. Painting goes into an image whose single pixels are then read, and repaint
 * requests are caught by recorders installed as the view's cached image. Colours live in
 * WaveColour objects that a view either owns or shares with others, and the later tests follow who
 * is told of a change and what happens once an owner has gone. Only the last test puts the view on
 * the desktop, because it opens a real menu and picker.
 */
#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/Theme.h"
#include "player/ui/WaveLcd.h"
#include "player/ui/ZoomWave.h"
#include "support/Artefacts.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RepaintMarks.h"
#include "support/TextFit.h"
#include "support/X11Support.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
/** A view 400 x 100 on `pairs` pairs of a rising ramp, 64 frames a pair at 6400 Hz (100 pairs a second). */
struct WaveRig
{
    // The ramp makes each column's height predictable. With 1000 pairs, pair 0 is silent, pair 500
    // peaks at 500 * 127 / 999 = 63 and pair 999 at 127.
    explicit WaveRig(int pairs)
    {
        PlayerLib::Waveform w;
        w.sampleRate = 6400.0;
        w.lengthSamples = (juce::int64) pairs * 64;
        for (int p = 0; p < pairs; ++p)
        {
            // The product is worked out as an int and narrowed only afterwards. The result stays
            // within 0 to 127, so its negative fits an int8 too, and jmax keeps a rig of one pair
            // from dividing by zero.
            const auto peak = (juce::int8)(p * 127 / juce::jmax(1, pairs - 1));
            w.peaks.push_back((juce::int8) -peak);
            w.peaks.push_back(peak);
        }
        view.setSize(400, 100);
        view.setWaveform(std::move(w));
        // The callback keeps the rig's address, so a rig has to stay where it was built; a test
        // that must end one early holds it in a unique_ptr.
        view.onSeek = [this](double s) { seekedTo = s; };
    }

    // The mouse stays at x = 100, a quarter of the way across the 400 pixels, so a zoom has to
    // keep the pair at viewStart + 0.25 * viewLength in place.
    void wheel(float deltaY, float deltaX = 0.0f, juce::ModifierKeys mods = {})
    {
        // The braces zero the fields that are not set below, such as the reversed and inertial
        // flags.
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        view.mouseWheelMove(mouseEventOn(view, {100.0f, 40.0f}, mods), details);
    }

    PlayerLib::ZoomWave view;
    // No seek gives a negative time, so -1 means that onSeek was not called.
    double seekedTo = -1.0;
};
} // namespace

TEST(ZoomWave, TheWheelZoomsAtTheMouseAndTheClickSeeksInsideTheView)
{
    WaveRig rig(1000);
    EXPECT_EQ(rig.view.viewLength, 1000.0);
    rig.wheel(0.5f); // 2 to the power 1: twice as close, pair 250 stays under x = 100
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 500.0);
    // The pair under the mouse was 0.25 * 1000 = 250. With 500 pairs in view the start has to be
    // 250 - 125 = 125, which the click below relies on.
    EXPECT_DOUBLE_EQ(rig.view.viewStart + 0.25 * rig.view.viewLength, 250.0);

    rig.view.mouseDown(mouseEventOn(rig.view, {200.0f, 40.0f}));
    EXPECT_NEAR(rig.seekedTo, (125.0 + 250.0) * 64.0 / 6400.0, 1e-9) << "the middle of the view in seconds";

    // Twenty doublings would go far below one pair; the limit stops them at 400 / 8 = 50 pairs.
    // The way back is limited as well, by the length of the song.
    for (int i = 0; i < 20; ++i)
        rig.wheel(0.5f);
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 50.0) << "at most 8 pixels a pair";
    for (int i = 0; i < 20; ++i)
        rig.wheel(-0.5f);
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 1000.0);
    EXPECT_DOUBLE_EQ(rig.view.viewStart, 0.0);
}

TEST(ZoomWave, ShiftWheelAndTheScrollBarMoveTheViewWithinTheSong)
{
    WaveRig rig(1000);
    // Anchored at the left edge, so the view starts at pair 0 and the steps below count from
    // there.
    rig.view.zoomAt(4.0, 0.0f);
    ASSERT_DOUBLE_EQ(rig.view.viewLength, 250.0);
    const auto shift = juce::ModifierKeys::shiftModifier;
    // The steps build on one another: each start is reached from the one before. A wheel unit
    // moves half a view, here 125 pairs, so the second step gives 62.5 + 125 = 187.5. The last
    // possible start is 1000 - 250 = 750.
    const struct
    {
        float deltaY, deltaX;
        juce::ModifierKeys mods;
        double start;
    } steps[] = {
        {-0.5f, 0.0f, shift, 62.5}, // Shift + wheel down moves on by a quarter view
        {0.0f, -1.0f, {}, 187.5},   // a horizontal wheel moves without Shift
        {0.0f, -100.0f, {}, 750.0}, // never past the end
        {0.0f, 100.0f, shift, 0.0}, // nor before the start
    };
    for (const auto& step : steps)
    {
        rig.wheel(step.deltaY, step.deltaX, step.mods);
        EXPECT_DOUBLE_EQ(rig.view.viewStart, step.start);
    }

    // Dragging the bar by 40 of 400 pixels moves a tenth of the song; a press on the bar seeks nothing.
    rig.view.mouseDown(mouseEventOn(rig.view, {50.0f, 95.0f}));
    // The last argument is where the button went down. The drag is measured from there: 40 / 400 *
    // 1000 pairs = 100.
    auto drag =
        mouseEventOn(rig.view, {90.0f, 95.0f}, juce::ModifierKeys::leftButtonModifier, 1, {50.0f, 95.0f});
    rig.view.mouseDrag(drag);
    EXPECT_DOUBLE_EQ(rig.view.viewStart, 100.0);
    EXPECT_EQ(rig.seekedTo, -1.0);

    juce::Image image(juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g(image);
        rig.view.paint(g);
    }
    saveArtefact(image, "player/waveform-zoomed");
    // The view covers pairs 100 to 350 of 1000, so the thumb spans pixels 40 to 140 of the bar: x
    // = 60 lies on it and x = 20 to its left.
    EXPECT_NE(image.getPixelAt(60, 96), image.getPixelAt(20, 96)) << "the thumb sits a tenth along the bar";

    rig.view.mouseDoubleClick(mouseEventOn(rig.view, {10.0f, 10.0f}));
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 1000.0);
    EXPECT_DOUBLE_EQ(rig.view.viewStart, 0.0);
}

TEST(ZoomWave, PlusAndMinusZoomAboutTheMiddleAndAnEmptyViewIgnoresEverything)
{
    WaveRig rig(1000);
    EXPECT_TRUE(rig.view.keyPressed(juce::KeyPress('+')));
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 500.0);
    EXPECT_DOUBLE_EQ(rig.view.viewStart, 250.0);
    EXPECT_TRUE(rig.view.keyPressed(juce::KeyPress('-')));
    EXPECT_DOUBLE_EQ(rig.view.viewLength, 1000.0);
    // False tells the framework that the key was not used, so it can be offered to other
    // components.
    EXPECT_FALSE(rig.view.keyPressed(juce::KeyPress('a')));

    // The closest zoom on 400 pixels is 50 pairs, more than the 20 there are. The song's length
    // has to win, or the view would reach past the end.
    WaveRig tiny(20);
    tiny.view.zoomAt(8.0, 200.0f);
    EXPECT_DOUBLE_EQ(tiny.view.viewLength, 20.0) << "fewer pairs than width / 8 cannot zoom";

    // A view that never got a waveform keeps its initial span of 0 to 1, so nothing that divides
    // by the length meets a zero.
    PlayerLib::ZoomWave empty;
    empty.setSize(400, 100);
    empty.zoomAt(2.0, 100.0f);
    juce::MouseWheelDetails details{};
    details.deltaY = 1.0f;
    empty.mouseWheelMove(mouseEventOn(empty, {100.0f, 40.0f}), details);
    EXPECT_EQ(empty.viewStart, 0.0);
    EXPECT_EQ(empty.viewLength, 1.0);
}

TEST(ZoomWave, TheZoomLabelReadsWholeSongThenOneDecimalBelowTenAndNoneAbove)
{
    PlayerLib::Waveform w;
    w.sampleRate = 6400.0;
    // A pair is two values, its minimum and its maximum, hence 40000 values for 20000 pairs.
    w.peaks.assign(40000, 0); // 20000 pairs
    PlayerLib::ZoomWave view;
    view.setSize(800, 100);
    view.setWaveform(std::move(w));
    EXPECT_EQ(view.zoomText(), "whole song");
    for (int i = 0; i < 40; ++i)
        view.zoomAt(2.0, 400.0f);
    EXPECT_DOUBLE_EQ(view.viewLength, 100.0) << "8 pixels a pair on 800 pixels";
    EXPECT_EQ(view.zoomText(), "x200");

    // Each length is the song divided by the wanted zoom, which puts the cases on both sides of
    // the label's switches: 1.04 still counts as the whole song, 9.9 keeps its decimal and 10
    // drops it. The length is set directly, since zooming by steps would not hit these values.
    const struct
    {
        double length;
        const char* text;
    } cases[] = {{20000.0 / 1.04, "whole song"},
                 {20000.0 / 9.9, "x9.9"},
                 {20000.0 / 10.0, "x10"},
                 {20000.0 / 2.5, "x2.5"}};
    for (const auto& c : cases)
    {
        view.viewLength = c.length;
        EXPECT_EQ(view.zoomText(), c.text) << c.length;
    }
}

TEST(ZoomWave, AColourChangeRedrawsTheCachedWaveformAndTellsTheListeners)
{
    PlayerLib::WaveColour colour;
    // Registers for its own lifetime. It refers to the colour, so it has to be destroyed before
    // it; both instances are declared after the colour for that reason.
    struct Told : PlayerLib::WaveColour::Listener
    {
        explicit Told(PlayerLib::WaveColour& c) : owner(c) { owner.addListener(this); }
        ~Told() override { owner.removeListener(this); }
        void waveColourChanged(juce::Colour c) override { colours.push_back(c); }
        PlayerLib::WaveColour& owner;
        std::vector<juce::Colour> colours;
    };
    // Held by pointer so that it can leave halfway through the test while the other listener
    // stays.
    auto told = std::make_unique<Told>(colour);
    Told alsoTold(colour);

    WaveRig rig(1000); // a rising ramp: the last columns reach near the top and bottom
    rig.view.useWaveColour(colour);
    auto render = [&]
    {
        juce::Image image(juce::Image::ARGB, 400, 100, true);
        juce::Graphics g(image);
        rig.view.paint(g);
        return image;
    };
    colour.setWaveColour(juce::Colours::red.withAlpha(0.5f));
    // Comparing the whole list also checks the count: one change gives exactly one call.
    EXPECT_EQ(told->colours, std::vector<juce::Colour>{juce::Colours::red}) << "the colour is always opaque";
    EXPECT_EQ(alsoTold.colours, told->colours);
    // Column 395 shows about pair 395 * 2.5 = 987, whose peak is 125 of 127. A point just above
    // the middle is therefore well inside the drawn wave and shows its colour rather than the
    // background.
    const auto red = render().getPixelAt(395, 45);
    EXPECT_GT(red.getRed(), 200);
    EXPECT_LT(red.getGreen(), 60);

    colour.setWaveColour(juce::Colours::lime);
    const auto image = render();
    const auto green = image.getPixelAt(395, 45);
    EXPECT_GT(green.getGreen(), 200) << "the cached image was rebuilt for the new colour";
    EXPECT_LT(green.getRed(), 60);
    saveArtefact(image, "player/waveform-green");

    // The destructor takes the listener off the list, so the next change must neither reach it nor
    // skip the one that remains.
    told.reset();
    colour.setWaveColour(juce::Colour(PlayerLib::WaveColour::defaultColour));
    EXPECT_EQ(alsoTold.colours.back(), juce::Colour(PlayerLib::WaveColour::defaultColour))
        << "one listener that goes leaves the other told";
}

TEST(ZoomWave, EveryWaveformViewAsksToBeRepaintedWholeAsTheColourMoves)
{
    // The Media window's view and the compact player's both show a paused song: the picker's every move
    // must reach each of them, whether it shows a waveform or its hint.
    PlayerLib::WaveColour colour;
    WaveRig media(1000), compact(200);
    media.view.useWaveColour(colour);
    compact.view.useWaveColour(colour);
    compact.view.showText("Select a song");
    // Components start hidden, and a hidden one drops its repaint requests before they reach the
    // cached image, so the recorders would stay empty.
    media.view.setVisible(true);
    compact.view.setVisible(true);
    // The view takes ownership of the recorder with setCachedComponentImage. The plain pointer is
    // only for reading the marks and is valid as long as the view lives.
    auto* mediaMarks = new RepaintMarks(media.view);
    media.view.setCachedComponentImage(mediaMarks);
    auto* compactMarks = new RepaintMarks(compact.view);
    compact.view.setCachedComponentImage(compactMarks);
    {
        WaveRig gone(50); // a view that went before the change is no longer told
        gone.view.useWaveColour(colour);
    }
    // Two changes in a row, with the marks cleared before each, show that a view is still told
    // after it has been repainted once.
    for (const auto c : {juce::Colour(0xffd04a3b), juce::Colour(0xff3bd07a)})
    {
        mediaMarks->marks.clear();
        compactMarks->marks.clear();
        colour.setWaveColour(c);
        EXPECT_EQ(mediaMarks->marks.getBounds(), media.view.getLocalBounds()) << c.toDisplayString(false);
        EXPECT_EQ(compactMarks->marks.getBounds(), compact.view.getLocalBounds()) << c.toDisplayString(false);
    }
}

// Guards against one colour for every waveform of the process: a second session's (or a test's) colour
// menu recoloured the first session's views and the colour its window stores.
TEST(ZoomWave, TwoOwnersKeepTheirColoursApartAndEachViewFollowsOnlyItsOwn)
{
    PlayerLib::WaveColour first, second;
    // The third view is given no shared colour, so it stays with the WaveColour it owns.
    WaveRig firstView(1000), secondView(1000), ownView(1000);
    firstView.view.useWaveColour(first);
    secondView.view.useWaveColour(second);
    WaveRig* const views[] = {&firstView, &secondView, &ownView};
    RepaintMarks* marks[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        views[i]->view.setVisible(true);
        marks[i] = new RepaintMarks(views[i]->view);
        views[i]->view.setCachedComponentImage(marks[i]);
    }
    const auto base = juce::Colour(PlayerLib::WaveColour::defaultColour);
    // The arrays are in the order of the views. `shown` is the state after the case, `repainted`
    // only what this one change caused.
    struct Case
    {
        const char* what;
        PlayerLib::WaveColour* owner;
        juce::Colour colour;
        juce::Colour shown[3];
        bool repainted[3];
    };
    // The order matters because colours are kept from case to case: red from the first case is
    // still expected in the third.
    const Case cases[] = {
        {"the first owner's change",
         &first,
         juce::Colours::red,
         {juce::Colours::red, base, base},
         {true, false, false}},
        {"the second owner's change",
         &second,
         juce::Colours::lime,
         {juce::Colours::red, juce::Colours::lime, base},
         {false, true, false}},
        {"a view's own colour",
         &ownView.view.waveColour(),
         juce::Colours::yellow,
         {juce::Colours::red, juce::Colours::lime, juce::Colours::yellow},
         {false, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (auto* m : marks)
            m->marks.clear();
        c.owner->setWaveColour(c.colour);
        EXPECT_EQ(first.waveColour(), c.shown[0]);
        EXPECT_EQ(second.waveColour(), c.shown[1]);
        EXPECT_EQ(ownView.view.waveColour().waveColour(), c.shown[2]);
        for (int i = 0; i < 3; ++i)
        {
            // The marks come from repaint requests alone. Painting into the image below calls
            // paint directly and adds none.
            EXPECT_EQ(!marks[i]->marks.isEmpty(), c.repainted[i]) << "view " << i;
            juce::Image image(juce::Image::ARGB, 400, 100, true);
            juce::Graphics g(image);
            views[i]->view.paint(g);
            const auto pixel = image.getPixelAt(395, 45);
            const auto want = c.shown[i];
            // The tolerance leaves room for shading of the wave while still telling red, lime,
            // yellow and the default apart.
            EXPECT_NEAR(pixel.getRed(), want.getRed(), 40) << "view " << i;
            EXPECT_NEAR(pixel.getGreen(), want.getGreen(), 40) << "view " << i;
            EXPECT_NEAR(pixel.getBlue(), want.getBlue(), 40) << "view " << i;
        }
    }
}

TEST(ZoomWave, ThePlayHeadFollowsThePositionOverTheCachedImage)
{
    WaveRig rig(1000); // 100 pairs a second, 400 pixels for 10 s
    double position = 2.5;
    rig.view.positionSeconds = [&] { return position; };
    // 2.5 s * 100 pairs a second = pair 250, and 250 * 400 / 1000 = pixel 100.
    EXPECT_FLOAT_EQ(rig.view.playheadX(), 100.0f);
    // Finds the head by its exact white in row 5, near the top edge, and gives the leftmost such
    // column, or -1 if none is drawn.
    auto headColumn = [&]
    {
        juce::Image image(juce::Image::ARGB, 400, 100, true);
        juce::Graphics g(image);
        rig.view.paint(g);
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt(x, 5) == juce::Colours::white)
                return x;
        return -1;
    };
    EXPECT_EQ(headColumn(), 100);
    position = 5.0;
    rig.view.followPlayhead();
    EXPECT_EQ(headColumn(), 200) << "the head moves without the waveform changing";

    rig.view.positionSeconds = nullptr;
    // Without a position source the head is placed left of the view, so painting shows none.
    EXPECT_EQ(rig.view.playheadX(), -10.0f);
    EXPECT_EQ(headColumn(), -1);
}

// Guards against a cache file's rate that is no number, or absurdly large or small, giving a play head and
// a seek that are no numbers or beyond a float's range.
TEST(ZoomWave, ARateFromADamagedCacheFileGivesAPlayHeadInRangeAndNoSeekToNowhere)
{
    struct Case
    {
        const char* what;
        double rate;
        bool seeks;
    };
    // The click below falls on pair 500, which is sample 32000. Divided by 1.0e81 that is a tiny
    // but valid time, so the seek goes ahead; divided by the denormal it overflows to infinity,
    // and the negative rate gives a time before the start, so neither may seek.
    const Case cases[] = {
        {"not a number", std::nan(""), false},   {"infinite", INFINITY, false},
        {"far beyond any song's", 1.0e81, true}, {"a denormal", 3.2e-321, false},
        {"negative", -48000.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WaveRig rig(1000);
        // Set on the stored waveform after loading, so the rate is used exactly as given here.
        rig.view.waveform.sampleRate = c.rate;
        rig.view.positionSeconds = [] { return 1.5; };
        const float x = rig.view.playheadX();
        EXPECT_TRUE(std::isfinite(x));
        // A position of 1.5 s at a rate of 1.0e81 is far beyond a float's range. The head has to
        // be limited before it is turned into a pixel position.
        EXPECT_LE(std::abs(x), 1.0e6f);
        rig.view.followPlayhead();
        juce::Image image(juce::Image::ARGB, 400, 100, true);
        juce::Graphics g(image);
        rig.view.paint(g);

        rig.view.mouseDown(mouseEventOn(rig.view, {200.0f, 40.0f}));
        if (c.seeks)
            EXPECT_TRUE(std::isfinite(rig.seekedTo) && rig.seekedTo >= 0.0) << rig.seekedTo;
        else
            EXPECT_EQ(rig.seekedTo, -1.0) << "no seek for a time that is no number";
    }
}

TEST(ZoomWave, TheZoomLabelReadsOnThePanelInEveryWaveColour)
{
    for (const auto colour : {juce::Colour(PlayerLib::WaveColour::defaultColour), juce::Colour(0xff2e5b8a),
                              juce::Colour(0xff7a3bd0)})
    {
        PlayerLib::ZoomWave view;
        view.waveColour().setWaveColour(colour);
        PlayerLib::Waveform w;
        w.sampleRate = 6400.0;
        w.lengthSamples = 400 * 64;
        // Peaks of 20 out of 127 fill only about a sixth of the height around the middle, well
        // below the label's rows at the top.
        for (int p = 0; p < 400; ++p) // a quiet song: the label stands on the panel alone
        {
            w.peaks.push_back((juce::int8) -20);
            w.peaks.push_back((juce::int8) 20);
        }
        view.setSize(400, 100);
        view.setWaveform(std::move(w));
        const auto image = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
        saveArtefact(image, "player/ZoomWave-label-" + colour.toDisplayString(false));
        const juce::Font font(11.0f);
        // The label ends 6 pixels from the right edge, at x = 394. Its width is measured in the
        // same text and rounded up, so that the area compared covers the letters and little else.
        const int textWidth = (int) std::ceil(font.getStringWidthFloat(view.zoomText()));
        EXPECT_GE(TextFit::pixelContrast(image, {394 - textWidth, 4, textWidth, 13}), 4.5f)
            << colour.toDisplayString(false);
    }
}

namespace
{
/** The colour picker the colour menu opened, searched through the windows on the desktop. */
juce::ColourSelector* findPicker()
{
    // A lambda cannot call itself by name, so the recursion goes through a std::function captured
    // by reference. The search goes depth first and returns the first picker it meets; the pointer
    // stays owned by its window.
    std::function<juce::ColourSelector*(juce::Component&)> search =
        [&](juce::Component& c) -> juce::ColourSelector*
    {
        if (auto* picker = dynamic_cast<juce::ColourSelector*>(&c))
            return picker;
        for (auto* child : c.getChildren())
            if (auto* found = search(*child))
                return found;
        return nullptr;
    };
    // The picker sits in a call-out window of its own rather than inside the view, so the search
    // has to start from the desktop. Null means not open yet, which lets callers poll.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = search(*desktop.getComponent(i)))
            return found;
    return nullptr;
}

/** Right-clicks the view and picks the colour menu's item, counted from 1. */
void pickFromColourMenu(PlayerLib::ZoomWave& view, int item)
{
    // The menu's choice is delivered through the message queue after this returns, so callers have
    // to pump messages before they look at the result. A failed ASSERT here leaves only this
    // helper, not the calling test.
    view.mouseDown(mouseEventOn(view, {50.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier));
    juce::Component* menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr) << "the colour menu opens";
    // Nothing is highlighted when the menu opens, so the first press of Down lands on item 1 and
    // `item` presses reach the item wanted.
    for (int step = 0; step < item; ++step)
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}
} // namespace

// Guards against the colour menu and its picker changing a colour other than the view's owner's, and against
// a picker left open writing into an owner that went.
TEST(ZoomWave, TheColourMenuChangesOnlyItsViewsOwnerAndAPickerOutlivesTheOwner)
{
    X11Support::tolerateXErrors();
    // The owner and the rig are held by pointer because both are destroyed before the test ends.
    auto owner = std::make_unique<PlayerLib::WaveColour>();
    PlayerLib::WaveColour other;
    other.setWaveColour(juce::Colours::lime);
    auto rig = std::make_unique<WaveRig>(1000);
    rig->view.useWaveColour(*owner);
    rig->view.setBounds(100, 100, 400, 100);
    rig->view.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    rig->view.setVisible(true);

    // Moves the owner away from the default first; otherwise the wait for the default colour would
    // succeed without the menu having done anything.
    owner->setWaveColour(juce::Colours::red);
    pickFromColourMenu(rig->view, 2);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return owner->waveColour() == juce::Colour(PlayerLib::WaveColour::defaultColour); }, 5000))
        << "Default Color resets the view's owner";
    EXPECT_EQ(other.waveColour(), juce::Colours::lime);

    pickFromColourMenu(rig->view, 1);
    juce::ColourSelector* picker = nullptr;
    ASSERT_TRUE(pumpMessagesUntil([&] { return (picker = findPicker()) != nullptr; }, 5000))
        << "the picker opens";
    // Turns null if the picker is deleted, which lets the test prove below that it outlived the
    // view and the owner.
    juce::Component::SafePointer<juce::ColourSelector> open(picker);
    // The picker tells its listeners by a posted message, so the owner changes only while messages
    // are pumped.
    picker->setCurrentColour(juce::Colours::yellow);
    ASSERT_TRUE(pumpMessagesUntil([&] { return owner->waveColour() == juce::Colours::yellow; }, 5000));
    EXPECT_EQ(other.waveColour(), juce::Colours::lime);

    // The view and its owner go while the picker stays open: its next move changes nothing.
    rig.reset();
    // The view goes before the owner, as it still refers to that colour until it is destroyed.
    owner.reset();
    ASSERT_NE(open, nullptr);
    open->setCurrentColour(juce::Colours::blue);
    // Delivers the picker's change message. Without this the callback would not have run, and the
    // check that nothing changed would prove nothing.
    pumpPostedMessages();
    EXPECT_EQ(other.waveColour(), juce::Colours::lime);
    // Closes the box so that no picker is left on the desktop for a later search to find.
    // Dismissing is itself a posted message, hence the last pump.
    if (auto* box = open != nullptr ? open->findParentComponentOfClass<juce::CallOutBox>() : nullptr)
        box->dismiss();
    pumpPostedMessages();
}
